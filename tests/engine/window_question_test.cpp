// The window's own yes/no question: answered by keys or by a press and release on one
// button, drawn over the running scene while the game's timers go on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/tooling/window_question.h"
#include "test_world.h"

namespace engine::testing {
namespace {

// Remembers the colour of every filled rectangle, in drawing order.
class FillDevice : public SizedImageDevice {
 public:
  // Only the colour is kept, as that is enough to tell the game's own rectangle from the panel's
  // and to see which was drawn first.
  void fill_rect(const Affine&, Size, Color4B color) override { fills.push_back(color); }
  std::vector<Color4B> fills;
};

// The World base is built first, so the director exists when the overlay and question are made
// from it. The question takes the overlay by reference, so the overlay must stay declared before
// it.
struct QuestionWorld : World {
  QuestionWorld(TextMaker maker = nullptr)
      : overlay(Node::create(*director)), question(*director, *overlay, std::move(maker)) {
    director->set_overlay(overlay.get());
  }
  // This body runs before the overlay member is destroyed and while the base's director is still
  // alive, so the director is never left pointing at a dead node.
  ~QuestionWorld() { director->set_overlay(nullptr); }
  void ask() {
    question.ask("Leave?", [this](bool yes) {
      // Counted apart from the value, so that a second call with the same answer would still show.
      ++answers;
      answer = yes;
    });
  }
  std::unique_ptr<Node> overlay;
  WindowQuestion question;
  int answers = 0;
  std::optional<bool> answer;
};

TEST(WindowQuestion, KeysAnswerOnceAndClose) {
  for (auto [key, yes] :
       {std::pair{WindowQuestion::Key::Yes, true}, std::pair{WindowQuestion::Key::No, false}}) {
    QuestionWorld w;
    w.ask();
    ASSERT_TRUE(w.question.is_open());
    EXPECT_EQ(w.question.root()->parent(), w.overlay.get());
    EXPECT_TRUE(w.question.root()->is_visible());
    w.question.key(key);
    EXPECT_FALSE(w.question.is_open());
    EXPECT_FALSE(w.question.root()->is_visible());
    EXPECT_EQ(w.answer, yes);
    // Closed, it takes nothing more.
    w.question.key(WindowQuestion::Key::Yes);
    // Press and release on the yes box would be a full click if the question were open, so the
    // count of 1 covers the mouse as well as the keys.
    w.question.press(w.question.yes_box().center());
    w.question.release(w.question.yes_box().center());
    EXPECT_EQ(w.answers, 1);
  }
}

TEST(WindowQuestion, TheMouseAnswersOnlyWithAPressAndReleaseOnOneButton) {
  // The boxes can be read without asking anything; the points taken here are reused in the new
  // worlds below, which have the same view size.
  QuestionWorld probe;
  const Vec2 yes = probe.question.yes_box().center();
  const Vec2 no = probe.question.no_box().center();
  const Vec2 outside{384, 900};
  struct Case {
    const char* what;
    Vec2 press, release;
    std::optional<bool> answer;
  };
  const Case cases[] = {
      {"on yes", yes, yes, true},
      {"on no", no, no, false},
      {"from yes onto no", yes, no, std::nullopt},
      {"from no off the buttons", no, outside, std::nullopt},
      {"outside the panel", outside, outside, std::nullopt},
  };
  // Each case gets its own world, so neither a half-finished press nor an answer carries over.
  for (const Case& c : cases) {
    QuestionWorld w;
    w.ask();
    w.question.press(c.press);
    w.question.release(c.release);
    EXPECT_EQ(w.answer, c.answer) << c.what;
    // The question closes exactly when an answer was given; a press and release that don't match
    // leave it open.
    EXPECT_EQ(w.question.is_open(), !c.answer.has_value()) << c.what;
  }
}

TEST(WindowQuestion, TheGameRunsOnBeneathIt) {
  QuestionWorld w;
  Layer* layer = w.run_layer();
  bool fired = false;
  // Due at frame 30, well inside the 60 frames stepped while the question is open.
  layer->schedule_once("later", 0.5f, [&](float) { fired = true; });
  w.ask();
  w.seconds(1);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(w.question.is_open());
}

TEST(WindowQuestion, IsDrawnOverTheSceneWithItsLabels) {
  FillDevice device;
  Services s;
  Log log;
  log.set_echo(false);
  s.device = &device;
  s.log = &log;
  Director d(s);
  auto view = std::make_unique<GLView>("test", Size{768, 1024});
  view->set_design_resolution({768, 1024}, ResolutionPolicy::ExactFit);
  d.set_gl_view(std::move(view));
  auto scene = Scene::create(d);
  scene->add_child(ColorLayer::create(d, {1, 2, 3, 255}));
  d.run_with_scene(std::move(scene));

  std::vector<std::string> words;
  std::unique_ptr<Node> overlay = Node::create(d);
  d.set_overlay(overlay.get());
  // Stands in for real text drawing: it notes each string and returns a blank texture 10 points
  // wide per character, so "Leave?" is 60 wide.
  WindowQuestion question(d, *overlay, [&](const std::string& text, int height, Color4B) {
    words.push_back(text);
    return std::make_shared<Texture>(Size{float(text.size() * 10), float(height)});
  });
  question.ask("Leave?", [](bool) {});
  d.draw();
  // An assert, not an expect, because front() on an empty vector is undefined.
  ASSERT_GE(device.fills.size(), 2u);
  EXPECT_EQ(device.fills.front(), (Color4B{1, 2, 3, 255}));  // the game first
  EXPECT_EQ(device.sprites_drawn, 3);                        // question, no, yes
  // This is the order in which the labels are made, and it also shows that each is made only once.
  EXPECT_EQ(words, (std::vector<std::string>{"No  (Esc)", "Yes  (Return)", "Leave?"}));

  // Closed, only the game is drawn.
  question.key(WindowQuestion::Key::No);
  // Drops the fills of the first draw, so the next check sees one frame alone.
  device.fills.clear();
  d.draw();
  EXPECT_EQ(device.fills, (std::vector<Color4B>{{1, 2, 3, 255}}));
  // The overlay is destroyed before the director at the end of the test, so the director has to
  // let go of it here.
  d.set_overlay(nullptr);
}

TEST(WindowQuestion, ASecondQuestionWhileOneIsOpenIsANo) {
  QuestionWorld w;
  w.ask();
  std::optional<bool> second;
  w.question.ask("Again?", [&](bool yes) { second = yes; });
  // The second callback gets its no before ask returns, without any key or click.
  EXPECT_EQ(second, false);
  EXPECT_TRUE(w.question.is_open());
  w.question.key(WindowQuestion::Key::Yes);
  // The first question keeps its own callback and still receives the yes.
  EXPECT_EQ(w.answer, true);
}

}  // namespace
}  // namespace engine::testing
