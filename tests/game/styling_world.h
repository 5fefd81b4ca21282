// Checks the makeup and dress-up tests share: where thumbnails stand and what is sliding.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "engine/core/node.h"
#include "screens/styling/styling_screen.h"

namespace salon::testing {

inline void expect_at(const engine::Node* n, float x, float y, const std::string& what) {
  EXPECT_NEAR(n->position().x, x, 0.01) << what;
  EXPECT_NEAR(n->position().y, y, 0.01) << what;
}

// Items first..first+N-1 of a thumbnail array at X and rows.
template <size_t N>
void expect_row(const Thumbnails& t, int first, float x, const std::array<float, N>& ys,
                const std::string& what) {
  for (size_t i = 0; i < N; ++i)
    expect_at(t[first + i], x, ys[i], what + " item " + std::to_string(first + i));
}

// Every thumbnail of the array has `n` actions running.
inline void expect_slides(const Thumbnails& t, int n) {
  for (int i = 1; i < 11; ++i)
    EXPECT_EQ(t[i]->running_action_count(), n) << "item " << i;
}

// The screen's children that have an action running.
inline std::set<const engine::Node*> moving(const engine::Node& screen) {
  std::set<const engine::Node*> out;
  for (const auto& child : screen.children())
    if (child->running_action_count() > 0) out.insert(child.get());
  return out;
}

}  // namespace salon::testing
