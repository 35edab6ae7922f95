// Reading a tablet note natively: unpacking and parsing (recognition excluded) of a made-up note
// of about 20 MB of points entries, stored and deflated, reported in MB/s of the file and
// of the entries unpacked from it (the same for a stored note), on the caller alone (workers 1)
// and on the threads the reader chooses (workers 0); and one whole page read and recognised.
#include "note_builder.hpp"
#include "tulondo/notes/note.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace {

using namespace tulondo::notes;

// 40 pages × 4 lines × 10 words (29 syllables, 58 strokes) of 50 points: 9,280 strokes, about
// 7.8 MB of points entries; the size is scaled with the points a stroke.
testing::Bytes note(std::uint16_t method, unsigned points) {
  return testing::made_up_note({40, 4, 10, points, method, false});
}

void read_entries(benchmark::State &state, std::uint16_t method) {
  const auto bytes = note(method, static_cast<unsigned>(state.range(0)));
  ReadLimits limits;
  limits.workers = static_cast<unsigned>(state.range(1));
  std::size_t strokes = 0;
  for (auto _ : state) {
    auto read = read_points_entries(bytes, limits);
    auto &entries = std::get<std::vector<PointsEntry>>(read);
    strokes = 0;
    for (const PointsEntry &e : entries)
      strokes += e.strokes.size();
    benchmark::DoNotOptimize(strokes);
  }
  const auto directory = read_directory(bytes);
  double unpacked = 0;
  for (const ZipEntry &e : std::get<std::vector<ZipEntry>>(directory))
    unpacked += is_points_entry(e.name) ? static_cast<double>(e.size) : 0;
  // In MB (10^6 bytes) a second; bytes_per_second counts in MiB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB_per_s"] = benchmark::Counter(
      static_cast<double>(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["unpacked_MB_per_s"] =
      benchmark::Counter(unpacked / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["strokes"] = static_cast<double>(strokes);
}

void BM_ReadStored(benchmark::State &state) {
  read_entries(state, kStored);
}
void BM_ReadDeflated(benchmark::State &state) {
  read_entries(state, kDeflated);
}
// 130 points a stroke gives a stored note of about 20 MB. Rates are of wall time, since the
// threads' work is not in the caller's processor time.
BENCHMARK(BM_ReadStored)
    ->ArgsProduct({{130}, {1, 0}})
    ->ArgNames({"points", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDeflated)
    ->ArgsProduct({{130}, {1, 0}})
    ->ArgNames({"points", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReadAndRecognisePage(benchmark::State &state) {
  std::ifstream in(TULONDO_FONT_PATH, std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto built = tulondo::ink::build_model(
      {reinterpret_cast<const std::uint8_t *>(font.data()), font.size()});
  const auto &model = std::get<tulondo::ink::Model>(built);
  const auto bytes = testing::made_up_note({1, 4, 10, 50, kDeflated, false});
  for (auto _ : state) {
    auto pages = read_note(bytes, model);
    benchmark::DoNotOptimize(pages);
  }
  state.counters["strokes"] = 4 * 29 * 2;
}
BENCHMARK(BM_ReadAndRecognisePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
