// The recogniser natively: building the model (187 glyph masks from the font's bytes), also from
// the slowest font the font checks let through, and ranking one syllable. Repeatable instruction
// counts for both come from one run of the loop under callgrind (this Google Benchmark takes
// --benchmark_min_time in seconds only; 0 runs it once):
//   valgrind --tool=callgrind --toggle-collect='tulondo::ink::rank*'
//       build/bench/bench_ink --benchmark_filter=BM_RankSyllable --benchmark_min_time=0
// and the same with 'tulondo::ink::build_model*' and BM_BuildModel.
#include "font_editor.hpp"
#include "tulondo/ink/recogniser.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> font_bytes() {
  std::ifstream in(TULONDO_FONT_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_BuildModel(benchmark::State &state) {
  const std::vector<std::uint8_t> bytes = font_bytes();
  for (auto _ : state) {
    auto model = tulondo::ink::build_model(bytes);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);

// Every outline as costly as the checks allow: the most points (1024), every second one off the
// curve, zigzagging across the whole reach of 2 em about the origin, so that each glyph is as
// many long curves as it can be.
void BM_BuildModelFromTheSlowestFont(benchmark::State &state) {
  using namespace tulondo::ink::testing;
  FontEditor font(font_bytes());
  const int reach = 2 * 2048 - 96;
  std::vector<OutlinePoint> zigzag;
  for (int k = 0; k < 1024; ++k) {
    const double a = 2 * 3.14159265358979 * k / 1024 * 37;
    zigzag.push_back({static_cast<std::int16_t>(reach * std::cos(a)),
                      static_cast<std::int16_t>(reach * std::sin(a) * (k % 3 ? 1 : -1)),
                      k % 2 == 0});
  }
  const std::int16_t box[4] = {-reach, -reach, reach, reach};
  const Bytes outline = simple_glyph({zigzag}, box);
  std::vector<Bytes> outlines(font.glyph_count(), outline);
  outlines[0].clear();
  font.set_outlines(outlines).compact();
  for (auto _ : state) {
    auto model = tulondo::ink::build_model(font.bytes());
    if (!std::holds_alternative<tulondo::ink::Model>(model)) {
      state.SkipWithError(std::get<tulondo::ink::FontError>(model).reason.c_str());
      break;
    }
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_BuildModelFromTheSlowestFont)->Unit(benchmark::kMillisecond);

// A syllable as a hand draws one on the pad: a pointer event every pixel or so, a curved body of
// some 150 points and a mark.
std::vector<tulondo::ink::Stroke> syllable() {
  std::vector<tulondo::ink::Point> body, mark;
  for (int i = 0; i <= 150; ++i) {
    const double t = i / 150.0;
    body.push_back({100 + 80 * std::sin(3 * t), 60 + 110 * t});
  }
  for (int i = 0; i <= 15; ++i)
    mark.push_back({150 + 1.5 * i, 40 + 0.3 * i});
  return {tulondo::ink::make_stroke(body), tulondo::ink::make_stroke(mark)};
}

void BM_RankSyllable(benchmark::State &state) {
  auto built = tulondo::ink::build_model(font_bytes());
  const auto &model = std::get<tulondo::ink::Model>(built);
  const auto strokes = syllable();
  for (auto _ : state) {
    auto ranked = tulondo::ink::rank(model, strokes);
    benchmark::DoNotOptimize(ranked);
  }
}
BENCHMARK(BM_RankSyllable)->Unit(benchmark::kMicrosecond);

} // namespace
