// Reading outside files only when they are small regular files, and writing files all or
// nothing: every failure of the disk leaves the old file and is reported, never a success.
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "as_ordinary_user.h"

namespace fs = std::filesystem;
using engine::FileCalls;
using engine::ReadFailure;

namespace {

// Each test gets a fresh folder of its own, removed afterwards, so a test can state the folder's
// exact contents and a temporary left behind shows up in files(). The target is set up and read
// back with plain streams rather than the engine's own calls, so a fault in the reader can't hide
// one in the writer. Disk failures are played by replacing members of FileCalls.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the string has to be writable, and dir may take
    // it only after the call.
    std::string tmpl = (fs::temp_directory_path() / "file_io_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string at(const std::string& name) const { return (dir / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stream is a temporary that dies at the end of the statement, so the bytes are flushed and
  // the file closed before the function returns. An existing file is truncated.
  static void write(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // A set, because directory order is unspecified. Names beginning with a dot are listed too,
  // which is what exposes leftover temporaries.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir;
};

TEST_F(FileIoTest, ReadsOnlyRegularFilesWithinTheLimit) {
  write(at("ten"), "0123456789");
  write(at("empty"), "");
  // Nobody opens the other end, so a plain blocking open for reading would hang the test here.
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_directory(at("folder"));
  fs::create_symlink(at("ten"), at("link"));
  struct Case {
    std::string path;
    size_t limit;
    ReadFailure failure;
    // The whole content when failure is None, otherwise a fragment the error text must contain.
    std::string content_or_message;
  };
  const std::vector<Case> cases = {
      {at("ten"), 10, ReadFailure::None, "0123456789"},  // exactly the limit
      {at("empty"), 10, ReadFailure::None, ""},
      {at("link"), 10, ReadFailure::None, "0123456789"},  // art folders may be links
      {at("ten"), 9, ReadFailure::TooBig, "it holds 10 bytes, more than the 9 allowed"},
      {at("missing"), 10, ReadFailure::Missing, "No such file or directory"},
      {at("missing/below"), 10, ReadFailure::Missing, "No such file or directory"},
      {at("fifo"), 10, ReadFailure::NotRegular, "it is a FIFO"},  // never waits for a writer
      {at("folder"), 10, ReadFailure::NotRegular, "it is a directory"},
      {"/dev/zero", 10, ReadFailure::NotRegular, "it is a device"},  // never reads without end
      {"/dev/null", 10, ReadFailure::NotRegular, "it is a device"},  // not an empty success
  };
  for (const auto& c : cases) {
    std::string error;
    // No row expects Unreadable, so a call that forgets to set the failure is caught, on success
    // as well.
    ReadFailure failure = ReadFailure::Unreadable;
    auto content = engine::read_regular_file(c.path, c.limit, &error, &failure);
    EXPECT_EQ(failure, c.failure) << c.path;
    if (c.failure == ReadFailure::None) {
      ASSERT_TRUE(content) << c.path << ": " << error;
      EXPECT_EQ(*content, c.content_or_message) << c.path;
    } else {
      EXPECT_FALSE(content) << c.path;
      EXPECT_NE(error.find(c.content_or_message), std::string::npos) << c.path << ": " << error;
    }
  }
}

TEST_F(FileIoTest, UnreadableFileIsAFailureNotEmpty) {
  // Mode 0 does not stop the superuser from reading, so the check means something only for an
  // ordinary user. A true result ends the test in this process.
  if (engine::testing::rerun_as_ordinary_user()) return;
  write(at("secret"), "x");
  chmod(at("secret").c_str(), 0);
  std::string error;
  // Starts at None so that a refusal which doesn't say why fails the test.
  ReadFailure failure = ReadFailure::None;
  EXPECT_FALSE(engine::read_regular_file(at("secret"), 10, &error, &failure));
  EXPECT_EQ(failure, ReadFailure::Unreadable);
}

TEST_F(FileIoTest, HeadReadsOnlyTheFirstBytes) {
  write(at("f"), "0123456789");
  std::string error;
  // The first number limits the size of the file, the second the bytes returned. For this 10-byte
  // file, 4 gives "0123" and 40 gives all ten, while a limit of 5 refuses the file though just 4
  // bytes are wanted.
  EXPECT_EQ(engine::read_regular_file_head(at("f"), 100, 4, &error), "0123");
  EXPECT_EQ(engine::read_regular_file_head(at("f"), 100, 40, &error), "0123456789");
  EXPECT_FALSE(engine::read_regular_file_head(at("f"), 5, 4, &error)) << "the limit still holds";
  EXPECT_FALSE(engine::read_regular_file_head("/dev/zero", 100, 4, &error));
}

TEST_F(FileIoTest, WritesTheWholeFileAndLeavesNoTemporary) {
  write(at("f"), "old");
  std::string error;
  ASSERT_TRUE(engine::write_file_atomically(at("f"), "new content", &error)) << error;
  EXPECT_EQ(read(at("f")), "new content");
  EXPECT_EQ(files(), (std::set<std::string>{"f"}));
  // Empty content must still create the file. read() gives "" for a missing file too, hence the
  // separate check that it exists.
  ASSERT_TRUE(engine::write_file_atomically(at("g"), "", &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(at("g")));
  EXPECT_EQ(read(at("g")), "");
}

// The temporary: in the same folder, a name of its own each time, created exclusively, closed
// on exec. What the writer writes to is looked at through /proc while it writes.
TEST_F(FileIoTest, TheTemporaryIsFreshPrivateAndClosedOnExec) {
  std::vector<std::string> temps;
  FileCalls calls;
  calls.write = [&](int fd, const void* p, size_t n) -> ssize_t {
    char name[4096] = {};
    // readlink adds no terminating zero; the zeroed buffer and the one byte held back supply it.
    ssize_t len = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
    EXPECT_GT(len, 0);
    temps.push_back(name);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    return ::write(fd, p, n);
  };
  std::string error;
  ASSERT_TRUE(engine::write_file_atomically(at("pic.png"), "a", &error, calls)) << error;
  ASSERT_TRUE(engine::write_file_atomically(at("pic.png"), "b", &error, calls)) << error;
  // One entry for each write call, so this relies on each one-byte save needing a single write.
  ASSERT_EQ(temps.size(), 2u);
  EXPECT_NE(temps[0], temps[1]);
  for (const auto& t : temps) {
    // The path from /proc has its links resolved, so the folder must be made canonical before the
    // two can be compared.
    EXPECT_EQ(fs::path(t).parent_path(), fs::canonical(dir)) << t;
    EXPECT_TRUE(engine::is_temporary_for(fs::path(t).filename().string(), "pic.png")) << t;
  }
}

TEST_F(FileIoTest, ALinkInPlaceOfTheFileIsReplacedNotWrittenThrough) {
  write(at("elsewhere"), "keep me");
  fs::create_symlink(at("elsewhere"), at("store.txt"));
  std::string error;
  ASSERT_TRUE(engine::write_file_atomically(at("store.txt"), "new", &error)) << error;
  // A rename replaces the name itself and does not follow a link there. Opening the target and
  // writing would have changed "elsewhere" instead.
  EXPECT_FALSE(fs::is_symlink(at("store.txt")));
  EXPECT_EQ(read(at("store.txt")), "new");
  EXPECT_EQ(read(at("elsewhere")), "keep me");
}

TEST_F(FileIoTest, EveryFailedStepKeepsTheOldFileAndIsReported) {
  auto failing = [](int err) {
    return [err](int) {
      errno = err;
      return -1;
    };
  };
  struct Case {
    const char* what;
    FileCalls calls;
    const char* says;
  };
  std::vector<Case> cases;
  {
    FileCalls c;
    c.write = [](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
    cases.push_back({"full disk", c, "cannot write"});
  }
  {
    FileCalls c;  // part of the bytes, then the disk is full
    c.write = [n = 0](int fd, const void* p, size_t size) mutable -> ssize_t {
      // Really stores a third of what is offered, 33333 bytes if all 100000 come at once, so there
      // is a partial temporary to clean up. The counter lives in the lambda, and each later call
      // fails.
      if (n++ == 0) return ::write(fd, p, size / 3);
      errno = ENOSPC;
      return -1;
    };
    cases.push_back({"full disk half-way", c, "No space left on device"});
  }
  {
    FileCalls c;
    // Zero is neither progress nor an error with an errno. A loop that looks for -1 alone would
    // spin here for ever.
    c.write = [](int, const void*, size_t) -> ssize_t { return 0; };
    cases.push_back({"a write that writes nothing", c, "nothing was written"});
  }
  {
    FileCalls c;
    c.fsync = failing(EIO);
    cases.push_back({"sync", c, "cannot sync"});
  }
  {
    FileCalls c;
    // The descriptor is closed for real, so none leaks, and then the failure is reported as a disk
    // with delayed writes would do it.
    c.close = [](int fd) {
      ::close(fd);
      errno = EIO;
      return -1;
    };
    cases.push_back({"close (delayed write error)", c, "cannot close"});
  }
  {
    FileCalls c;
    // By now the temporary is complete, so this case shows that it is removed even when just the
    // last move fails.
    c.rename = [](const char*, const char*) {
      errno = EXDEV;
      return -1;
    };
    cases.push_back({"rename", c, "cannot rename"});
  }
  const std::string content(100000, 'n');
  for (const auto& c : cases) {
    // Written anew for each case, so that one case's damage can't be mistaken for the next one's.
    write(at("f"), "old");
    std::string error;
    EXPECT_FALSE(engine::write_file_atomically(at("f"), content, &error, c.calls)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(read(at("f")), "old") << c.what;
    EXPECT_EQ(files(), (std::set<std::string>{"f"})) << c.what << ": no temporary left";
  }
}

TEST_F(FileIoTest, ShortWritesAndInterruptionsAreContinued) {
  FileCalls c;
  // Even calls store at most 7 bytes, odd ones are interrupted. The 3890 bytes of content thus
  // need 556 writes with 555 interruptions between them.
  c.write = [n = 0](int fd, const void* p, size_t size) mutable -> ssize_t {
    if (n++ % 2) {
      errno = EINTR;
      return -1;
    }
    return ::write(fd, p, std::min<size_t>(size, 7));
  };
  // Running numbers rather than one repeated letter, so that a piece written from the wrong offset
  // shows.
  std::string content;
  for (int i = 0; i < 1000; ++i)
    content += std::to_string(i) + ",";
  std::string error;
  ASSERT_TRUE(engine::write_file_atomically(at("f"), content, &error, c)) << error;
  EXPECT_EQ(read(at("f")), content);
}

TEST_F(FileIoTest, TheFolderSyncAfterTheRenameIsChecked) {
  FileCalls fails;
  fails.fsync_dir = [](int) {
    errno = EIO;
    return -1;
  };
  std::string error;
  // Unlike the failures before the rename, false here does not mean that the old file is still
  // there.
  EXPECT_FALSE(engine::write_file_atomically(at("f"), "new", &error, fails));
  EXPECT_NE(error.find("syncing its folder failed"), std::string::npos) << error;
  EXPECT_EQ(read(at("f")), "new") << "in place, but it may not survive a power cut";
  // A file system that cannot sync folders at all: nothing more to do, a success.
  FileCalls unsupported;
  unsupported.fsync_dir = [](int) {
    errno = EINVAL;
    return -1;
  };
  EXPECT_TRUE(engine::write_file_atomically(at("f"), "newer", &error, unsupported)) << error;
}

// A disk that keeps a sync waiting: the writer's sync runs beside the caller, who goes on
// until it asks for the result; the file is whole and the old one kept until the rename.
struct HeldSync {
  // The calls capture this, so the HeldSync must outlive the writer that uses them. The tests
  // declare it first, so it is destroyed last.
  FileCalls calls() {
    FileCalls c;
    c.fsync = [this](int fd) {
      syncing = true;
      release.wait_for(std::chrono::seconds(20));  // a bound, so a wrong writer fails, not hangs
      syncing = false;
      if (fail) {
        errno = EIO;
        return -1;
      }
      return ::fsync(fd);
    };
    return c;
  }
  // Gives up after 20000 sleeps of a millisecond, at least 20 seconds, without saying so. A test
  // that depends on the sync running has to check syncing afterwards.
  void wait_until_syncing() const {
    for (int i = 0; i < 20000 && !syncing; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::promise<void> go;
  // Initialised from go, so it must be declared after it. Once go is set, the current sync and any
  // later one pass without waiting; a promise can be set just once.
  std::shared_future<void> release = go.get_future().share();
  // Atomic because the sync sets it while the test's thread polls it.
  std::atomic<bool> syncing{false};
  // A plain bool, so it must be set before the sync starts.
  bool fail = false;
};

TEST_F(FileIoTest, ABackgroundSyncLetsTheCallerGoOnUntilItAsksForTheResult) {
  write(at("f"), "old");
  HeldSync disk;
  // The order matters: begin writes the temporary, start_sync and finish get it onto the disk,
  // place renames it, and a second start_sync_folder and finish pair makes the new name last.
  engine::AtomicFileWriter w(at("f"), disk.calls());
  ASSERT_TRUE(w.begin("new"));
  w.start_sync();
  disk.wait_until_syncing();
  ASSERT_TRUE(disk.syncing) << "the sync runs while the caller goes on";
  EXPECT_FALSE(w.finished());
  EXPECT_EQ(read(at("f")), "old");
  // Must come before finish, which would otherwise sit out the 20-second bound.
  disk.go.set_value();
  ASSERT_TRUE(w.finish()) << w.error();
  EXPECT_TRUE(w.finished());
  ASSERT_TRUE(w.place()) << w.error();
  w.start_sync_folder();
  ASSERT_TRUE(w.finish()) << w.error();
  EXPECT_EQ(read(at("f")), "new");
  EXPECT_EQ(files(), (std::set<std::string>{"f"}));
}

TEST_F(FileIoTest, ABackgroundSyncThatFailsOrIsAbandonedLeavesTheOldFile) {
  for (bool abandon : {false, true}) {
    SCOPED_TRACE(abandon ? "abandoned while syncing" : "the sync fails");
    write(at("f"), "old");
    HeldSync disk;
    disk.fail = !abandon;
    engine::AtomicFileWriter w(at("f"), disk.calls());
    ASSERT_TRUE(w.begin("new"));
    w.start_sync();
    disk.wait_until_syncing();
    // Released before abandon, which waits for the sync. The sync may be over or still running by
    // then, and either way no temporary may remain.
    disk.go.set_value();
    if (abandon) {
      w.abandon();  // waits for the sync in flight, then drops the temporary
    } else {
      EXPECT_FALSE(w.finish());
      EXPECT_NE(w.error().find("cannot sync"), std::string::npos) << w.error();
    }
    EXPECT_EQ(read(at("f")), "old");
    EXPECT_EQ(files(), (std::set<std::string>{"f"})) << "no temporary left";
  }
}

// Real disks that fill up, in a child process: a file size limit (any user), and a small
// tmpfs in a private mount namespace (where the system allows it).
TEST_F(FileIoTest, ARealFullDiskLeavesTheOldFile) {
  // Runs the saves in a child, because the limits and mounts that setup makes must not touch the
  // test process. Expectations failing in the child would not reach the parent, so the exit status
  // carries the result, with 77 for a setup the system refuses.
  auto in_child = [&](const char* what, const std::function<bool(std::string * folder)>& setup) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string folder = dir.string();
      // _exit skips the fixture's destructors and the flushing of buffers copied by fork, which
      // belong to the parent.
      if (!setup(&folder)) _exit(77);
      const std::string path = folder + "/Image_Save.png";
      std::string error;
      if (!engine::write_file_atomically(path, "old picture", &error)) _exit(10);
      // Four times the 64 KiB that both setups allow, while the 11 bytes of "old picture" fit
      // easily.
      std::string big(256 * 1024, 'p');
      if (engine::write_file_atomically(path, big, &error)) _exit(11);
      if (error.find("cannot write") == std::string::npos) _exit(12);
      if (read(path) != "old picture") _exit(13);
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != "Image_Save.png") _exit(14);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status and fails here.
    ASSERT_TRUE(WIFEXITED(status)) << what;
    if (WEXITSTATUS(status) == 77) {
      std::printf("(%s: not available here)\n", what);
      return;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << what << " (10: first write, 11: reported success, 12: "
                                      << "message, 13: old file changed, 14: temporary left)";
  };
  in_child("file size limit", [](std::string*) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    rlimit limit{64 * 1024, 64 * 1024};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  in_child("full tmpfs", [](std::string* folder) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Without this, a shared mount tree would pass the new mount on to the rest of the system. The
    // namespace ends with the child, so nothing needs unmounting.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("salon-test", folder->c_str(), "tmpfs", 0, "size=64k") == 0;
  });
}

TEST_F(FileIoTest, OnlyStaleTemporariesOfTheTargetAreRemoved) {
  // Each name misses the form in one respect: the target itself, a suffix that is no 12 hex
  // digits, another target, one character too many, no leading dot. All are made 600 seconds old,
  // so it is the name that saves them.
  const std::vector<std::string> others = {
      "pic.png", ".pic.png.tmp-short", ".other.png.tmp-00112233aabb", ".pic.png.tmp-00112233aabbX",
      "pic.png.tmp-00112233aabb"};
  auto backdate = [&](const std::string& name, int seconds) {
    // The first entry, the access time, is left alone; the second sets the modification time.
    timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  };
  for (const auto& n : others) {
    write(at(n), "x");
    backdate(n, 600);
  }
  // No one holds these: their writers are dead.
  const std::string old_dead = ".pic.png.tmp-00112233aabb";
  const std::string recent_dead = ".pic.png.tmp-0011223344cc";
  const std::string newborn = ".pic.png.tmp-ffeeddccbbaa";  // may be a writer not yet locked
  write(at(old_dead), "x");
  backdate(old_dead, 120);
  write(at(recent_dead), "x");
  backdate(recent_dead, 10);
  write(at(newborn), "x");
  // A live writer's, however old.
  const std::string live = ".pic.png.tmp-aabbccddeeff";
  int held = ::open(at(live).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(held, 0);
  // The lock belongs to this opening of the file, so a second open conflicts with it even within
  // one process. That lets the test play a live writer.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  backdate(live, 600);
  // Only regular files are ours.
  fs::create_directory(at(".pic.png.tmp-0000000000dd"));
  backdate(".pic.png.tmp-0000000000dd", 600);

  std::set<std::string> left(others.begin(), others.end());
  left.insert({newborn, live, ".pic.png.tmp-0000000000dd"});
  // The two are old_dead and recent_dead. At 10 seconds the latter is younger than the 60 passed,
  // yet it goes, so the number is not a plain minimum age; the file written just now stays.
  EXPECT_EQ(engine::remove_stale_temporaries(at("pic.png"), std::chrono::seconds(60)), 2);
  EXPECT_EQ(files(), left);
  // With 0 the newborn loses its protection too, while the lock still keeps the live one and the
  // folder is not a regular file.
  EXPECT_EQ(engine::remove_stale_temporaries(at("pic.png"), std::chrono::seconds(0)), 1);
  left.erase(newborn);
  EXPECT_EQ(files(), left) << "the live one stays even so";
  ::close(held);
  EXPECT_EQ(engine::remove_stale_temporaries(at("pic.png"), std::chrono::seconds(0)), 1)
      << "its writer gone, it goes";
}

TEST_F(FileIoTest, AWriterHoldsItsTemporaryUntilItIsInPlace) {
  engine::FileCalls calls;
  int checked = 0;
  // The sync comes after the bytes are written and before the rename, so the temporary must exist
  // and be locked at this moment.
  calls.fsync = [&](int fd) {
    // Mid-write: a cleaner in another process would find the temporary held.
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!engine::is_temporary_for(e.path().filename().string(), "f")) continue;
      int other = ::open(e.path().c_str(), O_RDONLY);
      // LOCK_NB makes a held lock an immediate failure instead of a wait for a writer that is
      // itself inside this call.
      EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
      ::close(other);
      ++checked;
    }
    return ::fsync(fd);
  };
  std::string error;
  ASSERT_TRUE(engine::write_file_atomically(at("f"), "bytes", &error, calls)) << error;
  // Shows that the loop met exactly one temporary; had it found none, the lock check would never
  // have run.
  EXPECT_EQ(checked, 1);
}

TEST(TemporaryNameTest, AnyTargetsTemporaryIsKnownByItsForm) {
  for (const char* yes :
       {".store.txt.tmp-0123456789ab", ".Image_Save.png.tmp-ABCDEF012345", ".a.tmp-000000000000"})
    EXPECT_TRUE(engine::is_temporary(yes)) << yes;
  // In turn: no leading dot, no target name, 8 digits, 13 digits, a letter that is not hex, no
  // suffix, and nothing at all.
  for (const char* no : {"store.txt.tmp-0123456789ab", "..tmp-0123456789ab", ".a.tmp-01234567",
                         ".a.tmp-0123456789abc", ".a.tmp-0123456789ag", ".a.txt", ""})
    EXPECT_FALSE(engine::is_temporary(no)) << no;
}

TEST(ShortQuoteTest, QuotesShortAndPrintable) {
  const std::string forty(40, 'x');
  // The default limit is 40 characters: forty pass whole, a forty-first is dropped and the dots
  // stand outside the quotes. The explicit lengths keep a zero byte inside the text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "\"abc\""},
      {"", "\"\""},
      {forty, std::string("\"").append(forty).append("\"")},
      {forty + "x", std::string("\"").append(forty).append("\"...")},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("\x01\n\x7f\xff", 4), "\"\\x01\\x0A\\x7F\\xFF\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
  };
  for (const auto& [text, quoted] : cases)
    EXPECT_EQ(engine::short_quote(text), quoted);
  // The second argument replaces the limit of 40.
  EXPECT_EQ(engine::short_quote("abcdef", 3), "\"abc\"...");
}

}  // namespace
