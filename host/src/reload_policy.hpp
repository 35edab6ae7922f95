#pragma once
// When a page whose web process ended is loaded again. Everything the page keeps was stored as it
// changed, so loading it again loses nothing; a page that keeps ending is given up on instead of
// being restarted for ever.

#include <chrono>
#include <deque>
#include <optional>

namespace tulondo {

class ReloadPolicy {
public:
  using Clock = std::chrono::steady_clock;

  // Up to this many reloads within `span`; the pause before each doubles from `first_pause`.
  static constexpr int reloads_in_span = 3;
  static constexpr std::chrono::seconds span{60};
  static constexpr std::chrono::milliseconds first_pause{250};

  // The pause before loading the page again after its process ended at `now`, or nullopt when it
  // ended too often to try again; once given up, it stays given up.
  std::optional<std::chrono::milliseconds> after_end(Clock::time_point now);

private:
  std::deque<Clock::time_point> recent_ends_;
  bool given_up_ = false;
};

} // namespace tulondo
