/*
 * Draws a yes/no question over the running game and hands the player's choice to a callback. The
 * first ask builds a hidden tree in the overlay; later ones reuse it and replace only the
 * question's label when the text changes. press remembers the button under the pointer, release
 * answers through close if it lands on the same one, and key answers at once. open_ gates all
 * three, and the node pointers kept here are borrowed from the overlay's tree.
 */
#include "engine/tooling/window_question.h"

#include <utility>

#include "engine/core/layer.h"
#include "engine/core/sprite.h"

namespace engine {

namespace {

// In design points from the middle of the design space: a panel across the middle, "No" on
// the left, "Yes" on the right, each naming its key so that a keyboard player knows the way
// out. The panel fits a portrait phone's design space of 620 points across or more.
constexpr Rect kPanel{{-310, -160}, {620, 330}};
// The button boxes leave a gap from x = -10 to 10, so no point lies in both and the order in which
// press and release test them does not matter.
constexpr Rect kNo{{-280, -120}, {270, 100}};
constexpr Rect kYes{{10, -120}, {270, 100}};
constexpr Vec2 kQuestionAt{0, 78};
constexpr Color4B kDim{20, 10, 30, 150};
constexpr Color4B kPanelColor{252, 238, 246, 255};
constexpr Color4B kStripe{214, 86, 150, 255};
constexpr Color3B kNoColor{205, 200, 214};
constexpr Color3B kYesColor{214, 86, 150};
constexpr Color3B kPressedNo{165, 158, 178};
constexpr Color3B kPressedYes{168, 52, 112};
constexpr Color4B kDarkText{70, 30, 60, 255};
constexpr Color4B kLightText{255, 255, 255, 255};

ColorLayer* add_box(Node& parent, Director& d, const Rect& box, Color4B color) {
  ColorLayer* layer = parent.add_child(ColorLayer::create(d, color));
  layer->set_content_size(box.size);
  layer->set_position(box.origin);
  return layer;
}

}  // namespace

WindowQuestion::WindowQuestion(Director& director, Node& overlay, TextMaker make_text)
    : d_(director), make_text_(std::move(make_text)), overlay_(overlay) {}

Vec2 WindowQuestion::middle() const {
  Size s = d_.win_size();
  return {s.width / 2, s.height / 2};
}

// In a design space of 768 x 1024 the middle is (384, 512), so kYes starts at (394, 392) and ends
// at (664, 492).
Rect WindowQuestion::placed(const Rect& box) const {
  return {box.origin + middle(), box.size};
}

void WindowQuestion::build() {
  root_ = overlay_.add_child(Node::create(d_));
  add_box(*root_, d_, Rect{{0, 0}, d_.win_size()}, kDim);
  const Rect panel = placed(kPanel);
  add_box(*root_, d_, panel, kPanelColor);
  add_box(*root_, d_, Rect{{panel.min_x(), panel.max_y() - 14}, {panel.size.width, 14}}, kStripe);
  no_ = add_box(*root_, d_, no_box(), {kNoColor.r, kNoColor.g, kNoColor.b, 255});
  yes_ = add_box(*root_, d_, yes_box(), {kYesColor.r, kYesColor.g, kYesColor.b, 255});
  // Button labels are placed in their button's own coordinates: half of 270 x 100 gives (135, 50).
  set_label(no_, "No  (Esc)", 34, kDarkText, {kNo.size.width / 2, kNo.size.height / 2});
  set_label(yes_, "Yes  (Return)", 34, kLightText, {kYes.size.width / 2, kYes.size.height / 2});
  root_->set_visible(false);
}

void WindowQuestion::set_label(Node* parent, const std::string& text, int pixel_height,
                               Color4B color, Vec2 at) {
  if (!make_text_) return;
  std::shared_ptr<Texture> picture = make_text_(text, pixel_height, color);
  if (!picture) return;
  Sprite* label = parent->add_child(Sprite::create_with_texture(d_, std::move(picture)));
  label->set_position(at);
  // Only the question hangs directly from root_; the button labels have other parents, so they are
  // not recorded and survive a change of question.
  if (parent == root_) question_label_ = label;
}

void WindowQuestion::ask(const std::string& question, std::function<void(bool)> answer) {
  if (open_) {
    if (answer) answer(false);
    return;
  }
  if (!root_) build();
  if (question != shown_question_) {
    if (question_label_) question_label_->remove_from_parent();
    question_label_ = nullptr;
    set_label(root_, question, 44, kDarkText, kQuestionAt + middle());
    shown_question_ = question;
  }
  answer_ = std::move(answer);
  open_ = true;
  pressed_ = nullptr;
  root_->set_visible(true);
}

void WindowQuestion::close(bool yes) {
  // All state is reset and the tree hidden before the answer runs. Hiding it afterwards would also
  // hide a question asked from inside the answer.
  open_ = false;
  pressed_ = nullptr;
  yes_->set_color(kYesColor);
  no_->set_color(kNoColor);
  root_->set_visible(false);
  // Taken out first: the answer may ask again.
  std::function<void(bool)> answer = std::move(answer_);
  answer_ = nullptr;
  if (answer) answer(yes);
}

void WindowQuestion::press(Vec2 world) {
  if (!open_) return;
  pressed_ = yes_box().contains(world) ? yes_ : no_box().contains(world) ? no_ : nullptr;
  if (pressed_ == yes_) yes_->set_color(kPressedYes);
  if (pressed_ == no_) no_->set_color(kPressedNo);
}

void WindowQuestion::release(Vec2 world) {
  if (!open_) return;
  ColorLayer* on = yes_box().contains(world) ? yes_ : no_box().contains(world) ? no_ : nullptr;
  ColorLayer* began = pressed_;
  pressed_ = nullptr;
  yes_->set_color(kYesColor);
  no_->set_color(kNoColor);
  // Pressing Yes and releasing on No leaves the question open. The test of began matters when both
  // points miss the buttons: null equals null, and that would count as a no.
  if (began && on == began) close(on == yes_);
}

void WindowQuestion::key(Key k) {
  if (open_) close(k == Key::Yes);
}

Rect WindowQuestion::yes_box() const {
  return placed(kYes);
}
Rect WindowQuestion::no_box() const {
  return placed(kNo);
}

}  // namespace engine
