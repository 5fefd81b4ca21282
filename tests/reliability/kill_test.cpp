// Durability under SIGKILL: a child process (durability_child) flushes the store and saves the
// picture in a loop; the test kills it at a random moment, hundreds of times, and after every
// kill checks what a restarted game would find: the store reads back whole (nothing moved
// aside, no warning) with the value of the last finished flush or of the one under way, and
// "Image_Save.png" is a complete 768 x 1024 PNG holding the last finished picture or the one
// under way. Writes left half done by a kill never pile up: the next flush clears them.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/file_store/file_store.h"

namespace {

struct Warnings : engine::Recorder {
  void log(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// What the child said before it died.
struct Progress {
  long store_done = -1, store_started = -1;
  long picture_done = -1, picture_started = -1;
  bool ready = false;
  char last = 0;
};

void read_progress(const std::string& text, Progress* p) {
  std::istringstream in(text);
  char what = 0;
  long value = 0;
  while (in >> what >> value) {
    p->last = what;
    switch (what) {
      case 'R':
        p->ready = true;
        break;
      case 'S':
        p->store_started = value;
        break;
      case 's':
        p->store_done = value;
        break;
      case 'P':
        p->picture_started = value;
        break;
      case 'p':
        p->picture_done = value;
        break;
    }
  }
}

// Decodes a whole PNG; false (with *why) when it is not a complete, valid one.
bool decode_png(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgba,
                std::string* why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *why = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    *why = image.message;
    png_image_free(&image);
    return false;
  }
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

int count_temporaries(const std::string& dir, const std::string& target) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    n += engine::is_temporary_for(e.path().filename().string(), target);
  return n;
}

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/salon_kill_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Starts the child writing from `first`; returns its pid and the read end of its output.
  pid_t start(long first, int* out_fd) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      std::string first_text = std::to_string(first);
      execl(DURABILITY_CHILD, DURABILITY_CHILD, dir_.c_str(), first_text.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    *out_fd = fds[0];
    return pid;
  }

  // Reads what the child said until it has said `word` (a line starting with it after
  // `from`) or the deadline passes; word 0 reads only what is there.
  static void drain(int fd, std::string* text, char word, std::chrono::milliseconds wait,
                    size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    auto said = [&] {
      if (!word) return true;
      for (size_t i = from; i < text->size(); ++i)
        if ((*text)[i] == word && (i == 0 || (*text)[i - 1] == '\n')) return true;
      return false;
    };
    char buf[4096];
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        text->append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) return;  // the child is gone and everything is read
      if (said() || std::chrono::steady_clock::now() > deadline) return;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  std::string dir_;
};

TEST_F(KillTest, EveryKillLeavesTheOldOrTheNewStoreAndPicture) {
  const int kills = std::getenv("SALON_KILLS") ? std::atoi(std::getenv("SALON_KILLS")) : 300;
  uint32_t seed = std::random_device{}();
  std::printf("kill test: seed %u, %d kills\n", seed, kills);
  std::mt19937 rng(seed);
  // Half the kills come at any moment of the loop (mostly while the picture is drawn, the
  // longest part); the other half are aimed: just after a flush or a save has begun, within
  // the few milliseconds it takes, so that every step of both writes is hit.
  std::uniform_int_distribution<int> any_delay_us(0, 25000);
  std::uniform_int_distribution<int> aimed_delay_us(0, 4000);
  const char kAims[] = {'S', 'P'};

  const std::string store_path = dir_ + "/store.txt";
  const std::string picture_path = dir_ + "/Image_Save.png";
  long store_value = -1, picture_value = -1;  // what the last check found (-1: none yet)
  long next = 1;
  std::map<char, int> killed_after;  // the child's last word before the kill
  int mid_write = 0;

  for (int round = 0; round < kills && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    int fd = -1;
    pid_t pid = start(next, &fd);
    ASSERT_GT(pid, 0);
    std::string said;
    drain(fd, &said, 'R', std::chrono::seconds(20));
    ASSERT_NE(said.find('R'), std::string::npos) << "the child did not start: " << said;
    if (round % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(any_delay_us(rng)));
    } else {
      // Past the first loop, so that the write replaces an earlier file.
      size_t from = said.size();
      drain(fd, &said, 's', std::chrono::seconds(20), from);
      drain(fd, &said, kAims[(round / 2) % 2], std::chrono::seconds(20), said.size());
      std::this_thread::sleep_for(std::chrono::microseconds(aimed_delay_us(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    drain(fd, &said, 0, std::chrono::milliseconds(0));
    close(fd);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself (status " << status << "): " << said;

    Progress p;
    read_progress(said, &p);
    ++killed_after[p.last];
    mid_write += p.last == 'S' || p.last == 'P';

    // The store: whole, and the value of the last finished flush or of the one under way.
    Warnings warnings;
    engine::Log log;
    log.set_echo(false);
    log.set_recorder(&warnings);
    {
      engine::FileStore store(store_path, "pearlbox-store 1", &log);
      EXPECT_TRUE(store.moved_aside_to().empty()) << store.moved_aside_to();
      EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
      long old_value = p.store_done >= 0 ? p.store_done : store_value;
      long new_value = p.store_started;
      long found = store.get_integer("temp", -1);
      EXPECT_TRUE(found == old_value || found == new_value)
          << "store holds " << found << "; old " << old_value << ", new " << new_value;
      store_value = found;
    }
    // Temporaries do not pile up: once a flush has finished, at most the one of the flush
    // the kill cut short is left (the next flush removes it).
    if (p.store_done >= 0) {
      EXPECT_LE(count_temporaries(dir_, "store.txt"), 1);
    }

    // The picture: absent only before the first save finished, else complete.
    if (std::filesystem::exists(picture_path)) {
      int w = 0, h = 0;
      std::vector<uint8_t> rgba;
      std::string why;
      ASSERT_TRUE(decode_png(picture_path, &w, &h, &rgba, &why)) << why;
      ASSERT_EQ(w, 768);
      ASSERT_EQ(h, 1024);
      long found = rgba[0] | (rgba[1] << 8);
      EXPECT_EQ(rgba[2], 77);
      EXPECT_EQ(rgba[3], 255);
      // Every pixel is the one colour: no half-old, half-new picture.
      for (size_t i = 0; i < rgba.size(); i += 4 * 997)
        ASSERT_EQ(std::memcmp(&rgba[i], &rgba[0], 4), 0) << "pixel " << i / 4;
      long old_value = p.picture_done >= 0 ? p.picture_done : picture_value;
      long new_value = p.picture_started;
      EXPECT_TRUE(found == (old_value & 0xFFFF) || found == (new_value & 0xFFFF))
          << "picture holds " << found << "; old " << old_value << ", new " << new_value;
      picture_value =
          p.picture_started >= 0 && found == (new_value & 0xFFFF) ? new_value : old_value;
    } else {
      EXPECT_LT(p.picture_done, 0) << "a finished picture is gone";
      EXPECT_LT(picture_value, 0) << "a finished picture is gone";
    }
    next = std::max({next, p.store_started, p.picture_started}) + 1;
  }
  std::printf("kill test: %d kills survived, %d of them during a flush or a save; last word:",
              kills, mid_write);
  for (const auto& [what, n] : killed_after)
    std::printf(" %c=%d", what ? what : '-', n);
  std::printf("\n");
  // The kills really hit writes under way, not only the gaps between them.
  EXPECT_GT(mid_write, kills / 10);
}

}  // namespace
