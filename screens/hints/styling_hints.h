// The makeup and dress-up screens' hint: a golden ring round the thumbnail of every item the
// character wears, whenever that thumbnail is on the item panel. What is worn is read from the
// worn sprite itself (its image is the category's worn pattern for one item number), so the
// items worn from the start, the carried choices and every tap are all seen the same way.
#pragma once

#include <string>
#include <vector>

#include "screens/hints/hint_layer.h"
#include "screens/screen_common.h"
#include "screens/styling/styling_screen.h"

namespace salon {

// Under the settings overlay (z 500) and over everything else of the screen.
inline constexpr int kStylingHintZ = 499;

template <class S>
void attach_styling_hints(StylingScreen<S>& screen) {
  if (!screen.director().hints()) return;
  // The worn image last seen for each category and the item it shows (0: none of them).
  struct Worn {
    std::string file;
    int item = 0;
  };
  std::vector<Worn> seen(S::categories().size());
  auto describe = [&screen, seen](HintScene& out) mutable {
    S& self = static_cast<S&>(screen);
    size_t i = 0;
    for (const Category<S>& c : S::categories()) {
      Worn& w = seen[i++];
      const engine::Sprite* worn = self.*c.worn;
      if (!worn) continue;
      if (worn->file() != w.file) {
        w.file = worn->file();
        w.item = 0;
        for (int n = 1; n < 11 && !w.item; ++n)
          if (item_file(c.worn_pattern, n) == w.file) w.item = n;
      }
      if (!w.item) continue;
      const engine::Rect box = layer_box((self.*c.thumbnails)[w.item]);
      if (shows_on_screen(box, screen.win_size)) out.worn.push_back(box);
    }
  };
  screen.add_child(HintLayer::create(screen.director(), std::move(describe)), kStylingHintZ);
}

}  // namespace salon
