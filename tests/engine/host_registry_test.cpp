// Host-method lookups: the normal mode finds only what was registered; accept-all mode (the
// headless runner's --host all) finds everything, and every lookup is recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host_methods/host_method_registry.h"

namespace {

// Keeps each lookup's method name and result in the order made. The tests compare the whole
// vector, so a lookup that is missing, repeated or out of order fails them too.
struct HostCalls : engine::Recorder {
  std::vector<std::pair<std::string, bool>> calls;
  void host_call(const std::string& method, bool found) override {
    calls.emplace_back(method, found);
  }
};

constexpr const char* kClass = "org/example/Host";

TEST(HostRegistryTest, NormalModeFindsOnlyRegisteredMethods) {
  engine::HostMethodRegistry host;
  HostCalls rec;
  host.set_recorder(&rec);
  int ran = 0;
  host.register_static(kClass, "showAd", "()V", [&] { ++ran; });

  const auto* found = host.find_static(kClass, "showAd", "()V");
  ASSERT_NE(found, nullptr);
  (*found)();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(host.find_static(kClass, "rateUs", "()V"), nullptr);
  EXPECT_EQ(host.find_static(kClass, "showAd", "(I)V"), nullptr) << "signature matters";
  EXPECT_EQ(host.find_static("other/Class", "showAd", "()V"), nullptr) << "class matters";
  // The recorder is told the method name but neither class nor signature, so the lookups refused
  // for "(I)V" and for "other/Class" both appear as {"showAd", false}.
  EXPECT_EQ(rec.calls,
            (std::vector<std::pair<std::string, bool>>{
                {"showAd", true}, {"rateUs", false}, {"showAd", false}, {"showAd", false}}));
}

TEST(HostRegistryTest, AcceptAllFindsEveryMethodAndKeepsRegisteredOnes) {
  engine::HostMethodRegistry host;
  HostCalls rec;
  host.set_recorder(&rec);
  int ran = 0;
  host.register_static(kClass, "showAd", "()V", [&] { ++ran; });
  // Switched on after registering, to show that the mode leaves existing entries in place: showAd
  // must still reach its own handler below.
  host.set_accept_all(true);

  const auto* unknown = host.find_static(kClass, "rateUs", "()V");
  ASSERT_NE(unknown, nullptr);
  (*unknown)();  // a no-op
  const auto* known = host.find_static(kClass, "showAd", "()V");
  ASSERT_NE(known, nullptr);
  (*known)();
  EXPECT_EQ(ran, 1) << "a registered method still runs itself, the no-op does nothing";
  // rateUs is recorded as found although nothing registered it: in this mode the flag says what
  // the caller got, not what the registry holds.
  EXPECT_EQ(rec.calls,
            (std::vector<std::pair<std::string, bool>>{{"rateUs", true}, {"showAd", true}}));

  // Accepting rateUs earlier must not have registered it: with the mode off again, the same lookup
  // gives null.
  host.set_accept_all(false);
  EXPECT_EQ(host.find_static(kClass, "rateUs", "()V"), nullptr);
}

}  // namespace
