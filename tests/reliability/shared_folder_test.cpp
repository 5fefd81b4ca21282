// Two games on one writable directory (the window and a headless run, say): one player picks a
// language again and again, each pick a flush of the store, while other games start on the
// same folder and this test reads the store file as fast as it can. No game and no read may
// find the store empty, torn or unreadable (a game would move it aside and lose the language),
// every game starting meanwhile finds a language that was chosen, and the last choice stays.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <set>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

class SharedFolderTest : public SalonTest {};

TEST_F(SharedFolderTest, StartsAndPicksNeverSeeATornStoreNorLoseTheLanguage) {
  // The first choice: the picker's third button, stored as 3.
  RunResult first = play("wait 4.1\ntap 100 200\nwait 1.3\ntap 580 740\nwait 0.5\n");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string store = data_dir() + "/store.txt";
  ASSERT_NE(read_file(store).find("set_language "), std::string::npos) << read_file(store);
  ASSERT_NE(read_file(store).find("\nset_language 3\n"), std::string::npos) << read_file(store);

  // The picker player: the fifth button (stored as 5) chosen forty times, forty flushes.
  std::string picks = "wait 4.1\n";
  for (int i = 0; i < 40; ++i)
    picks += "tap 100 200\nwait 1.3\ntap 380 570\nwait 0.5\n";
  write_file(path("picks.script"), picks);
  // Games that start, show the main menu and write their state.
  write_file(path("start.script"), "wait 4.2\nstate\n");

  auto spawn = [&](const std::string& script, const std::string& trace) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string data = data_dir();
      execl(SALON_PROGRAM, SALON_PROGRAM, "--headless", "--quiet", "--script", script.c_str(),
            "--trace", trace.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  pid_t picker = spawn(path("picks.script"), path("picks.jsonl"));
  ASSERT_GT(picker, 0);

  int reads = 0, starts = 0, status = 0;
  std::vector<std::string> bad;
  std::vector<pid_t> games;
  while (waitpid(picker, &status, WNOHANG) == 0) {
    if (games.size() < 4) {
      games.push_back(
          spawn(path("start.script"), path("start-" + std::to_string(starts) + ".jsonl")));
      ++starts;
    }
    for (auto it = games.begin(); it != games.end();) {
      int s = 0;
      if (waitpid(*it, &s, WNOHANG) == *it) {
        EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "a starting game failed";
        it = games.erase(it);
      } else {
        ++it;
      }
    }
    std::string text = read_file(store);
    ++reads;
    bool whole = text.rfind("pearlbox-store 1\n", 0) == 0 && text.size() >= 4 &&
                 text.compare(text.size() - 4, 4, "end\n") == 0;
    bool language = text.find("\nset_language 3\n") != std::string::npos ||
                    text.find("\nset_language 5\n") != std::string::npos;
    if ((!whole || !language) && bad.size() < 5) bad.push_back(text);
  }
  for (pid_t g : games) {
    int s = 0;
    waitpid(g, &s, 0);
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << "a starting game failed";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the picker failed";
  EXPECT_TRUE(bad.empty()) << "a read saw:\n" << bad.front();
  EXPECT_GT(reads, 10);
  EXPECT_GT(starts, 2);

  // No game found the store unreadable: nothing was moved aside, none warned about it.
  for (const auto& e : std::filesystem::directory_iterator(data_dir()))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  for (int i = 0; i < starts; ++i) {
    std::string trace = read_file(path("start-" + std::to_string(i) + ".jsonl"));
    EXPECT_EQ(trace.find("store: "), std::string::npos) << "game " << i << ": " << trace;
    // Its menu showed a chosen language: the title of a stored choice, not the device's.
    EXPECT_NE(trace.find("lang"), std::string::npos);
  }
  // The last choice stays, and the first-launch mark with it.
  std::string last = read_file(store);
  EXPECT_NE(last.find("\nset_language 5\n"), std::string::npos) << last;
  EXPECT_NE(last.find("\ntemp 1\n"), std::string::npos) << last;
}

// A second game holds the store's lock through a slow flush while this one picks a language
// and quits: the pick waits for the lock without stalling the game, and is on disk at the end.
TEST_F(SharedFolderTest, AChoiceMadeWhileAnotherGameHoldsTheLockIsWrittenWhenItLetsGo) {
  std::filesystem::create_directories(data_dir());
  write_file(data_dir() + "/store.txt", "pearlbox-store 1\nset_language 5\ntemp 1\nend\n");
  int held = open((data_dir() + "/store.txt.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::thread other([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    close(held);
  });
  // The picker's third button: stored as 3.
  RunResult r = play("wait 4.1\ntap 100 200\nwait 1.3\ntap 580 740\nwait 0.5\n");
  other.join();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.trace.has_in_order({R"({"kind":"store","key":"set_language","value":3})"}))
      << r.trace.dump();
  const std::string store = read_file(data_dir() + "/store.txt");
  EXPECT_NE(store.find("\nset_language 3\n"), std::string::npos) << store;
  EXPECT_EQ(r.err.find("flush of"), std::string::npos) << r.err;
}

// Games killed mid-write leave their temporaries behind; the next game to start removes those
// no live game is writing, and leaves everything else in the folder alone.
TEST_F(SharedFolderTest, AStartRemovesTheTemporariesKilledGamesLeft) {
  std::filesystem::create_directories(data_dir());
  // Not a first launch: the start writes nothing, so only the clean-up can remove anything.
  write_file(data_dir() + "/store.txt", "pearlbox-store 1\ntemp 1\nend\n");
  auto backdate = [](const std::string& file, int seconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
  };
  std::set<std::string> dead;
  for (int i = 0; i < 10; ++i)
    dead.insert(".store.txt.tmp-00000000000" + std::to_string(i));
  for (int i = 0; i < 5; ++i)
    dead.insert(".Image_Save.png.tmp-aaaaaaaaaaa" + std::to_string(i));
  dead.insert(".window.txt.tmp-0123456789ab");
  for (const std::string& name : dead) {
    write_file(data_dir() + "/" + name, "half a write");
    backdate(data_dir() + "/" + name, 10);
  }
  // A write under way in another game, however long it has taken.
  const std::string live = ".Image_Save.png.tmp-bbbbbbbbbbbb";
  int held = open((data_dir() + "/" + live).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  backdate(data_dir() + "/" + live, 600);
  // Not ours.
  const std::set<std::string> others = {".notes.txt", "Image_Save.png.tmp-0123456789ab",
                                        ".store.txt.tmp-short", "keep.tmp-0123456789ab"};
  for (const std::string& name : others) {
    write_file(data_dir() + "/" + name, "x");
    backdate(data_dir() + "/" + name, 600);
  }

  RunResult r = play("wait 0.1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(data_dir()))
    left.insert(e.path().filename().string());
  close(held);
  std::set<std::string> want = others;
  want.insert(live);
  want.insert("store.txt");
  for (const std::string& name : want)
    EXPECT_TRUE(left.count(name)) << name << " was removed";
  for (const std::string& name : dead)
    EXPECT_FALSE(left.count(name)) << name << " is left";
}

}  // namespace
}  // namespace e2e
