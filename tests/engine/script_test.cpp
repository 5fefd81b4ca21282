// The headless script parser: every command, comments, and the strict rejection of malformed
// lines with "NAME:LINE: what is wrong".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/tooling/script.h"

using engine::ScriptCommand;
using engine::ScriptOp;

namespace {

// A parse error is recorded as a test failure but does not stop the caller, which still gets
// whatever is in the vector. Tests that index the result must therefore assert its size first.
std::vector<ScriptCommand> parse_ok(const std::string& text) {
  std::vector<ScriptCommand> out;
  std::string error;
  EXPECT_TRUE(engine::parse_script(text, "s.script", &out, &error)) << error;
  return out;
}

// The text mixes in what the parser has to skip: a full comment line, an empty line, a trailing
// comment, a leading tab, repeated blanks and a carriage return before the newline.
TEST(ScriptTest, ParsesEveryCommand) {
  auto c = parse_ok(
      "# a comment line\n"
      "\n"
      "wait 1.5\n"
      "down 10 20.5   # trailing comment\n"
      "move -3 1e2\n"
      "up 0 0\n"
      "\ttap  384 512 \r\n"
      "drag 1 2 3 4 5\n"
      "back\n"
      "key 66\n"
      "background\n"
      "foreground\n"
      "state\n"
      "shot main_menu-1.png\n"
      "wait 0\n");
  ASSERT_EQ(c.size(), 13u);
  EXPECT_EQ(c[0].op, ScriptOp::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].op, ScriptOp::Down);
  EXPECT_EQ(c[1].a, (engine::Vec2{10, 20.5f}));
  EXPECT_EQ(c[2].op, ScriptOp::Move);
  EXPECT_EQ(c[2].a, (engine::Vec2{-3, 100}));
  EXPECT_EQ(c[3].op, ScriptOp::Up);
  EXPECT_EQ(c[4].op, ScriptOp::Tap);
  EXPECT_EQ(c[4].a, (engine::Vec2{384, 512}));
  EXPECT_EQ(c[5].op, ScriptOp::Drag);
  EXPECT_EQ(c[5].a, (engine::Vec2{1, 2}));
  EXPECT_EQ(c[5].b, (engine::Vec2{3, 4}));
  EXPECT_EQ(c[5].steps, 5);
  EXPECT_EQ(c[6].op, ScriptOp::Key);
  // back has no op of its own; it is read as a Key command with code 6.
  EXPECT_EQ(c[6].key, 6) << "back is the device back key";
  EXPECT_EQ(c[7].key, 66);
  EXPECT_EQ(c[8].op, ScriptOp::Background);
  EXPECT_EQ(c[9].op, ScriptOp::Foreground);
  EXPECT_EQ(c[10].op, ScriptOp::State);
  EXPECT_EQ(c[11].op, ScriptOp::Shot);
  EXPECT_EQ(c[11].file, "main_menu-1.png");
  // 13 commands plus the comment line and the empty line make 15 lines.
  EXPECT_EQ(c[12].line, 15);
}

// The three mark bytes are skipped only at the very start of the text, and skipping them does not
// shift the line count.
TEST(ScriptTest, AByteOrderMarkBeforeTheFirstLineIsNoCommand) {
  auto c = parse_ok("\xEF\xBB\xBFwait 1\ntap 2 3\n");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].op, ScriptOp::Wait);
  EXPECT_EQ(c[0].line, 1);
  EXPECT_TRUE(parse_ok("\xEF\xBB\xBF# only a comment\n").empty());
  // Anywhere else it is what it is: an unknown command.
  std::vector<ScriptCommand> out;
  std::string error;
  // Here the mark is glued to tap on the second line, so the whole word fails to match a command.
  EXPECT_FALSE(engine::parse_script("wait 1\n\xEF\xBB\xBFtap 1 1\n", "F", &out, &error));
  EXPECT_NE(error.find("F:2: unknown command"), std::string::npos) << error;
}

TEST(ScriptTest, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  EXPECT_TRUE(parse_ok("").empty());
  EXPECT_TRUE(parse_ok("# nothing\n   \n\t# more\n").empty());
}

TEST(ScriptTest, RejectsMalformedLinesWithFileAndLine) {
  struct Case {
    std::string line;
    std::string says;  // part of the message
  };
  // A message names the argument at fault: X and Y for points, X1 to Y2 and N for drag, S for
  // wait. Form is judged before range: 1e400 is a number out of range, while +1e400 and the
  // hexadecimal 0x1p-2000 are refused as no numbers at all. The last name has 97 letters plus the
  // 4 bytes of .png, so 101 bytes, one over the limit.
  const std::vector<Case> cases = {
      {"jump 1 2", "unknown command \"jump\""},
      {"Tap 1 2", "unknown command \"Tap\""},
      {"tap 1", "tap takes 2 arguments, got 1"},
      {"tap 1 2 3", "tap takes 2 arguments, got 3"},
      {"tap one 2", "X is not a number: \"one\""},
      {"tap 1 2x", "Y is not a number: \"2x\""},
      {"tap 1 nan", "Y is not a number"},
      {"tap inf 1", "X is not a number"},
      {"tap 0x10 1", "X is not a number"},
      {"wait", "wait takes 1 argument, got 0"},
      {"wait -1", "must not be negative"},
      {"wait 1s", "S is not a number"},
      // Written as numbers, but past what a double holds either way.
      {"wait 1e-400", "S is out of range: \"1e-400\""},
      {"wait 1e400", "S is out of range"},
      {"tap 1 -2e999", "Y is out of range"},
      {"wait +1e400", "S is not a number"},
      {"wait 0x1p-2000", "S is not a number"},
      {"wait 100000", "at most 3600"},
      {"drag 1 2 3 4", "drag takes 5 arguments, got 4"},
      {"drag 1 2 3 4 0", "N must be a positive whole number"},
      {"drag 1 2 3 4 -2", "N must be a positive whole number"},
      {"drag 1 2 3 4 2.5", "N must be a positive whole number"},
      {"drag 1 2 3 y 2", "Y2 is not a number"},
      {"drag 1 2 3 4 20000", "N must be at most"},
      {"back 1", "back takes no arguments, got 1"},
      {"key", "key takes 1 argument"},
      {"key -1", "CODE must be a whole number >= 0"},
      {"key esc", "CODE must be a whole number"},
      {"state now", "state takes no arguments"},
      {"background 1", "background takes no arguments"},
      {"shot", "shot takes 1 argument"},
      {"shot a.jpg", "NAME.png"},
      {"shot .png", "NAME.png"},
      {"shot ../up.png", "only letters"},
      {"shot /tmp/x.png", "only letters"},
      {"shot dir/x.png", "only letters"},
      {"shot a..b.png", "must not contain \"..\""},
      {"shot .hidden.png", "must not start with '.'"},
      {"shot a b.png", "shot takes 1 argument, got 2"},
      // Far past float's range: never converted.
      {"tap 1e39 0", "X must be between -100000 and 100000 points"},
      {"down 0 -3.5e38", "Y must be between"},
      {"move 100000.5 0", "X must be between"},
      {"up 0 1e300", "Y must be between"},
      {"drag 0 0 0 1e40 5", "Y2 must be between"},
      {"drag -1e6 0 0 0 5", "X1 must be between"},
      {std::string("shot ").append(97, 'a').append(".png"),
       "at most 100 bytes long, got 101 bytes"},
  };
  for (const auto& c : cases) {
    // The output starts with one entry, so both clearing it and adding the good first line to it
    // would show in the size check below.
    std::vector<ScriptCommand> out{ScriptCommand{}};
    std::string error;
    EXPECT_FALSE(engine::parse_script("wait 1\n" + c.line + "\ntap 1 1\n", "F", &out, &error))
        << c.line;
    // rfind with position 0 can match only at the start, so this checks the prefix without
    // searching the whole message.
    EXPECT_EQ(error.rfind("F:2: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    EXPECT_EQ(out.size(), 1u) << "the output is untouched on failure";
  }
}

// The bounds are inclusive on both signs. 100000 is held exactly by a float, so the comparisons
// need no tolerance.
TEST(ScriptTest, CoordinatesAtTheLimitAreAccepted) {
  auto cmds = parse_ok("tap 100000 -100000\ndrag -100000 0 0 100000 1\n");
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].a.x, 100000.0f);
  EXPECT_EQ(cmds[0].a.y, -100000.0f);
  EXPECT_EQ(cmds[1].b.y, 100000.0f);
}

// Messages stay short and printable whatever the script holds, so a binary or huge file given by
// mistake does not flood the terminal.
TEST(ScriptTest, MessagesQuoteOnlyAShortPartOfABadWord) {
  const std::string huge(100000, 'z');
  const std::vector<std::string> lines = {
      huge,                               // unknown command
      "tap " + huge + " 1",               // not a number
      "wait 1" + huge,                    // not a number
      "drag 1 2 3 4 " + huge,             // not a step count
      "shot " + huge + ".png",            // a name too long is still quoted short
      std::string("tap \x01\x7f\xff 1"),  // unprintable bytes are escaped
  };
  for (const auto& line : lines) {
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(engine::parse_script(line + "\n", "F", &out, &error));
    EXPECT_EQ(error.rfind("F:1: ", 0), 0u) << error.substr(0, 200);
    EXPECT_LT(error.size(), 300u) << error.substr(0, 300);
    // Reading the bytes as unsigned makes \xff compare and print as 255 instead of a negative
    // number where char is signed.
    for (unsigned char ch : error)
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
  }
}

TEST(ScriptTest, ReportsTheFirstBadLine) {
  std::vector<ScriptCommand> out;
  std::string error;
  EXPECT_FALSE(engine::parse_script("\n\nbogus\nalso bogus\n", "x.script", &out, &error));
  EXPECT_EQ(error.rfind("x.script:3: ", 0), 0u) << error;
}

// load_script passes the path on as the name in messages, so an error in a file reads PATH:LINE:
// and then the reason.
TEST(ScriptTest, LoadsFilesAndNamesThemInErrors) {
  auto dir = std::filesystem::temp_directory_path();
  auto path = (dir / "script_test_load.script").string();
  // The unnamed stream is closed at the end of the statement, so the text is in the file before
  // load_script opens it.
  std::ofstream(path) << "tap 1 2\nwait x\n";
  std::vector<ScriptCommand> out;
  std::string error;
  EXPECT_FALSE(engine::load_script(path, &out, &error));
  EXPECT_EQ(error.rfind(path + ":2: ", 0), 0u) << error;
  std::ofstream(path) << "tap 1 2\n";
  EXPECT_TRUE(engine::load_script(path, &out, &error)) << error;
  EXPECT_EQ(out.size(), 1u);
  std::filesystem::remove(path);

  // The parent folder does not exist, so the failure comes from reading the file and not from
  // parsing a line.
  EXPECT_FALSE(engine::load_script((dir / "no_such_dir" / "s.script").string(), &out, &error));
  EXPECT_NE(error.find("cannot read the script"), std::string::npos) << error;
}

// Parsing a line and describing the result gives the same text, with numbers in their short form
// (0.5, 384). The key code 6 comes back as the word back, other codes as key with their number.
TEST(ScriptTest, DescribeGivesTheCommandBack) {
  for (const std::string line : {"wait 0.5", "tap 384 512", "drag 1 2 3 4 5", "back", "key 66",
                                 "background", "state", "shot a.png"}) {
    auto c = parse_ok(line);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(engine::describe(c[0]), line);
  }
}

// load_script has to look at the kind and size of a file before reading it: a FIFO or a device
// could hang the program or fill its memory.
TEST(ScriptTest, OnlyARegularFileOfASaneSizeIsRead) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "script_kinds_XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs the string's own writable
  // buffer.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  ASSERT_EQ(mkfifo((dir / "fifo.script").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "dir.script");
  // Sparse: the size is what counts, no disk is used.
  { std::ofstream(dir / "huge.script") << "tap 1 1\n"; }
  // One byte over the limit is the smallest size that must be refused: 16777216 + 1.
  std::filesystem::resize_file(dir / "huge.script", engine::kMaxScriptBytes + 1);
  struct Case {
    std::string path;
    std::string says;
  };
  const std::vector<Case> cases = {
      {(dir / "fifo.script").string(), "FIFO"},  // would block forever if opened for reading
      {(dir / "dir.script").string(), "directory"},
      {"/dev/zero", "device"},  // would read without end
      {(dir / "huge.script").string(), "more than the 16777216 allowed"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> out;
    std::string error;
    EXPECT_FALSE(engine::load_script(c.path, &out, &error)) << c.path;
    // There is no line number after the path, because the file is refused before a line is parsed.
    EXPECT_EQ(error.rfind(c.path + ": cannot read the script: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
