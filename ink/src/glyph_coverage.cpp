// A glyph's coverage at the sampled pixels only: stb_truetype's fill loop, summed only where
// edges wrote. stb_truetype itself is compiled here, the one place that uses its internals; the
// other files see its declarations only.

// A broken invariant inside the font reader stops at once; the default assert would pull the
// C library's standard streams into the page's module.
#define STBTT_assert(x) ((x) ? (void)0 : __builtin_trap())
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
// The header has no guard around its implementation; the includes below see declarations only.
#undef STB_TRUETYPE_IMPLEMENTATION

#include "text_placement.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace tulondo::ink {

namespace {

using namespace raster;

// ---- a glyph's coverage at the sampled pixels only -----------------------------------------
//
// The model needs each glyph's coverage at every second pixel, and mostly only whether it is
// above the threshold. stb_truetype writes a whole bitmap, pixel by pixel, from a running sum of
// each row's area and fill accumulators, though nearly all of a row is far from any outline and
// its accumulators are zero there. Here the edges are flattened, sorted and filled as
// stb_truetype does it, with the same float operations in the same order, and each row notes
// the columns its edges wrote to; only those are summed, and the columns between carry the
// running sum unchanged (adding zero changes no sum). Every pixel's coverage is thus the
// bitmap's, byte for byte, at a fraction of the work.

// What stb_truetype stores for a pixel of the given accumulated area.
unsigned char coverage_byte(float k) {
  k = static_cast<float>(STBTT_fabs(k)) * 255 + 0.5f;
  const int m = static_cast<int>(k);
  return static_cast<unsigned char>(m > 255 ? 255 : m);
}

// One row's accumulators, w + 1 columns, and which of them an edge wrote to.
struct RowAccumulators {
  float *area;            // w columns
  float *fill;            // w + 1 columns
  std::uint64_t *written; // a bit a column
  int w;

  void mark(int lo, int hi) { set_bits(written, lo, hi); } // 0 ≤ lo ≤ hi ≤ w
};

// stbtt__handle_clipped_edge, for an edge already clipped to the column x..x + 1.
void clipped_edge(float *scanline, int x, const stbtt__active_edge *e, float x0, float y0, float x1,
                  float y1) {
  if (y0 == y1)
    return;
  if (y0 > e->ey)
    return;
  if (y1 < e->sy)
    return;
  if (y0 < e->sy) {
    x0 += (x1 - x0) * (e->sy - y0) / (y1 - y0);
    y0 = e->sy;
  }
  if (y1 > e->ey) {
    x1 += (x1 - x0) * (e->ey - y1) / (y1 - y0);
    y1 = e->ey;
  }
  if (x0 <= x && x1 <= x)
    scanline[x] += e->direction * (y1 - y0);
  else if (x0 >= x + 1 && x1 >= x + 1)
    ;
  else
    scanline[x] += e->direction * (y1 - y0) * (1 - ((x0 - x) + (x1 - x)) / 2);
}

// stbtt__fill_active_edges_new: every active edge's area in the row from y_top to y_top + 1,
// noting the columns written.
void fill_row(RowAccumulators &row, const stbtt__active_edge *e, float y_top) {
  float *scanline = row.area, *scanline_fill = row.fill + 1;
  const int len = row.w;
  const float y_bottom = y_top + 1;
  for (; e; e = e->next) {
    if (e->fdx == 0) {
      // Upright: clipped_edge on the pixel it stands in and the fill right of it, which
      // clipping to the edge's ends leaves where it is.
      const float x0 = e->fx;
      float y0 = y_top, y1 = y_bottom;
      if (!(x0 < len) || y0 == y1 || y0 > e->ey || y1 < e->sy)
        continue;
      if (y0 < e->sy)
        y0 = e->sy;
      if (y1 > e->ey)
        y1 = e->ey;
      const float height = e->direction * (y1 - y0);
      if (x0 >= 0) {
        const int x = (int)x0;
        if (x0 <= x)
          scanline[x] += height;
        else
          scanline[x] += height * (1 - ((x0 - x) + (x0 - x)) / 2);
        scanline_fill[x] += height;
        row.mark(x, x + 1);
      } else {
        scanline_fill[-1] += height;
        row.mark(0, 0);
      }
      continue;
    }
    float x0 = e->fx, dx = e->fdx, xb = x0 + dx, x_top, x_bottom, sy0, sy1, dy = e->fdy;
    // The ends of the edge within the row.
    if (e->sy > y_top) {
      x_top = x0 + dx * (e->sy - y_top);
      sy0 = e->sy;
    } else {
      x_top = x0;
      sy0 = y_top;
    }
    if (e->ey < y_bottom) {
      x_bottom = x0 + dx * (e->ey - y_top);
      sy1 = e->ey;
    } else {
      x_bottom = xb;
      sy1 = y_bottom;
    }
    if (x_top >= 0 && x_bottom >= 0 && x_top < len && x_bottom < len) {
      if ((int)x_top == (int)x_bottom) {
        // Within one pixel: a trapezoid there, and everything right of it filled.
        const int x = (int)x_top;
        const float height = (sy1 - sy0) * e->direction;
        scanline[x] += stbtt__position_trapezoid_area(height, x_top, x + 1.0f, x_bottom, x + 1.0f);
        scanline_fill[x] += height;
        row.mark(x, x + 1);
      } else {
        // Across pixels x1..x2, taken left to right.
        if (x_top > x_bottom) {
          sy0 = y_bottom - (sy0 - y_top);
          sy1 = y_bottom - (sy1 - y_top);
          float t = sy0;
          sy0 = sy1, sy1 = t;
          t = x_bottom, x_bottom = x_top, x_top = t;
          dx = -dx;
          dy = -dy;
          t = x0, x0 = xb, xb = t;
        }
        const int x1 = (int)x_top, x2 = (int)x_bottom;
        float y_crossing = y_top + dy * (x1 + 1 - x0);
        float y_final = y_top + dy * (x2 - x0);
        if (y_crossing > y_bottom)
          y_crossing = y_bottom;
        const float sign = e->direction;
        float area = sign * (y_crossing - sy0);
        scanline[x1] += stbtt__sized_triangle_area(area, x1 + 1 - x_top);
        if (y_final > y_bottom) {
          y_final = y_bottom;
          dy = (y_final - y_crossing) / (x2 - (x1 + 1));
        }
        const float step = sign * dy * 1;
        for (int x = x1 + 1; x < x2; ++x) {
          scanline[x] += area + step / 2;
          area += step;
        }
        scanline[x2] += area + sign * stbtt__position_trapezoid_area(
                                          sy1 - y_final, (float)x2, x2 + 1.0f, x_bottom, x2 + 1.0f);
        scanline_fill[x2] += sign * (sy1 - sy0);
        row.mark(x1, x2 + 1);
      }
      continue;
    }
    // Reaching outside the row: every pixel of it, edge piece by edge piece.
    for (int x = 0; x < len; ++x) {
      const float y0 = y_top, x1 = (float)(x), x2 = (float)(x + 1), x3 = xb, y3 = y_bottom;
      const float y1 = (x - x0) / dx + y_top, y2 = (x + 1 - x0) / dx + y_top;
      if (x0 < x1 && x3 > x2) {
        clipped_edge(scanline, x, e, x0, y0, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x3, y3);
      } else if (x3 < x1 && x0 > x2) {
        clipped_edge(scanline, x, e, x0, y0, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x3, y3);
      } else if ((x0 < x1 && x3 > x1) || (x3 < x1 && x0 > x1)) { // across x
        clipped_edge(scanline, x, e, x0, y0, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x3, y3);
      } else if ((x0 < x2 && x3 > x2) || (x3 < x2 && x0 > x2)) { // across x + 1
        clipped_edge(scanline, x, e, x0, y0, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x3, y3);
      } else {
        clipped_edge(scanline, x, e, x0, y0, x3, y3);
      }
    }
    if (len > 0)
      row.mark(0, len - 1);
  }
}

// Buffers kept from one glyph to the next.
struct GlyphScratch {
  std::vector<stbtt__edge> edges;
  std::vector<float> rows;            // a row's area accumulators, then its fill accumulators
  std::vector<std::uint64_t> written; // which columns of the row were written
};

// Rasterises glyph `glyph` as stbtt_MakeGlyphBitmapSubpixel does into a w × h box whose top
// left is at (ix0, iy0), and hands its coverage to run(y, from, to, alpha): row y of the box,
// columns from..to all of that alpha, left to right, every column of every row exactly once.
// Thresholded, the alpha is 255 where the coverage is ink and 0 elsewhere.
template <bool Thresholded, typename Run>
void glyph_coverage_runs(const stbtt_fontinfo *info, int glyph, float scale, float shift_x,
                         float shift_y, int ix0, int iy0, int w, int h, GlyphScratch &scratch,
                         Run &&run) {
  // Thresholded, only whether a pixel is ink matters (255) or not (0), and runs are longer.
  const auto level = [](float k) -> unsigned char {
    const unsigned char alpha = coverage_byte(k);
    return Thresholded ? (alpha > kInkAlpha ? 255 : 0) : alpha;
  };
  stbtt_vertex *vertices = nullptr;
  const int num_verts = stbtt_GetGlyphShape(info, glyph, &vertices);
  int contours = 0;
  int *lengths = nullptr;
  // stbtt_Rasterize: flattened to 0.35 px, y flipped.
  stbtt__point *points =
      stbtt_FlattenCurves(vertices, num_verts, 0.35f / scale, &lengths, &contours, info->userdata);
  STBTT_free(vertices, info->userdata);
  if (!points) {
    for (int y = 0; y < h; ++y)
      run(y, 0, w - 1, level(0));
    return;
  }
  // stbtt__rasterize: every non-horizontal edge, top end first.
  std::vector<stbtt__edge> &e = scratch.edges;
  e.clear();
  for (int i = 0, m = 0; i < contours; m += lengths[i], ++i) {
    const stbtt__point *p = points + m;
    for (int k = 0, j = lengths[i] - 1; k < lengths[i]; j = k++) {
      if (p[j].y == p[k].y)
        continue;
      int a = k, b = j, invert = 0;
      if (p[j].y > p[k].y)
        invert = 1, a = j, b = k;
      e.push_back({p[a].x * scale + shift_x, p[a].y * -scale + shift_y, p[b].x * scale + shift_x,
                   p[b].y * -scale + shift_y, invert});
    }
  }
  STBTT_free(lengths, info->userdata);
  STBTT_free(points, info->userdata);
  const int n = static_cast<int>(e.size());
  stbtt__sort_edges(e.data(), n);
  e.push_back({});
  // stbtt__rasterize_sorted_edges, with each row read back only where its edges wrote.
  scratch.rows.assign(2 * static_cast<std::size_t>(w) + 1, 0.0f);
  const int words = (w + 1 + 63) / 64;
  scratch.written.assign(words, 0);
  RowAccumulators row{scratch.rows.data(), scratch.rows.data() + w, scratch.written.data(), w};
  stbtt__hheap hh = {nullptr, nullptr, 0};
  stbtt__active_edge *active = nullptr;
  stbtt__edge *next = e.data();
  next[n].y0 = static_cast<float>(iy0 + h) + 1;
  for (int j = 0, y = iy0; j < h; ++j, ++y) {
    const float scan_y_top = y + 0.0f, scan_y_bottom = y + 1.0f;
    for (stbtt__active_edge **step = &active; *step;) {
      stbtt__active_edge *z = *step;
      if (z->ey <= scan_y_top) {
        *step = z->next;
        z->direction = 0;
        stbtt__hheap_free(&hh, z);
      } else {
        step = &z->next;
      }
    }
    for (; next->y0 <= scan_y_bottom; ++next) {
      if (next->y0 == next->y1)
        continue;
      stbtt__active_edge *z = stbtt__new_active(&hh, next, ix0, scan_y_top, info->userdata);
      if (z == nullptr)
        continue;
      if (j == 0 && iy0 != 0 && z->ey < scan_y_top)
        z->ey = scan_y_top;
      z->next = active;
      active = z;
    }
    fill_row(row, active, scan_y_top);
    // The written columns summed left to right, each unwritten one after them taking the sum
    // as it stands; equal neighbours go out as one run, `alpha` from column `from` on.
    float sum = 0;
    int from = 0;
    unsigned char alpha = level(0);
    const auto put = [&](int column, unsigned char a) { // from `column` on, a
      if (a != alpha) {
        if (from < column)
          run(j, from, column - 1, alpha);
        from = column, alpha = a;
      }
    };
    for (int word = 0; word < words; ++word) {
      for (std::uint64_t bits = row.written[word]; bits != 0; bits &= bits - 1) {
        const int c = word * 64 + std::countr_zero(bits);
        if (c == w) {
          row.fill[c] = 0;
          break;
        }
        sum += row.fill[c];
        put(c, level(row.area[c] + sum));
        if (!(bits & (bits - 1) & (std::uint64_t{2} << (c & 63))))
          put(c + 1, level(0.0f + sum)); // unless it is written too

        row.area[c] = 0, row.fill[c] = 0;
      }
      row.written[word] = 0;
    }
    if (from < w)
      run(j, from, w - 1, alpha);
    for (stbtt__active_edge *z = active; z; z = z->next)
      z->fx += z->fdx;
  }
  stbtt__hheap_cleanup(&hh, info->userdata);
}

} // namespace

PackedMask Font::packed_glyph_mask(std::u16string_view text) const {
  // A glyph alone, over nothing, keeps its own coverage: its samples go straight into bits.
  // Several are composited first, as the whole mask would be.
  thread_local GlyphScratch scratch;
  PackedMask alone;
  bool composited = false;
  std::array<std::uint8_t, kSamples> samples;
  place_text(&face_->info, face_->cmap, face_->units_per_em, face_->em_middle, text, kMaskPlacement,
             [&](const PlacedGlyph &g) {
               // The sampled columns (x even) of a run of row y inside the mask, as samples
               // first..last of the mask's row; false when there are none.
               const auto sampled = [&g](int y, int from, int to, int &first, int &last) {
                 const int row = g.top + y;
                 if (row < 0 || row >= kMaskSide)
                   return false;
                 first = row * kRowSamples + (std::max(0, g.left + from) + 1) / 2;
                 last = row * kRowSamples + std::min(kMaskSide - 1, g.left + to) / 2;
                 return first <= last;
               };
               if (g.alone) {
                 glyph_coverage_runs<true>(&face_->info, g.glyph, g.scale, g.shift_x, g.shift_y,
                                           g.ix0, g.iy0, g.w, g.h, scratch,
                                           [&](int y, int from, int to, unsigned char a) {
                                             int first, last;
                                             if (a != 0 && sampled(y, from, to, first, last))
                                               set_samples(alone, first, last);
                                           });
                 return;
               }
               if (!composited)
                 samples.fill(0), composited = true;
               glyph_coverage_runs<false>(&face_->info, g.glyph, g.scale, g.shift_x, g.shift_y,
                                          g.ix0, g.iy0, g.w, g.h, scratch,
                                          [&](int y, int from, int to, unsigned char a) {
                                            int first, last;
                                            if (a == 0 || !sampled(y, from, to, first, last))
                                              return;
                                            for (int k = first; k <= last; ++k) {
                                              if (samples[k] == 0)
                                                samples[k] = a;
                                              else
                                                composite(samples[k], a);
                                            }
                                          });
             });
  if (composited)
    return pack_samples(samples.data());
  for (std::uint64_t word : alone.bits)
    alone.ink += std::popcount(word);
  return alone;
}

} // namespace tulondo::ink
