// The persistent key-value store: round trip, restart, defaults, corrupt files kept aside,
// failed flushes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "as_ordinary_user.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/file_store/file_store.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

// The salon's store files start with its header line; these tests read and write them.
constexpr const char* kHeader = "pearlbox-store 1";
// Fixes the header so that the tests name only a path. The log and recorder come in as plain
// pointers and are used until the store ends, since its destructor may still write and warn; here
// they belong to the fixture and outlive the stores.
struct Store : engine::FileStore {
  Store(std::string path, engine::Log* log, engine::Recorder* recorder = nullptr)
      : FileStore(std::move(path), kHeader, log, recorder) {}
};

// Lists one level only, with folders and dot files included, so a forgotten temporary shows up.
// The set makes the comparison independent of directory order.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// Keeps log lines apart from store events, so a test can clear the lines between cases and still
// compare the exact order of events. It gets the events only when it is also passed to the store
// as its recorder.
struct Lines : engine::Recorder {
  std::vector<std::string> logs;
  std::vector<std::string> events;
  void log(const std::string& text) override { logs.push_back(text); }
  void store(const std::string& key, int value) override {
    events.push_back("store " + key + "=" + std::to_string(value));
  }
  void flush() override { events.push_back("flush"); }
};

class StoreTest : public ::testing::Test {
 protected:
  // Each test gets a new folder without a store file in it, so a store opened on path begins as a
  // first run unless the test writes something there first.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "store_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = (dir / "store.txt").string();
    log.set_echo(false);
    log.set_recorder(&rec);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A missing file reads as an empty string, just like an empty one, so tests that care about the
  // difference also ask fs::exists.
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole content. The unnamed stream is closed when the statement ends, so a store
  // opened next sees all of the text.
  static void write(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // Both conditions must hold for the same line: it starts with "warning:" and contains the given
  // text. Clear rec.logs first when an earlier case may have logged the same words.
  bool warned_about(const std::string& what) const {
    for (const auto& l : rec.logs)
      if (l.find("warning:") == 0 && l.find(what) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  std::string path;
  // Declared before log and so destroyed after it: the log holds a pointer to this recorder.
  Lines rec;
  Log log;
};

TEST_F(StoreTest, AbsentKeyReadsTheDefault) {
  Store s(path, &log);
  EXPECT_EQ(s.get_integer("temp"), 0);
  EXPECT_EQ(s.get_integer("temp", 7), 7);
  EXPECT_TRUE(s.moved_aside_to().empty());
  EXPECT_TRUE(rec.logs.empty()) << "a missing file is a first run, not a warning";
}

// Another game's store: its own header line is written, and a file under any other header (the
// salon's) is not taken for one of its stores but kept aside.
TEST_F(StoreTest, AnotherGamesHeaderIsWrittenAndOnlyItIsRead) {
  {
    engine::FileStore other(path, "other-game 3", &log);
    other.set_integer("level", 4);
    ASSERT_TRUE(other.flush());
  }
  // The whole file format in one line: the header, one "key value" line for each entry, and a
  // closing end line that shows the file was not cut short.
  EXPECT_EQ(read(path), "other-game 3\nlevel 4\nend\n");
  EXPECT_EQ(engine::FileStore(path, "other-game 3", &log).get_integer("level"), 4);

  // Same path, but now with the salon's header: the other game's values must not leak in, and its
  // file must survive under the aside name.
  Store salon(path, &log);
  EXPECT_EQ(salon.get_integer("level"), 0);
  EXPECT_EQ(salon.moved_aside_to(), path + ".corrupt-1");
  EXPECT_TRUE(warned_about("other-game 3") || warned_about(kHeader)) << "the header is named";
}

TEST_F(StoreTest, RoundTripAndRestart) {
  // The keys are picked to clash with the file format: a blank, a newline, the escape sign itself,
  // the word end and the header's first word. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int before the minus sign is applied.
  const std::vector<std::pair<std::string, int>> cases = {
      {"temp", 1},
      {"set_language", 11},
      {"negative", -2147483647 - 1},
      {"max", 2147483647},
      {"with space", 3},
      {"new\nline", 4},
      {"100% sure", 5},
      {"", 6},
      {"%", 7},
      {"caf\xc3\xa9", 8},
      {"end", 9},
      {"pearlbox-store", 10},
  };
  {
    Store s(path, &log, &rec);
    for (const auto& [k, v] : cases)
      s.set_integer(k, v);
    for (const auto& [k, v] : cases)
      EXPECT_EQ(s.get_integer(k), v) << k;
    ASSERT_TRUE(s.flush());
  }
  // The lock file stays after a flush on purpose of the check: it is expected beside the store,
  // and a name ending in a temporary's suffix is not.
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"store.txt", "store.txt.lock"}))
      << "no temporary is left behind";
  Store again(path, &log);
  // The default 99 is not among the stored values, so a lost key cannot pass by accident.
  for (const auto& [k, v] : cases)
    EXPECT_EQ(again.get_integer(k, 99), v) << k;
  EXPECT_TRUE(again.moved_aside_to().empty());
  EXPECT_TRUE(rec.logs.empty());
}

TEST_F(StoreTest, WritesStayInMemoryUntilFlush) {
  Store s(path, &log);
  s.set_integer("temp", 1);
  EXPECT_FALSE(fs::exists(path));
  // A second store on the same path sees only what is on disk, which at this point is nothing.
  Store other(path, &log);
  EXPECT_EQ(other.get_integer("temp"), 0);
  ASSERT_TRUE(s.flush());
  s.set_integer("temp", 2);  // not flushed
  Store third(path, &log);
  EXPECT_EQ(third.get_integer("temp"), 1);
}

// The recorder hears of a value when it is set, not when it reaches the disk, and then of the
// flush itself.
TEST_F(StoreTest, TellsTheRecorder) {
  Store s(path, &log, &rec);
  s.set_integer("temp", 1);
  s.flush();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"store temp=1", "flush"}));
}

TEST_F(StoreTest, InMemoryStoreWithEmptyPath) {
  Store s("", &log);
  s.set_integer("a", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.get_integer("a"), 1);
}

// All cases reuse one path, and each bad file moves to the next free number, so case 3 ends up in
// store.txt.corrupt-3. The store then starts empty and the path is free for the next case.
TEST_F(StoreTest, CorruptFilesAreMovedAsideAndNeverOverwritten) {
  const std::vector<std::string> bad = {
      "",                                           // empty
      "garbage\n",                                  // no header
      "pearlbox-store 1\ntemp 1\n",                 // cut short: no end line
      "pearlbox-store 1\ntemp one\nend\n",          // not a number
      "pearlbox-store 1\ntemp 99999999999\nend\n",  // out of range
      "pearlbox-store 1\ntemp 1\ntemp 2\nend\n",    // a key twice
      "pearlbox-store 1\ntemp\nend\n",              // no value
      "pearlbox-store 1\nend\ntemp 1\n",            // after the end
      "pearlbox-store 1\nte%zz 1\nend\n",           // bad escape
      "pearlbox-store 1\ntemp 1\nend",              // last line without its newline
  };
  int n = 0;
  for (const auto& text : bad) {
    ++n;
    write(path, text);
    rec.logs.clear();
    Store s(path, &log);
    std::string aside = path + ".corrupt-" + std::to_string(n);
    EXPECT_EQ(s.moved_aside_to(), aside) << "case " << n;
    // Nothing is salvaged: even where a good "temp 1" line comes before the fault, the key reads
    // as its default.
    EXPECT_EQ(s.get_integer("temp"), 0) << "case " << n;
    EXPECT_FALSE(fs::exists(path)) << "case " << n;
    EXPECT_EQ(read(aside), text) << "case " << n << ": the earlier aside file is untouched";
    EXPECT_TRUE(warned_about(aside)) << "case " << n;
  }
  // Every earlier aside file is still there with its own content.
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(read(path + ".corrupt-" + std::to_string(i + 1)), bad[i]);
}

// Moving the bad file aside leaves a store that works normally: it can be filled, flushed and read
// again, and the old content stays in the aside file.
TEST_F(StoreTest, StoreStartsEmptyAfterCorruptionAndFlushesAnew) {
  write(path, "junk");
  {
    Store s(path, &log);
    s.set_integer("temp", 1);
    ASSERT_TRUE(s.flush());
  }
  Store again(path, &log);
  EXPECT_EQ(again.get_integer("temp"), 1);
  EXPECT_EQ(read(path + ".corrupt-1"), "junk");
}

// Numbers are tried from 1 upwards until one is free: 1 and 2 are taken, so the file becomes
// corrupt-3 and neither older file is replaced.
TEST_F(StoreTest, AsideNameSkipsTakenNames) {
  write(path + ".corrupt-1", "first");
  write(path + ".corrupt-2", "second");
  write(path, "third");
  Store s(path, &log);
  EXPECT_EQ(s.moved_aside_to(), path + ".corrupt-3");
  EXPECT_EQ(read(path + ".corrupt-1"), "first");
  EXPECT_EQ(read(path + ".corrupt-2"), "second");
  EXPECT_EQ(read(path + ".corrupt-3"), "third");
}

// The move renames whatever stands at the path, so a folder goes aside as a folder.
TEST_F(StoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
  fs::create_directory(path);
  Store s(path, &log);
  EXPECT_EQ(s.moved_aside_to(), path + ".corrupt-1");
  EXPECT_TRUE(fs::is_directory(path + ".corrupt-1"));
}

// Opening a store whose folder does not exist is no error, as nothing has to be written yet; only
// the flush fails. The store can still be used from memory afterwards.
TEST_F(StoreTest, FlushFailureReturnsFalseWithAMessageAndKeepsValues) {
  std::string unwritable = (dir / "no" / "such" / "dir" / "store.txt").string();
  Store s(unwritable, &log);
  s.set_integer("temp", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(warned_about("flush of " + unwritable + " failed"));
  EXPECT_EQ(s.get_integer("temp"), 1);
  s.set_integer("temp", 2);
  EXPECT_EQ(s.get_integer("temp"), 2);
}

TEST_F(StoreTest, FlushFailsInAReadOnlyDirectory) {
  // Root may write in spite of mode 0555, so the check means something only for an ordinary user.
  // When the helper returns true there is nothing left to do in this run.
  if (engine::testing::rerun_as_ordinary_user()) return;
  fs::path ro = dir / "ro";
  fs::create_directory(ro);
  chmod(ro.c_str(), 0555);
  Store s((ro / "store.txt").string(), &log);
  s.set_integer("temp", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.get_integer("temp"), 1);
  // Gives the write permission back, since files left in a read-only folder could not be deleted
  // by TearDown.
  chmod(ro.c_str(), 0755);
}

TEST_F(StoreTest, FlushReplacesTheOldFileWhole) {
  Store s(path, &log);
  s.set_integer("a", 1);
  s.set_integer("b", 2);
  ASSERT_TRUE(s.flush());
  s.set_integer("a", 3);
  ASSERT_TRUE(s.flush());
  // Comparing the full text shows that a has one line with its new value, that b is kept, and that
  // nothing of the first file trails behind.
  EXPECT_EQ(read(path), "pearlbox-store 1\na 3\nb 2\nend\n");
}

TEST_F(StoreTest, WhatIsNotASmallRegularFileIsMovedAsideWithoutBlocking) {
  struct Case {
    const char* what;
    // Returns void because ASSERT macros leave the enclosing function with a plain return. A
    // failed ASSERT in it ends only this function, not the test.
    std::function<void()> make;
    const char* says;
  };
  // The FIFO has to come first: every round ends with a flushed store.txt at the path, and mkfifo
  // fails on a name that exists, while write simply replaces the content.
  const std::vector<Case> cases = {
      {"a FIFO (reading it would wait for a writer forever)",
       [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "FIFO"},
      {"a file past the size limit (sparse)",
       [&] {
         write(path, "pearlbox-store 1\n");
         // One byte over the limit (1048576 + 1). Growing the file leaves a hole, so it takes
         // almost no disk space.
         fs::resize_file(path, Store::kMaxFileBytes + 1);
       },
       "more than the 1048576 allowed"},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    c.make();
    rec.logs.clear();
    Store s(path, &log);
    // The first flushed store is overwritten by the second case, so the aside numbers follow the
    // rounds: corrupt-1, then corrupt-2.
    EXPECT_EQ(s.moved_aside_to(), path + ".corrupt-" + std::to_string(n)) << c.what;
    EXPECT_TRUE(warned_about(c.says)) << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what;
    s.set_integer("temp", n);
    EXPECT_TRUE(s.flush()) << c.what;
  }
}

// Replaces single system calls with failing ones to reach each stage of a flush: write, sync and
// close. At each stage the old file must stay byte for byte and the new value must stay in memory,
// so that a later flush can succeed.
TEST_F(StoreTest, AFailedWriteKeepsTheOldFileAndTheValues) {
  {
    Store s(path, &log);
    s.set_integer("set_language", 11);
    s.set_integer("temp", 0);
    ASSERT_TRUE(s.flush());
  }
  const std::string before = read(path);
  struct Case {
    const char* what;
    engine::FileCalls calls;
    const char* says;
  };
  auto fails_with = [](int err) {
    return [err](int) {
      errno = err;
      return -1;
    };
  };
  engine::FileCalls full_disk;
  full_disk.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  engine::FileCalls half_written;  // the first bytes go, then the disk is full
  // The first flag lives in the closure, hence mutable. The first call really writes half (22 of
  // 44 bytes, say) and reports that count, which is a legal short write; the store has to call
  // again for the rest, and that call fails.
  half_written.write = [first = true](int fd, const void* p, size_t n) mutable -> ssize_t {
    if (first) {
      first = false;
      return ::write(fd, p, n / 2);
    }
    errno = ENOSPC;
    return -1;
  };
  engine::FileCalls sync_fails;
  sync_fails.fsync = fails_with(EIO);
  engine::FileCalls close_fails;
  // The descriptor is really closed, or each run would leak one. errno is set after that, because
  // the real close may change it.
  close_fails.close = [](int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
  };
  const std::vector<Case> cases = {
      {"full disk", full_disk, "No space left on device"},
      {"full disk half-way", half_written, "No space left on device"},
      {"sync fails", sync_fails, "cannot sync"},
      {"close fails", close_fails, "cannot close"},
  };
  for (const auto& c : cases) {
    Store s(path, &log);
    s.set_integer("temp", 5);
    s.set_file_calls(c.calls);
    rec.logs.clear();
    EXPECT_FALSE(s.flush()) << c.what;
    EXPECT_TRUE(warned_about(c.says)) << c.what;
    EXPECT_EQ(read(path), before) << c.what << ": the old file is untouched";
    // The temporary file must be gone after a failure too; only the store and its lock file
    // remain.
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"store.txt", "store.txt.lock"})) << c.what;
    EXPECT_EQ(s.get_integer("temp"), 5) << c.what << ": the value is kept in memory";
    // Once the disk has room again the same store writes it.
    s.set_file_calls({});
    EXPECT_TRUE(s.flush()) << c.what;
    EXPECT_EQ(Store(path, &log).get_integer("temp"), 5) << c.what;
    // Puts temp back to 0 so that the file matches before again; the next case compares against
    // that text.
    Store reset(path, &log);
    reset.set_integer("temp", 0);
    ASSERT_TRUE(reset.flush());
  }
}

// A flush does not simply write out what the store holds. It reads the file again under the lock
// and lays this store's own changes over it, so two running games do not erase each other's keys.
TEST_F(StoreTest, AFlushKeepsWhatAnotherStoreWroteMeanwhile) {
  Store window(path, &log);
  Store headless(path, &log);  // both read the same (absent) file at start
  window.set_integer("set_language", 11);
  ASSERT_TRUE(window.flush());
  headless.set_integer("temp", 1);
  ASSERT_TRUE(headless.flush());
  Store later(path, &log);
  EXPECT_EQ(later.get_integer("set_language"), 11) << "the language must not be lost";
  EXPECT_EQ(later.get_integer("temp"), 1);
  // The store that flushed last has the merged values too; its own changes win.
  EXPECT_EQ(headless.get_integer("set_language"), 11);
  // Both stores have now written temp. The window's change is the newer one, so its 2 replaces the
  // 1 on disk.
  window.set_integer("temp", 2);
  ASSERT_TRUE(window.flush());
  EXPECT_EQ(Store(path, &log).get_integer("temp"), 2);
  EXPECT_EQ(Store(path, &log).get_integer("set_language"), 11);
}

// set_language was already flushed and is no longer a change, yet it must be written again when
// the file has disappeared. Writing only the changed keys would lose it here.
TEST_F(StoreTest, AKnownKeyIsWrittenBackWhenTheFileWasRemoved) {
  Store s(path, &log);
  s.set_integer("set_language", 11);
  ASSERT_TRUE(s.flush());
  fs::remove(path);
  s.set_integer("temp", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(Store(path, &log).get_integer("set_language"), 11);
}

// Another process's lock, as a second game's flush holds it.
struct HeldLock {
  // flock locks belong to an open file description, so a separate open conflicts with the store's
  // own even inside one process. O_CREAT is needed because the store may not have made the lock
  // file yet.
  explicit HeldLock(const std::string& path) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
  }
  ~HeldLock() { release(); }
  // Closing the descriptor drops the lock. Setting fd to -1 makes a second call harmless, which
  // matters because the destructor calls this again after a test has released early.
  void release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fd = -1;
};

// A flush that finds the lock taken returns true at once and leaves the write pending, so true
// means accepted and not yet on disk. pending tells the two apart, and retry_pending does the
// write when the lock is free.
TEST_F(StoreTest, AHeldLockNeverStallsAFlushAndTheWriteFollowsWhenItIsFree) {
  HeldLock other(path + ".lock");
  Store s(path, &log);
  s.set_integer("set_language", 4);
  EXPECT_TRUE(s.flush()) << "taken, not failed";
  EXPECT_TRUE(s.pending());
  EXPECT_FALSE(fs::exists(path));
  s.retry_pending();
  EXPECT_TRUE(s.pending());
  // Another choice meanwhile joins the write that waits.
  s.set_integer("set_language", 6);
  // The second flush joins the waiting one, so a single retry writes the latest value, 6, and the
  // 4 never reaches the file.
  EXPECT_TRUE(s.flush());
  other.release();
  s.retry_pending();
  EXPECT_FALSE(s.pending());
  EXPECT_EQ(Store(path, &log).get_integer("set_language"), 6);
  EXPECT_FALSE(warned_about("store:")) << "a short wait is no fault";
}

// Every front end steps the director; the step itself tries the pending write again, so the
// write follows in the first step after the lock is let go, even while the game is stopped
// (in the background), and no front end has to remember it.
TEST_F(StoreTest, TheDirectorsStepWritesAPendingFlushOnceTheLockIsFree) {
  HeldLock other(path + ".lock");
  Store s(path, &log);
  engine::Services services;
  services.store = &s;
  services.log = &log;
  engine::Director director(services);
  s.set_integer("temp", 3);
  EXPECT_TRUE(s.flush());
  // The lock is still held, so this step tries and leaves the write pending. It also runs the one
  // frame counted at the end.
  director.step(1.0 / 60);
  EXPECT_TRUE(s.pending());
  // Stopped before the lock is let go, so the write can succeed only if the retry does not depend
  // on frames being played.
  director.stop_animation();
  other.release();
  director.step(1.0 / 60);
  EXPECT_FALSE(s.pending());
  EXPECT_EQ(director.frame(), 1u) << "a stopped game's step runs no frame";
  EXPECT_EQ(Store(path, &log).get_integer("temp"), 3);
}

TEST_F(StoreTest, AWriteStillWaitingIsDoneWhenTheStoreEnds) {
  // Held through a pointer so that the thread below can let the lock go by destroying the object
  // while the test is still busy.
  auto other = std::make_unique<HeldLock>(path + ".lock");
  {
    Store s(path, &log);
    s.set_integer("set_language", 9);
    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(s.pending());
    // The other game's slow flush ends while this game quits.
    std::thread([&] {
      // The store goes out of scope as soon as the thread has started, so its destructor meets a
      // lock that is held for about 100 ms more and has to wait for it.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      other.reset();
    }).detach();
  }
  EXPECT_EQ(Store(path, &log).get_integer("set_language"), 9);
  EXPECT_FALSE(warned_about("store:"));
}

TEST_F(StoreTest, AStuckLockHolderGivesAWarningNotAHang) {
  HeldLock other(path + ".lock");
  {
    Store s(path, &log);
    // A short timeout keeps the test quick; it limits how long finish waits for the lock.
    s.set_lock_timeout(std::chrono::milliseconds(30));
    s.set_integer("temp", 1);
    EXPECT_TRUE(s.flush());
    // finish waits for the lock up to the timeout and returns false when the write could not be
    // done. Unlike a flush that is only postponed, this is worth a warning, because the changes
    // are about to be lost.
    EXPECT_FALSE(s.finish());
    EXPECT_TRUE(warned_about("the last changes to"));
    EXPECT_TRUE(warned_about("another process held its lock"));
  }
  // The store was destroyed with the lock still held and wrote nothing: it must not go ahead
  // without the lock.
  EXPECT_FALSE(fs::exists(path));
  other.release();
  Store again(path, &log);
  again.set_integer("temp", 1);
  EXPECT_TRUE(again.flush());
  EXPECT_EQ(Store(path, &log).get_integer("temp"), 1);
}

// Moving a file aside needs the lock as well, since the holder may be about to replace it. The
// store starts empty and warns, and the bad file is moved only by the later write that gets the
// lock.
TEST_F(StoreTest, ACorruptStoreUnderAHeldLockStartsEmptyAndIsKeptAsideLater) {
  write(path, "not a store");
  HeldLock other(path + ".lock");
  Store s(path, &log);
  EXPECT_TRUE(warned_about("started empty (another process holds"));
  EXPECT_EQ(read(path), "not a store") << "not moved while the lock is taken";
  s.set_integer("set_language", 2);
  ASSERT_TRUE(s.flush());
  other.release();
  s.retry_pending();
  // The retry first moves the bad file aside and then writes the new store to the freed path, so
  // both exist afterwards.
  EXPECT_EQ(s.moved_aside_to(), path + ".corrupt-1");
  EXPECT_EQ(read(path + ".corrupt-1"), "not a store");
  EXPECT_EQ(Store(path, &log).get_integer("set_language"), 2);
}

// Anything but a regular file at the lock's path is renamed out of the way and a real lock file
// takes its place, so the flush still goes through. A link is moved as a link; what it points to
// stays untouched.
TEST_F(StoreTest, WhatStandsAtTheLocksPlaceAndIsNoFileIsMovedAside) {
  struct Case {
    const char* what;
    std::function<void(const std::string& lock)> plant;
  };
  const std::string outside = (dir / "elsewhere.txt").string();
  const Case cases[] = {
      {"a FIFO", [](const std::string& l) { ASSERT_EQ(mkfifo(l.c_str(), 0644), 0); }},
      {"a folder",
       [](const std::string& l) {
         fs::create_directory(l);
         write(l + "/inside", "kept");
       }},
      {"a link",
       [&](const std::string& l) {
         write(outside, "someone else's");
         fs::create_symlink(outside, l);
       }},
      {"a dangling link", [](const std::string& l) { fs::create_symlink("/nowhere/at/all", l); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the folder lets each case start with no store, no lock and no aside file, so the
    // aside number is 1 every time. It also removes elsewhere.txt, which then exists only in the
    // link case.
    fs::remove_all(dir);
    fs::create_directory(dir);
    rec.logs.clear();
    const std::string lock = path + ".lock";
    c.plant(lock);
    {
      Store s(path, &log);
      s.set_integer("set_language", 7);
      EXPECT_TRUE(s.flush());
      EXPECT_FALSE(s.pending());
    }
    EXPECT_EQ(Store(path, &log).get_integer("set_language"), 7);
    EXPECT_TRUE(warned_about("was not a regular file; moved it to " + lock + ".corrupt-1"));
    // symlink_status looks at the name itself. Following links, a link to a regular file would
    // pass as a regular file here, and the dangling link moved aside would count as missing in the
    // next check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock + ".corrupt-1")));
    if (fs::exists(outside)) {
      EXPECT_EQ(read(outside), "someone else's");
    }
    // Once mended, later flushes say nothing more.
    rec.logs.clear();
    Store later(path, &log);
    later.set_integer("temp", 1);
    EXPECT_TRUE(later.flush());
    EXPECT_FALSE(warned_about("store:"));
  }
}

TEST_F(StoreTest, AFlushRemovesTemporariesOfKilledFlushes) {
  // A temporary is named with a dot, the store's file name, .tmp- and a suffix. Only those
  // carrying this store's name may be deleted; the one beside it belongs to another file.
  write((dir / ".store.txt.tmp-0123456789ab").string(), "pearlbox-store 1\ntem");
  write((dir / ".other.txt.tmp-0123456789ab").string(), "not ours");
  Store s(path, &log);
  s.set_integer("temp", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(files_in(dir),
            (std::set<std::string>{"store.txt", "store.txt.lock", ".other.txt.tmp-0123456789ab"}));
}

// Two processes flush one file as fast as they can, each its own key, one of them also the
// language; meanwhile this one reads it again and again. No read may find a torn, empty or
// missing file, and at the end both last values and the language are there.
TEST_F(StoreTest, TwoProcessesNeverShowATornStoreNorLoseAKey) {
  {
    Store s(path, &log);
    s.set_integer("set_language", 11);
    ASSERT_TRUE(s.flush());
  }
  constexpr int kFlushes = 150;
  // fork returns twice: the parent gets the child's pid, or -1 on failure, and returns it, while
  // the child goes on with 0 and never leaves this function. It ends through _exit so that it does
  // not run the rest of the test or the fixture's TearDown, which would delete the shared folder.
  auto writer = [&](const char* key, bool language) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    Log quiet;
    quiet.set_echo(false);
    Store s(path, &quiet);
    for (int i = 1; i <= kFlushes; ++i) {
      s.set_integer(key, i);
      if (language) s.set_integer("set_language", 11);
      // A flush that only found the lock taken still returns true, so exit code 1 means a real
      // failure. Skipped writes are no loss, because the next one carries the newer number.
      if (!s.flush()) _exit(1);
    }
    // As a game quits: a write that found the other's lock taken is done now.
    _exit(s.finish() ? 0 : 1);
  };
  pid_t a = writer("a", true);
  pid_t b = writer("b", false);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  int reads = 0, bad = 0;
  // -1 marks a child that has not been collected yet. Each child may be waited for successfully
  // only once, so its status is kept here.
  int status[2] = {-1, -1};
  const pid_t pids[2] = {a, b};
  // Polls without blocking: waitpid with WNOHANG returns 0 while a child still runs. A child that
  // has ended is collected here and its status stays for the check after the loop.
  auto running = [&] {
    bool any = false;
    for (int i = 0; i < 2; ++i)
      if (status[i] == -1 && waitpid(pids[i], &status[i], WNOHANG) == 0) {
        status[i] = -1;
        any = true;
      }
    return any;
  };
  // Reads as long as at least one writer is alive and gives up after three bad reads, which is
  // enough to show the fault without flooding the output.
  while (running() && bad < 3) {
    ++reads;
    std::string text = read(path);
    std::istringstream lines(text);
    std::string first, last, line;
    std::getline(lines, first);
    while (std::getline(lines, line))
      last = line;
    // A missing or empty file gives an empty first line, a torn one lacks the end line, and the
    // language must be there in every version since it was stored before the writers started.
    if (first != "pearlbox-store 1" || last != "end" ||
        text.find("set_language 11\n") == std::string::npos) {
      ++bad;
      ADD_FAILURE() << "read " << reads << " saw: " << text.substr(0, 200);
    }
  }
  for (int i = 0; i < 2; ++i) {
    // Needed when the loop stopped early on bad reads: a writer may still be running and has to
    // end before the final values are checked.
    if (status[i] == -1) waitpid(pids[i], &status[i], 0);
    EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << "writer " << i;
  }
  Store end(path, &log);
  EXPECT_TRUE(end.moved_aside_to().empty());
  // Both counters must stand at 150: a writer that overwrote the file without merging would put
  // the other's key back to an older number or drop it.
  EXPECT_EQ(end.get_integer("a"), kFlushes);
  EXPECT_EQ(end.get_integer("b"), kFlushes);
  EXPECT_EQ(end.get_integer("set_language"), 11);
  // Shows that the reader really looked at the file more than once while the writers were at work.
  EXPECT_GT(reads, 1);
}

}  // namespace
