// The window tests' aids: the held clock's commands over a socket, and the stall list.
#include "engine/tooling/held_clock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace engine {
namespace {

TEST(HeldClock, ParsesOnlyWholeStepAndSyncCommands) {
  struct Case {
    const char* line;
    bool ok;
    HeldClock::Kind kind;
    long count;
  };
  const Case cases[] = {
      {"step 5", true, HeldClock::Kind::Step, 5},
      {"step 0", true, HeldClock::Kind::Step, 0},
      {"sync 12", true, HeldClock::Kind::Sync, 12},
      {"step", false, {}, 0},
      {"step ", false, {}, 0},
      {"step  5", false, {}, 0},
      {"step -1", false, {}, 0},
      {"step 5x", false, {}, 0},
      {"step 1234567890", false, {}, 0},
      {"wait 5", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    HeldClock::Command got;
    EXPECT_EQ(HeldClock::parse(c.line, &got), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(got.kind, c.kind) << c.line;
    EXPECT_EQ(got.count, c.count) << c.line;
  }
}

// What the game's end of the socket has been sent, read without waiting.
std::string sent_back(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
    out.append(buf, size_t(n));
  return out;
}

TEST(HeldClock, TakesCommandsAsTheyComeAnswersEachAndSeesTheTestGo) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  HeldClock clock(fds[0]);
  EXPECT_EQ(clock.next(0).kind, HeldClock::Kind::None);

  // Two commands in one write, the third split across two, a stray line between.
  const std::string first = "step 3\nsync 2\nhop\nst";
  ASSERT_EQ(write(fds[1], first.data(), first.size()), ssize_t(first.size()));
  HeldClock::Command c = clock.next(100);
  EXPECT_EQ(c.kind, HeldClock::Kind::Step);
  EXPECT_EQ(c.count, 3);
  clock.answer(3);
  c = clock.next(0);
  EXPECT_EQ(c.kind, HeldClock::Kind::Sync);
  EXPECT_EQ(c.count, 2);
  clock.answer(3);
  EXPECT_EQ(clock.next(0).kind, HeldClock::Kind::None);  // "st" is not whole yet
  ASSERT_EQ(write(fds[1], "ep 1\n", 5), 5);
  c = clock.next(100);
  EXPECT_EQ(c.kind, HeldClock::Kind::Step);
  EXPECT_EQ(c.count, 1);
  clock.answer(4);
  EXPECT_EQ(sent_back(fds[1]), "ok 3\nok 3\nerror hop\nok 4\n");

  close(fds[1]);
  EXPECT_EQ(clock.next(100).kind, HeldClock::Kind::Closed);
  clock.answer(4);  // to a test that has gone: no signal, nothing happens
  EXPECT_EQ(clock.next(0).kind, HeldClock::Kind::Closed);
}

TEST(StallInjector, StallsBeforeTheChosenAndTheEveryNthSteps) {
  StallInjector stalls;
  std::string error;
  ASSERT_TRUE(StallInjector::parse("0.3@90,1%400,0.5@400", &stalls, &error)) << error;
  EXPECT_DOUBLE_EQ(stalls.seconds_before(89), 0);
  EXPECT_DOUBLE_EQ(stalls.seconds_before(90), 0.3);
  EXPECT_DOUBLE_EQ(stalls.seconds_before(180), 0);
  EXPECT_DOUBLE_EQ(stalls.seconds_before(400), 1.5);
  EXPECT_DOUBLE_EQ(stalls.seconds_before(800), 1);
  EXPECT_DOUBLE_EQ(stalls.seconds_before(801), 0);
}

TEST(StallInjector, RefusesAMalformedListNamingTheEntry) {
  for (const char* bad : {"", "x", "0.3", "0@5", "-1@5", "61@5", "nan@5", "0.3@0", "0.3%0",
                          "0.3@5,", "0.3@5x", "0.3#5", "@5"}) {
    StallInjector stalls;
    ASSERT_TRUE(StallInjector::parse("1@7", &stalls, nullptr));
    std::string error;
    EXPECT_FALSE(StallInjector::parse(bad, &stalls, &error)) << bad;
    EXPECT_NE(error.find("is not a stall"), std::string::npos) << bad << ": " << error;
    // Nothing of a refused list is taken.
    EXPECT_DOUBLE_EQ(stalls.seconds_before(7), 1) << bad;
  }
}

}  // namespace
}  // namespace engine
