/*
 * Turns the count of recent ends into a pause or a lasting refusal.
 */
#include "reload_policy.hpp"

namespace tulondo {

std::optional<std::chrono::milliseconds> ReloadPolicy::after_end(Clock::time_point now) {
  if (given_up_)
    return std::nullopt;
  while (!recent_ends_.empty() && now - recent_ends_.front() >= span)
    recent_ends_.pop_front();
  recent_ends_.push_back(now);
  const auto ends = static_cast<int>(recent_ends_.size());
  if (ends > reloads_in_span) {
    given_up_ = true;
    return std::nullopt;
  }
  // Ends 1, 2 and 3 give 250, 500 and 1000 ms.
  return first_pause * (1 << (ends - 1));
}

} // namespace tulondo
