// The desktop's yes/no question (the host's exit dialog), drawn inside the window over the
// running game instead of in a system message box, which would freeze every frame and
// replay the input made meanwhile once it closed.
//
// While it is open the window hands it every touch and key and the game gets none; game
// time, timers and actions go on. Return answers yes, Escape (any back key) no; the mouse
// answers with a press and a release on the same button. Input made while it is open is
// used up by it: nothing reaches the game after it closes.
//
// It draws in the window's overlay (the tree the director draws over every scene), in design
// points, so it stretches with the window like the game does. Labels come from a text maker (the
// window's font); without one, or when it fails, the buttons still show their colours and the keys
// still work.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace engine {

class ColorLayer;

// A picture of `text` at `pixel_height`, in `color`; null when there is no font.
using TextMaker = std::function<std::shared_ptr<Texture>(const std::string& text, int pixel_height,
                                                         Color4B color)>;

class WindowQuestion {
 public:
  enum class Key { Yes, No };

  // Builds itself into `overlay` (which owns its nodes) on the first question.
  WindowQuestion(Director& director, Node& overlay, TextMaker make_text);
  WindowQuestion(const WindowQuestion&) = delete;
  WindowQuestion& operator=(const WindowQuestion&) = delete;

  // Opens the question; `answer` is called once, with true for yes, when the player answers.
  // Asked again while one is open, the new question is refused (answer(false) at once): the
  // player has one question at a time before them.
  void ask(const std::string& question, std::function<void(bool)> answer);
  bool is_open() const { return open_; }

  // Input while open, in world points. Ignored while closed.
  void press(Vec2 world);
  void release(Vec2 world);
  void key(Key k);

  // The buttons' boxes in world points (for tests and for a pointer that wants to aim).
  Rect yes_box() const;
  Rect no_box() const;
  // Its part of the overlay (null until the first question).
  Node* root() const { return root_; }

 private:
  // The middle of the design space, and a box given from it placed in world points.
  Vec2 middle() const;
  Rect placed(const Rect& box) const;
  void build();
  void close(bool yes);
  void set_label(Node* parent, const std::string& text, int pixel_height, Color4B color, Vec2 at);

  Director& d_;
  TextMaker make_text_;
  Node& overlay_;
  Node* root_ = nullptr;
  ColorLayer* yes_ = nullptr;
  ColorLayer* no_ = nullptr;
  Node* question_label_ = nullptr;
  std::string shown_question_;
  std::function<void(bool)> answer_;
  bool open_ = false;
  // The button a press began on (null: none), answered only if released on it.
  ColorLayer* pressed_ = nullptr;
};

}  // namespace engine
