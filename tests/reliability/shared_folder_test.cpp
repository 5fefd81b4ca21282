// Two games on one writable directory (the window and a headless run, say): one player picks a
// language again and again, each pick a flush of the store, while other games start on the
// same folder and this test reads the store file as fast as it can. No game and no read may
// find the store empty, torn or unreadable (a game would move it aside and lose the language),
// every game starting meanwhile finds a language that was chosen, and the last choice stays.
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace e2e
