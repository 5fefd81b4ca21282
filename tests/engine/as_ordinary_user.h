// Root reads and writes through file permissions, so a check of what permissions refuse means
// nothing as root. Run as root, such a test calls rerun_as_ordinary_user() first: the very
// test runs again in a child process as user nobody (setpriv, from util-linux), whose verdict
// becomes this test's, and the body here is left out.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace engine::testing {

// False when not root (run the body here); true when the child ran it (its verdict recorded).
inline bool rerun_as_ordinary_user() {
  if (geteuid() != 0) return false;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    ADD_FAILURE() << "cannot find the test program to run it again as nobody";
    return true;
  }
  self[n] = '\0';
  // nobody (65534) reads the build tree and writes in /tmp, as every user does.
  const std::string command =
      std::string("TMPDIR=/tmp setpriv --reuid=65534 --regid=65534 ") + "--clear-groups '" + self +
      "' --gtest_filter=" + test->test_suite_name() + "." + test->name() + " 2>&1";
  std::string out;
  int status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t got = fread(buf, 1, sizeof buf, p))
      out.append(buf, got);
    status = pclose(p);
  }
  EXPECT_EQ(status, 0) << command << "\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << command << "\n" << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
  return true;
}

}  // namespace engine::testing
