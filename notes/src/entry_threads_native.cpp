// Natively the entries are handed out one at a time, in archive order, to a few worker threads,
// so that the caller can read the first entries while later ones are still being inflated.
#include "entry_threads.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tulondo::notes {

namespace {

// Below this many unpacked bytes a note is read in a few milliseconds on one thread.
constexpr std::uint64_t kThreadedFrom = 1u << 20;
constexpr unsigned kMostThreads = 4;

} // namespace

unsigned unpack_threads(std::size_t entries, std::uint64_t bytes) {
  if (entries < 2 || bytes < kThreadedFrom)
    return 1;
  const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
  return static_cast<unsigned>(
      std::min<std::size_t>({kMostThreads, processors, entries}));
}

void unpack_in_order(std::size_t count, unsigned threads,
                     const std::function<void(std::size_t)> &unpack,
                     const std::function<bool(std::size_t)> &take) {
  std::mutex mutex;
  std::condition_variable unpacked;
  std::vector<bool> done(count);
  std::size_t next = 0; // the first entry no worker has taken
  bool stopped = false;
  const auto work = [&] {
    std::unique_lock lock(mutex);
    while (!stopped && next < count) {
      const std::size_t i = next++;
      lock.unlock();
      unpack(i);
      lock.lock();
      done[i] = true;
      unpacked.notify_all();
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(threads);
  try {
    while (workers.size() < std::min<std::size_t>(threads, count))
      workers.emplace_back(work);
  } catch (const std::system_error &) {
    // The system has no more threads to give: those started do the work, or else the caller.
    if (workers.empty())
      work();
  }
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock lock(mutex);
      unpacked.wait(lock, [&] { return bool(done[i]); });
    }
    if (!take(i))
      break;
  }
  {
    std::lock_guard lock(mutex);
    stopped = true;
  }
  for (std::thread &t : workers)
    t.join();
}

} // namespace tulondo::notes
