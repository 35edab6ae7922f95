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
// What the workers may hold unpacked ahead of the reader, by the entries' stated sizes: a large
// note is still read while later entries unpack, without all of it being held at once.
constexpr std::uint64_t kAheadBytes = 32u << 20;

// Recognition is all arithmetic on the strokes held in memory, so it takes every processor, up to
// this many; below kRecognisedFrom points a note is recognised in a few milliseconds on one.
constexpr unsigned kMostRecognisers = 16;
constexpr std::uint64_t kRecognisedFrom = 4096;

} // namespace

unsigned recognise_threads(std::size_t blocks, std::uint64_t points) {
  if (blocks < 2 || points < kRecognisedFrom)
    return 1;
  const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
  return static_cast<unsigned>(std::min<std::size_t>({kMostRecognisers, processors, blocks}));
}

unsigned unpack_threads(std::size_t entries, std::uint64_t bytes) {
  if (entries < 2 || bytes < kThreadedFrom)
    return 1;
  const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
  return static_cast<unsigned>(
      std::min<std::size_t>({kMostThreads, processors, entries}));
}

void unpack_in_order(std::size_t count, unsigned threads,
                     const std::function<std::uint64_t(std::size_t)> &size,
                     const std::function<void(std::size_t)> &unpack,
                     const std::function<bool(std::size_t)> &take) {
  const std::size_t started = std::min<std::size_t>(threads, count);
  std::mutex mutex;
  std::condition_variable unpacked;
  std::condition_variable room;
  std::vector<bool> done(count);
  std::size_t next = 0;     // the first entry no worker has taken
  std::size_t taken = 0;    // entries the reader is done with
  std::uint64_t ahead = 0;  // stated bytes of the entries taken by workers, not yet read
  bool stopped = false;
  // Whether a worker may take the next entry: the entry after the reader's always, others while
  // what is unpacked ahead of the reader stays under kAheadBytes.
  const auto may_take = [&] {
    return next == taken || ahead + size(next) <= kAheadBytes;
  };
  // `alone`: the caller does all the work itself, reading after it, so it never waits.
  const auto work = [&](bool alone) {
    std::unique_lock lock(mutex);
    for (;;) {
      if (!alone)
        room.wait(lock, [&] { return stopped || next >= count || may_take(); });
      if (stopped || next >= count)
        return;
      const std::size_t i = next++;
      if (!alone)
        ahead += size(i);
      lock.unlock();
      unpack(i);
      lock.lock();
      done[i] = true;
      unpacked.notify_all();
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(started);
  try {
    while (workers.size() < started)
      workers.emplace_back(work, false);
  } catch (const std::system_error &) {
    // The system has no more threads to give: those started do the work, or else the caller.
    if (workers.empty())
      work(true);
  }
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock lock(mutex);
      unpacked.wait(lock, [&] { return bool(done[i]); });
    }
    const bool more = take(i);
    {
      std::lock_guard lock(mutex);
      taken = i + 1;
      ahead -= std::min(ahead, size(i));
      stopped = !more;
    }
    room.notify_all();
    if (!more)
      break;
  }
  {
    std::lock_guard lock(mutex);
    stopped = true;
  }
  room.notify_all();
  for (std::thread &t : workers)
    t.join();
}

} // namespace tulondo::notes
