// The persistent key-value store: round trip, restart, defaults, corrupt files kept aside,
// failed flushes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/store/store.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::Store;

namespace {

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
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "store_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    path = (dir / "store.txt").string();
    log.set_echo(false);
    log.set_recorder(&rec);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  bool warned_about(const std::string& what) const {
    for (const auto& l : rec.logs)
      if (l.find("warning:") == 0 && l.find(what) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  std::string path;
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

TEST_F(StoreTest, RoundTripAndRestart) {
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
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  Store again(path, &log);
  for (const auto& [k, v] : cases)
    EXPECT_EQ(again.get_integer(k, 99), v) << k;
  EXPECT_TRUE(again.moved_aside_to().empty());
  EXPECT_TRUE(rec.logs.empty());
}

TEST_F(StoreTest, WritesStayInMemoryUntilFlush) {
  Store s(path, &log);
  s.set_integer("temp", 1);
  EXPECT_FALSE(fs::exists(path));
  Store other(path, &log);
  EXPECT_EQ(other.get_integer("temp"), 0);
  ASSERT_TRUE(s.flush());
  s.set_integer("temp", 2);  // not flushed
  Store third(path, &log);
  EXPECT_EQ(third.get_integer("temp"), 1);
}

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
    EXPECT_EQ(s.get_integer("temp"), 0) << "case " << n;
    EXPECT_FALSE(fs::exists(path)) << "case " << n;
    EXPECT_EQ(read(aside), text) << "case " << n << ": the earlier aside file is untouched";
    EXPECT_TRUE(warned_about(aside)) << "case " << n;
  }
  // Every earlier aside file is still there with its own content.
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(read(path + ".corrupt-" + std::to_string(i + 1)), bad[i]);
}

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

TEST_F(StoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
  fs::create_directory(path);
  Store s(path, &log);
  EXPECT_EQ(s.moved_aside_to(), path + ".corrupt-1");
  EXPECT_TRUE(fs::is_directory(path + ".corrupt-1"));
}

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
  if (geteuid() == 0) GTEST_SKIP() << "root writes through directory permissions";
  fs::path ro = dir / "ro";
  fs::create_directory(ro);
  chmod(ro.c_str(), 0555);
  Store s((ro / "store.txt").string(), &log);
  s.set_integer("temp", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.get_integer("temp"), 1);
  chmod(ro.c_str(), 0755);
}

TEST_F(StoreTest, FlushReplacesTheOldFileWhole) {
  Store s(path, &log);
  s.set_integer("a", 1);
  s.set_integer("b", 2);
  ASSERT_TRUE(s.flush());
  s.set_integer("a", 3);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(read(path), "pearlbox-store 1\na 3\nb 2\nend\n");
}

}  // namespace
