#include "tulondo/ink/recogniser.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <limits>
#include <numeric>

// The overlap counts are population counts of 64-bit words. Where the compiler may not assume
// the processor's own instruction for them (baseline x86-64, as a distribution builds for),
// std::popcount is a library call that the ranking spends most of its time in; the counting is
// then built twice and the loader picks the copy the processor can run, and a third copy counts
// four words at once with the vector instructions of processors that have them, chosen when the
// ranking first runs. Elsewhere (the page's module, a build that already assumes the
// instruction) there is one copy.
#if defined(__x86_64__) && !defined(__POPCNT__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define TULONDO_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef TULONDO_POPCOUNT_CLONES
#define TULONDO_POPCOUNT_CLONES
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TULONDO_VECTOR_COUNT 1
#include <immintrin.h>
#endif

namespace tulondo::ink {

std::variant<Model, FontError> build_model(std::span<const std::uint8_t> font_bytes) {
  auto loaded = Font::load(font_bytes);
  if (auto *error = std::get_if<FontError>(&loaded))
    return *error;
  return build_model(std::get<Font>(loaded));
}

std::variant<Model, FontError> build_model(const Font &font) {
  Model model{recogniser_candidates(), {}};
  model.masks.reserve(model.candidates.size());
  for (const Candidate &c : model.candidates) {
    for (char16_t unit : c.glyph) {
      // A font without our glyphs would draw .notdef boxes and rank them as if they were zita.
      if (!font.has_glyph(unit))
        return FontError{"the font has no glyph for the candidate '" + c.latin + "'"};
    }
    model.masks.push_back(font.packed_glyph_mask(c.glyph));
    // A candidate without ink scores 0 against every drawing and could never be told apart.
    if (model.masks.back().ink == 0)
      return FontError{"the font draws nothing for the candidate '" + c.latin + "'"};
  }
  return model;
}

namespace {

// The overlap score of `both` samples set in both masks, of `glyph` and `ink` set in each.
double score_of(int both, int glyph, int ink) {
  if (glyph == 0 || ink == 0)
    return 0;
  // The same arithmetic, in the same order, as the page would do it in double precision.
  return 100.0 * both / glyph * 0.6 + 100.0 * both / ink * 0.4;
}

} // namespace

TULONDO_POPCOUNT_CLONES double overlap_score(const PackedMask &glyph, const PackedMask &ink) {
  int both = 0;
  for (int i = 0; i < PackedMask::kWords; ++i)
    both += std::popcount(glyph.bits[i] & ink.bits[i]);
  return score_of(both, glyph.ink, ink.ink);
}

namespace {

// The samples set in both masks among words first..last − 1.
using BothCount = int (*)(const std::uint64_t *, const std::uint64_t *, int, int);

TULONDO_POPCOUNT_CLONES int count_both(const std::uint64_t *glyph, const std::uint64_t *drawn,
                                       int first, int last) {
  // Four sums side by side keep the population counts independent of each other.
  int both0 = 0, both1 = 0, both2 = 0, both3 = 0;
  int w = first;
  for (; w + 4 <= last; w += 4) {
    both0 += std::popcount(glyph[w] & drawn[w]);
    both1 += std::popcount(glyph[w + 1] & drawn[w + 1]);
    both2 += std::popcount(glyph[w + 2] & drawn[w + 2]);
    both3 += std::popcount(glyph[w + 3] & drawn[w + 3]);
  }
  for (; w < last; ++w)
    both0 += std::popcount(glyph[w] & drawn[w]);
  return both0 + both1 + both2 + both3;
}

#ifdef TULONDO_VECTOR_COUNT
// Four words at a time: each byte's bits counted by nibble through a table of sixteen counts,
// the bytes' counts summed into the four 64-bit lanes.
__attribute__((target("avx2,popcnt"))) int count_both_vector(const std::uint64_t *glyph,
                                                            const std::uint64_t *drawn,
                                                            int first, int last) {
  const __m256i counts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1,
                                          2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  __m256i sum = _mm256_setzero_si256();
  int w = first;
  for (; w + 4 <= last; w += 4) {
    const __m256i both =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(glyph + w)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i *>(drawn + w)));
    const __m256i low = _mm256_shuffle_epi8(counts, _mm256_and_si256(both, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(counts, _mm256_and_si256(_mm256_srli_epi16(both, 4), nibble));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(_mm256_add_epi8(low, high),
                                                _mm256_setzero_si256()));
  }
  alignas(32) std::uint64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), sum);
  int both = static_cast<int>(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
  for (; w < last; ++w)
    both += __builtin_popcountll(glyph[w] & drawn[w]);
  return both;
}
#endif

BothCount pick_count() {
#ifdef TULONDO_VECTOR_COUNT
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
    return count_both_vector;
#endif
  return count_both;
}

} // namespace

std::vector<Ranked> rank(const Model &model, const PackedMask &ink) {
  static const BothCount count = pick_count();
  // The best five kept in order as the candidates go by, which is a stable sort's first five:
  // a candidate goes ahead of another only with a higher score, so of equal scores the earlier
  // stays ahead.
  // Only the words between the drawing's first and last inked one can overlap a glyph; a
  // syllable's ink sits in the middle rows of the mask.
  int first = 0, last = PackedMask::kWords;
  while (first < last && ink.bits[first] == 0)
    ++first;
  while (last > first && ink.bits[last - 1] == 0)
    --last;
  std::vector<Ranked> best;
  best.reserve(kRanked + 1);
  for (std::size_t i = 0; i < model.masks.size(); ++i) {
    // No overlap exceeds the smaller of the two ink counts, and the score grows with the
    // overlap (in floating point too, each step rounding monotonically): a glyph that could not
    // beat the fifth best even then is passed over.
    const int glyph_ink = model.masks[i].ink;
    if (best.size() == kRanked &&
        !(score_of(std::min(glyph_ink, ink.ink), glyph_ink, ink.ink) > best.back().score))
      continue;
    const int both = count(model.masks[i].bits.data(), ink.bits.data(), first, last);
    const double score = score_of(both, glyph_ink, ink.ink);
    if (best.size() == kRanked && !(score > best.back().score))
      continue;
    auto at = best.end();
    while (at != best.begin() && score > (at - 1)->score)
      --at;
    best.insert(at, {i, score});
    if (best.size() > kRanked)
      best.pop_back();
  }
  return best;
}

std::vector<Ranked> rank(const Model &model, std::span<const Stroke> strokes) {
  return rank(model, packed_ink_mask(strokes));
}

namespace {

// The open syllable while strokes are walked in drawing order.
class Grouping {
public:
  explicit Grouping(const GroupingParams &params) : params_(params) {}

  // Stroke i joins the open group, or opens the next one; true when it closed the group before
  // it, which is then before(). Joining needs both a short pause after the group's last stroke and
  // a narrow gap to its right edge; how narrow grows with the size of the writing, as the gaps
  // inside a syllable do, but never to a word's gap.
  bool add(std::span<const Stroke> strokes, std::size_t i) {
    const Stroke &s = strokes[i];
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (Point p : s.points)
      lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    if (open_) {
      const double pause = s.start_t - strokes[group_.first + group_.count - 1].end_t;
      // A stroke that starts left of the group's right edge has a negative gap.
      const double gap = s.min_x - group_.max_x;
      const double height = std::max(hi_y_, hi) - std::min(lo_y_, lo);
      const double widest =
          std::max(params_.x_gap_px, std::min(params_.x_gap_share * height, params_.word_gap_px));
      if (pause <= params_.pause_ms && gap <= widest) {
        ++group_.count;
        group_.max_x = std::max(group_.max_x, s.max_x);
        lo_y_ = std::min(lo_y_, lo), hi_y_ = std::max(hi_y_, hi);
        return false;
      }
    }
    const bool closed = open_;
    before_ = group_;
    group_ = {i, 1, s.max_x};
    lo_y_ = lo, hi_y_ = hi;
    open_ = true;
    return closed;
  }

  const StrokeGroup &group() const { return group_; }
  const StrokeGroup &before() const { return before_; }

private:
  const GroupingParams &params_;
  bool open_ = false;
  StrokeGroup group_, before_;
  double lo_y_ = 0, hi_y_ = 0; // the open group's vertical extent
};

bool starts_word(std::span<const Stroke> strokes, const StrokeGroup &before,
                 const StrokeGroup &group, const GroupingParams &params) {
  const Stroke &first = strokes[group.first];
  const double pause = first.start_t - strokes[before.first + before.count - 1].end_t;
  const double gap = first.min_x - before.max_x;
  return pause > params.word_pause_ms || gap > params.word_gap_px;
}

} // namespace

std::vector<StrokeGroup> group_strokes(std::span<const Stroke> strokes,
                                       const GroupingParams &params) {
  std::vector<StrokeGroup> groups;
  Grouping grouping(params);
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (grouping.add(strokes, i))
      groups.push_back(grouping.before());
  }
  if (!strokes.empty())
    groups.push_back(grouping.group());
  return groups;
}

bool word_break(std::span<const Stroke> strokes, std::span<const StrokeGroup> groups, std::size_t i,
                const GroupingParams &params) {
  if (i == 0 || i >= groups.size())
    return false;
  return starts_word(strokes, groups[i - 1], groups[i], params);
}

void recognise_each(const Model &model, std::span<const Stroke> strokes,
                    const GroupingParams &params,
                    const std::function<void(const RecognisedSyllable &)> &take) {
  // Strokes are copied only when some of their points must go; a large drawing is usually
  // sound throughout and need not be held twice.
  const auto sound = [](const Stroke &s) {
    return !s.points.empty() && std::all_of(s.points.begin(), s.points.end(), is_drawable);
  };
  std::vector<Stroke> kept;
  std::span<const Stroke> drawn = strokes;
  if (!std::all_of(strokes.begin(), strokes.end(), sound)) {
    for (const Stroke &s : strokes) {
      std::vector<Point> points;
      std::copy_if(s.points.begin(), s.points.end(), std::back_inserter(points), is_drawable);
      if (!points.empty())
        kept.push_back(make_stroke(std::move(points), s.start_t, s.end_t));
    }
    drawn = kept;
  }
  // Each syllable is made once its group is closed, by the first stroke of the next.
  Grouping grouping(params);
  bool has_before = false;
  StrokeGroup before;
  const auto make = [&](const StrokeGroup &g) {
    RecognisedSyllable syllable{rank(model, drawn.subspan(g.first, g.count)), 0,
                                has_before && starts_word(drawn, before, g, params)};
    take(syllable);
    before = g, has_before = true;
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (grouping.add(drawn, i))
      make(grouping.before());
  }
  if (!drawn.empty())
    make(grouping.group());
}

std::vector<RecognisedSyllable> recognise(const Model &model, std::span<const Stroke> strokes,
                                          const GroupingParams &params) {
  std::vector<RecognisedSyllable> syllables;
  recognise_each(model, strokes, params,
                 [&](const RecognisedSyllable &s) { syllables.push_back(s); });
  return syllables;
}

std::string result_text(const Model &model, std::span<const RecognisedSyllable> syllables) {
  std::string text;
  for (const RecognisedSyllable &s : syllables) {
    if (s.space_before)
      text += ' ';
    if (s.pick < s.ranked.size() && s.ranked[s.pick].candidate < model.candidates.size())
      text += model.candidates[s.ranked[s.pick].candidate].latin;
  }
  return text;
}

} // namespace tulondo::ink
