// The document store's cost per key: one journal append for each key typed at the end of a
// document of 200,000 characters, on the real file system of the folder given (default: a new
// folder under /tmp). Prints the median, p99, p99.9 and the slowest append, the compactions they
// included, and, apart, what the periodic fdatasync costs. Never fails.
//
//   build/host/tulondo-bench-journal [FOLDER] [KEYS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double at(std::vector<double> sorted, double fraction) {
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0
                        : sorted[std::min(sorted.size() - 1,
                                          static_cast<std::size_t>(fraction * sorted.size()))];
}

} // namespace

int main(int argc, char **argv) {
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char pattern[] = "/tmp/tulondo-bench-journal-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      std::printf("journal append: no temporary folder could be made\n");
      return 0;
    }
    folder = pattern;
  }
  const int keys = argc > 2 ? std::atoi(argv[2]) : 20000;
  tulondo::PosixFiles files;
  double now = 1.7e12;
  tulondo::DocumentStore store(folder + "/documents", files, [&] { return now; });
  if (const auto opened = store.open(); !opened.ok()) {
    std::printf("journal append: %s\n", opened.text.c_str());
    return 0;
  }
  std::string text;
  for (int i = 0; text.size() < 200000; ++i)
    text += "mbote nsango nini ";
  text.resize(200000);
  if (const auto put = store.put({"d1", "Long", text, now}); !put.ok()) {
    std::printf("journal append: %s\n", put.text.c_str());
    return 0;
  }
  std::vector<double> appends, syncs;
  appends.reserve(static_cast<std::size_t>(keys));
  std::uint64_t length = text.size();
  const auto snapshot = std::filesystem::path(folder) / "documents" / "d1.json";
  int compactions = 0;
  auto last_snapshot = std::filesystem::last_write_time(snapshot);
  const char letters[] = "mbote nsango nini kiese ";
  for (int k = 0; k < keys; ++k) {
    now += 120; // a key every 120 ms: 100 words a minute
    const std::string key(1, letters[k % (sizeof letters - 1)]);
    const auto start = Clock::now();
    const auto result = store.append("d1", {{length, 0, key, std::nullopt, now}});
    appends.push_back(micros(Clock::now() - start));
    if (!result.ok()) {
      std::printf("journal append: %s after %d keys\n", result.text.c_str(), k);
      break;
    }
    ++length;
    // The host syncs once typing pauses and at least every five seconds: every 40 keys here.
    if (k % 40 == 39) {
      const auto sync_start = Clock::now();
      store.sync();
      syncs.push_back(micros(Clock::now() - sync_start));
    }
    if (k % 500 == 0 || k == keys - 1) {
      const auto written = std::filesystem::last_write_time(snapshot);
      if (written != last_snapshot)
        ++compactions, last_snapshot = written;
    }
  }
  std::printf("journal append per key, %zu keys at the end of a %zu-character document:\n",
              appends.size(), text.size());
  std::printf("  median %.1f us, p99 %.1f us, p99.9 %.1f us, slowest %.1f us "
              "(about %d compactions included)\n",
              at(appends, 0.5), at(appends, 0.99), at(appends, 0.999), at(appends, 1.0),
              compactions);
  std::printf("  fdatasync, apart: median %.1f us, p99 %.1f us over %zu syncs\n", at(syncs, 0.5),
              at(syncs, 0.99), syncs.size());
  if (argc <= 1)
    std::filesystem::remove_all(folder);
  return 0;
}
