/*
 * Feeds a fresh policy a series of end times for each case and compares every answer in turn: a
 * pause that doubles from 250 ms, or nullopt once a fourth end falls within one minute.
 */
#include "reload_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using tulondo::ReloadPolicy;

TEST(ReloadPolicy, BacksOffAndGivesUpAfterTooManyEndsInAMinute) {
  struct Case {
    const char *what;
    std::vector<std::chrono::milliseconds> ends; // since the start
    std::vector<std::optional<std::chrono::milliseconds>> pauses;
  };
  // In the fourth case the end at 0 s has expired by 61 s, which leaves two in the window and so
  // 500 ms again. The last case shows that an end exactly 60 s old no longer counts.
  const Case cases[] = {
      {"one end", {0ms}, {250ms}},
      {"ends in a row", {0ms, 1s, 2s, 3s}, {250ms, 500ms, 1000ms, std::nullopt}},
      {"given up stays given up",
       {0ms, 1s, 2s, 3s, 200s},
       {250ms, 500ms, 1000ms, std::nullopt, std::nullopt}},
      {"ends older than a minute no longer count",
       {0ms, 30s, 61s, 62s, 63s},
       {250ms, 500ms, 500ms, 1000ms, std::nullopt}},
      {"ends far apart", {0ms, 60s, 120s, 180s, 240s}, {250ms, 250ms, 250ms, 250ms, 250ms}},
  };
  for (const auto &c : cases) {
    ReloadPolicy policy;
    const auto start = ReloadPolicy::Clock::time_point{} + 1000h;
    for (std::size_t i = 0; i < c.ends.size(); ++i)
      EXPECT_EQ(policy.after_end(start + c.ends[i]), c.pauses[i]) << c.what << ", end " << i;
  }
}
