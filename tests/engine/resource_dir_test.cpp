// Where the program finds its read-only files: beside itself in a build tree, in the share
// folder when installed, and the build tree's place when neither is there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/tooling/options.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kShare = "pearlbox-salon";  // the game's share folder

class ResourceDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("salon_resource_dir_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string bin() const { return (root_ / "usr" / "bin").string(); }
  std::string share() const { return (root_ / "usr" / "share" / kShare).string(); }

  fs::path root_;
};

TEST_F(ResourceDirTest, InstalledProgramReadsTheShareFolder) {
  fs::create_directories(fs::path(share()) / "assets");
  EXPECT_EQ(engine::resource_dir(bin(), kShare), share());
  EXPECT_TRUE(engine::runs_installed(bin(), kShare));
}

TEST_F(ResourceDirTest, AssetsBesideTheProgramWinOverAnInstalledCopy) {
  fs::create_directories(fs::path(share()) / "assets");
  fs::create_directories(fs::path(bin()) / "assets");
  EXPECT_EQ(engine::resource_dir(bin(), kShare), bin());
  EXPECT_FALSE(engine::runs_installed(bin(), kShare));
}

TEST_F(ResourceDirTest, WithoutAnyAssetsTheBuildTreesPlaceIsNamed) {
  // A share folder without assets/ in it (or a file where the folder should be) is not one.
  fs::create_directories(share());
  EXPECT_EQ(engine::resource_dir(bin(), kShare), bin());
  {
    std::FILE* f = std::fopen((fs::path(share()) / "assets").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  EXPECT_EQ(engine::resource_dir(bin(), kShare), bin());
  EXPECT_FALSE(engine::runs_installed(bin(), kShare));
}

}  // namespace
