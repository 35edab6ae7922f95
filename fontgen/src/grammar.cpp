#include "grammar.hpp"

#include "tulondo/syllables.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tulondo::fontgen {

namespace {

constexpr double kRadius = kPenWidth / 2;
// The clear space kept between the ink of two separate parts of a glyph.
constexpr double kClear = 120;

// Centre lines of a syllable block. The recogniser sets a glyph at 108 px with the em middle
// ((kAscender + kDescender) / 2 = 541) on its mask's middle and scales a drawing so that its
// centre lines span 86.4 px: a block 1640 units high centred on 541 is then drawn at the same size
// as the hand that copies it.
constexpr double kBottom = -279;
constexpr double kTop = 1361;
constexpr double kBodyWidth = 800;
// The vowel zone beside the body: distance from the body's outer stroke to the mark, mark width.
// The recogniser joins a stroke to its syllable only within 30 px of it, so the centre lines of a
// mark start close to the body's: 230 units is 22 px in a syllable written 160 px tall, which
// leaves room for a hand's slant and wobble, while the inks still stand apart.
constexpr double kZoneGap = 230;
// The marks differ only within the zone, so the zone takes what the advance limit leaves once the
// body is a little under half as wide as it is tall: 410 units is 22 px in the recogniser's mask,
// about two pen widths, so the uprights of i, u and e and the ring of o land on different pixels
// instead of blurring into one blob under a hand's wobble.
constexpr double kZoneWidth = 410;
// The bar of `a` stands this far from the zone's edge next to the body, inside the ring of `o`.
constexpr double kDotReach = 160;
// Vertical bands of the zone: the vowel mark, with room above it for the nasal dot. A cluster
// mark or a second vowel (koma-koma) needs more room than the dot, so the first vowel's mark is
// then shorter and the upper band, up to the block's top, taller.
// Marks over half the body's height weigh in the overlap score like the body does.
constexpr double kMarkBottom = 21;
constexpr double kMarkTop = 901;
constexpr double kShortMarkTop = 661;
constexpr double kUpperBottom = kShortMarkTop + kPenWidth + kClear;
// Side bearing between the ink and the advance, so that neighbouring glyphs never touch.
constexpr double kBearing = 62;

// The nasal dot: a small ring the pen closes into a dot two pen widths across, big enough that
// a drawing without it scores visibly lower, and that a hand's dot, never quite in place, still
// mostly lands on it.
constexpr double kNasalRing = kPenWidth / 2.0;
// It hangs beside the top of the body, on the vowel's side, level with the body's top stroke.
constexpr double kNasalY = kTop - kNasalRing;
constexpr double kNasalInset = 60;
// The coda bar below the baseline, and how high the block then starts.
constexpr double kCodaY = kDescender + kRadius + 13;
constexpr double kCodaBlockBottom = kCodaY + kPenWidth + 200;

// Lone vowels: the mark enlarged to the body over a short base stroke.
constexpr double kVowelMarkBottom = kBottom + kPenWidth + kClear + 60;

// Numerals and punctuation are a little smaller than a syllable block.
constexpr double kNumeralBottom = -179;
constexpr double kNumeralTop = 1261;
constexpr double kNumeralWidth = 640;
constexpr double kTickWidth = 380;
constexpr double kTickStep = 340;

constexpr double kSpaceAdvance = 600;

Stroke line(std::initializer_list<Point> pts) {
  return Stroke{std::vector<Point>(pts), false};
}
Stroke dot(Point p) {
  return Stroke{{p}, false};
}

Stroke ellipse(Point c, double rx, double ry, int steps = 32) {
  Stroke s;
  s.closed = true;
  for (int i = 0; i < steps; ++i) {
    // Start at the top and go round counter-clockwise, as a hand draws an o.
    double t = std::numbers::pi / 2 + 2 * std::numbers::pi * i / steps;
    s.points.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
  }
  return s;
}

Stroke nasal_dot(Point c) {
  return ellipse(c, kNasalRing, kNasalRing, 12);
}

void append(std::vector<Stroke> &to, std::vector<Stroke> from) {
  for (Stroke &s : from)
    to.push_back(std::move(s));
}

// --- the body ---------------------------------------------------------------------------------

// The family shapes in the unit square, entry first: Pakundungu the square "5", Pelekete its
// mirror, the square "2".
constexpr std::array<Point, 6> kPakundungu = {{{1, 1}, {0, 1}, {0, 0.5}, {1, 0.5}, {1, 0}, {0, 0}}};
constexpr std::array<Point, 6> kPelekete = {{{0, 1}, {1, 1}, {1, 0.5}, {0, 0.5}, {0, 0}, {1, 0}}};

// Clockwise turn about the centre of the unit square.
Point turn(Point p, double degrees) {
  double a = degrees * std::numbers::pi / 180;
  double dx = p.x - 0.5, dy = p.y - 0.5;
  return {0.5 + dx * std::cos(a) + dy * std::sin(a), 0.5 - dx * std::sin(a) + dy * std::cos(a)};
}

double segment_distance(Point p, Point a, Point b) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// The yikamu of Nkandu and Konzo: a short stroke at the entry, square to the first stroke and
// turned into the body. It is as long as the body leaves room for, so that in the narrow turns
// it never runs into the next stroke.
Point yikamu_tip(const std::vector<Point> &body) {
  constexpr double kLongest = 330;
  constexpr double kShortest = 110;
  // The tip may come a little nearer the next stroke than separate parts do: it is the one
  // feature that tells Nkandu from Nkenge and Konzo from Nsona.
  constexpr double kYikamuClear = 50;
  Point entry = body[0], next = body[1];
  double dx = next.x - entry.x, dy = next.y - entry.y;
  double len = std::hypot(dx, dy);
  Point n{-dy / len, dx / len};
  Box b = bounds({Stroke{body, false}});
  if (n.x * (b.mid_x() - entry.x) + n.y * (b.mid_y() - entry.y) < 0)
    n = {-n.x, -n.y};
  double best = 0;
  for (double t = kShortest; t <= kLongest; t += 5) {
    Point tip{entry.x + n.x * t, entry.y + n.y * t};
    double nearest = 1e9;
    for (size_t i = 2; i + 1 < body.size(); ++i)
      nearest = std::min(nearest, segment_distance(tip, body[i], body[i + 1]));
    if (nearest < kPenWidth + kYikamuClear)
      break;
    best = t;
  }
  if (best == 0)
    best = kShortest;
  return Point{entry.x + n.x * best, entry.y + n.y * best};
}

std::vector<Stroke> consonant_body(char consonant, Box box) {
  auto to_box = [&](Point u) {
    return Point{box.x0 + u.x * box.width(), box.y0 + u.y * box.height()};
  };
  if (consonant == 'H') {
    // A closed frame with one diagonal.
    Stroke frame{{to_box({0, 1}), to_box({1, 1}), to_box({1, 0}), to_box({0, 0})}, true};
    return {frame, line({to_box({0, 1}), to_box({1, 0})})};
  }
  std::optional<int> g = group_of_consonant(consonant);
  if (!g)
    return {};
  const Group &group = group_table()[*g];
  int tempo = static_cast<int>(std::find(group.cons.begin(), group.cons.end(), consonant) -
                               group.cons.begin());
  // Pelekete draws the mirror of the Pakundungu shape; the second group of each family (Nkandu,
  // Konzo) marks its entry with the yikamu.
  bool pelekete = family_of_group(*g) == 1;
  bool yikamu = place_in_family(*g) == 1;
  double degrees = tempo < 4 ? 45.0 * tempo : 0.0;

  // Turn, then scale the turned square back into the body box so every tempo fills it alike.
  const auto &shape = pelekete ? kPelekete : kPakundungu;
  double lo_x = 1e9, lo_y = 1e9, hi_x = -1e9, hi_y = -1e9;
  for (Point corner : {Point{0, 0}, Point{0, 1}, Point{1, 0}, Point{1, 1}}) {
    Point t = turn(corner, degrees);
    lo_x = std::min(lo_x, t.x), hi_x = std::max(hi_x, t.x);
    lo_y = std::min(lo_y, t.y), hi_y = std::max(hi_y, t.y);
  }
  auto place = [&](Point u) {
    Point t = turn(u, degrees);
    return to_box({(t.x - lo_x) / (hi_x - lo_x), (t.y - lo_y) / (hi_y - lo_y)});
  };
  std::vector<Point> path;
  for (Point p : shape)
    path.push_back(place(p));
  if (yikamu)
    path.insert(path.begin(), yikamu_tip(path));
  std::vector<Stroke> strokes{Stroke{path, false}};
  if (tempo == 4) {
    // Nzanza: a short bar across the middle stroke, where the hands meet.
    strokes.push_back(line({to_box({0.5, 0.3}), to_box({0.5, 0.7})}));
  }
  return strokes;
}

// --- vowel marks ------------------------------------------------------------------------------

// Where a mark stands: in a zone on the right or the left of a body, or alone.
enum class Beside { right, left, none };

// The five marks, drawn in a box: i one upright bar, u a cup (two uprights joined at the foot, in
// one stroke), e an open corner, o a ring, a a short bar with a dot (above it in a tall box; in a
// zone, the dot next to the body and the bar beyond it). In a zone every mark begins at the edge
// next to the body, so that it stays close to its body, and the marks share as little ink as they
// can, so that a wobbly hand's mark still overlaps its own glyph best.
std::vector<Stroke> vowel_mark(char vowel, Box b, Beside side = Beside::none) {
  const double near = side == Beside::right ? b.x0 : side == Beside::left ? b.x1 : b.mid_x();
  const double away = side == Beside::left ? -1 : 1;
  switch (vowel) {
  case 'i':
    return {line({{near, b.y1}, {near, b.y0}})};
  case 'u':
    return {line({{b.x0, b.y1}, {b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}})};
  case 'e':
    if (side == Beside::none)
      return {line({{b.x0, b.y1}, {b.x0, b.y0}, {b.x1, b.y0}})};
    // In a zone the corner hangs from a bar along the top of the band and turns down at the far
    // edge, so that e shares no upright with i. The bar's end next to the body is all that ties
    // e to its syllable; at the top of the band it stays nearer the body's outer corners under
    // a slanting hand than a foot at the bottom does.
    return {line({{near, b.y1}, {near + away * b.width(), b.y1}, {near + away * b.width(), b.y0}})};
  case 'o':
    // Never taller than one and a half times its width, so that it stays a ring and does not
    // read as the two uprights of u.
    return {
        ellipse({b.mid_x(), b.mid_y()}, b.width() / 2, std::min(b.height(), 1.5 * b.width()) / 2)};
  case 'a':
    if (side == Beside::none)
      return {line({{b.mid_x(), b.y0 + 0.36 * b.height()}, {b.mid_x(), b.y0}}),
              dot({b.mid_x(), b.y0 + 0.88 * b.height()})};
    // The dot next to the body near the top of the band, the bar beyond it and low, with a clear
    // run between them: apart from the upright of i, which runs the whole band, and never read
    // as one under a hand's wobble.
    return {dot({near, b.y0 + 0.9 * b.height()}),
            line({{near + away * kDotReach, b.y0 + 0.4 * b.height()},
                  {near + away * kDotReach, b.y0}})};
  default:
    return {};
  }
}

// The cluster marks above the vowel: `l` a short hook (an arch), `r` a short zigzag.
std::vector<Stroke> cluster_mark(char letter, Box b) {
  if (letter == 'l') {
    Stroke arch;
    for (int i = 0; i <= 12; ++i) {
      double t = std::numbers::pi * (1 - i / 12.0);
      arch.points.push_back(
          {b.mid_x() + b.width() / 2 * std::cos(t), b.y0 + b.height() * std::sin(t)});
    }
    return {arch};
  }
  return {line({{b.x0, b.y1}, {b.mid_x(), b.y0}, {b.x1, b.y1}})};
}

// Moves a drawing so that its ink starts one bearing after the origin, and sets the advance so
// that it ends one bearing before the next glyph.
Drawing fit_advance(std::vector<Stroke> strokes) {
  Box b = bounds(strokes);
  translate(strokes, kBearing + kRadius - b.x0, 0);
  return {std::move(strokes), static_cast<int>(std::lround(b.width() + 2 * (kBearing + kRadius)))};
}

bool zone_on_right(char consonant) {
  if (consonant == 'H')
    return true;
  std::optional<int> g = group_of_consonant(consonant);
  return g && group_table()[*g].order == Order::CV;
}

Box body_box(double x0) {
  return {x0, kBottom, x0 + kBodyWidth, kTop};
}

std::vector<Stroke> lone_vowel(char vowel) {
  // The enlarged mark stands on a short base stroke, so a lone vowel never looks like a body.
  std::vector<Stroke> strokes{line({{0.22 * kBodyWidth, kBottom}, {0.78 * kBodyWidth, kBottom}})};
  Box mark{0, kVowelMarkBottom, kBodyWidth, kTop};
  if (vowel == 'i' || vowel == 'a') {
    // A single upright would leave the box half empty: it stands in the middle of a narrower box.
    mark.x0 = 0.3 * kBodyWidth;
    mark.x1 = 0.7 * kBodyWidth;
  }
  std::vector<Stroke> m = vowel_mark(vowel, mark);
  m.insert(m.end(), strokes.begin(), strokes.end());
  return m;
}

Drawing syllable(const SyllableParts &p, bool coda) {
  if (p.consonant == 0)
    return fit_advance(lone_vowel(p.vowels.at(0)));
  std::vector<Stroke> strokes;
  bool has_zone = !p.vowels.empty();
  bool right = zone_on_right(p.consonant);
  double body_x0 = has_zone && !right ? kZoneWidth + kZoneGap : 0;
  double zone_x0 = right ? kBodyWidth + kZoneGap : 0;
  Box body = body_box(body_x0);
  // A cluster mark or a second vowel needs the upper band, and so does the nasal dot over an i:
  // a full-height upright would run up to the dot and read as one long i, with the dot lost.
  bool upper_mark = p.cluster || p.vowels.size() == 2 || (p.nasal && p.vowels == "i");
  Box upper{zone_x0, kUpperBottom, zone_x0 + kZoneWidth, kTop};
  Box mark{zone_x0, kMarkBottom, zone_x0 + kZoneWidth, upper_mark ? kShortMarkTop : kMarkTop};

  if (p.nasal) {
    if (!has_zone) {
      // Without a zone (the lower-case pieces) the dot stands beside the body's top on the side
      // where the vowel will follow.
      double off = kZoneGap + kNasalRing;
      double x = right ? body.x1 + off : body.x0 - off;
      strokes.push_back(nasal_dot({x, kNasalY}));
    } else if (p.vowels.size() == 2) {
      // The upper band holds the second vowel, so the dot moves to the far side of the body.
      double off = kZoneGap + kNasalRing;
      double x = right ? body.x0 - off : body.x1 + off;
      strokes.push_back(nasal_dot({x, kNasalY}));
    } else {
      double x = right ? upper.x0 + kNasalInset : upper.x1 - kNasalInset;
      strokes.push_back(nasal_dot({x, kNasalY}));
    }
  }
  append(strokes, consonant_body(p.consonant, body));
  if (p.cluster)
    append(strokes, cluster_mark(p.cluster, upper));
  if (has_zone)
    append(strokes, vowel_mark(p.vowels[0], mark, right ? Beside::right : Beside::left));
  if (p.vowels.size() == 2)
    append(strokes, vowel_mark(p.vowels[1], upper, right ? Beside::right : Beside::left));

  if (coda) {
    // The coda bar sits under the block; the block is pressed down from the top to make room,
    // keeping its width so that a syllable and its coda form take the same advance.
    double k = (kTop - kCodaBlockBottom) / (kTop - kBottom);
    for (Stroke &s : strokes)
      for (Point &pt : s.points)
        pt.y = kTop - (kTop - pt.y) * k;
    strokes.push_back(line({{body.x0, kCodaY}, {body.x1, kCodaY}}));
  }
  return fit_advance(std::move(strokes));
}

// A zone-wide piece (the vowel keys and bare marks of the Group table): drawn where the zone of a
// syllable would be, so that a consonant piece and a zone piece set side by side read as one
// syllable. Its ink comes as near the side that joins the consonant piece as the advance allows
// (one unit), so that the two also stay close enough for the recogniser to group them; the far
// side keeps the usual bearing.
Drawing zone_piece(std::vector<Stroke> strokes, bool right) {
  const Box b = bounds(strokes);
  const double join = 1 + kRadius, apart = kBearing + kRadius;
  translate(strokes, (right ? join : apart) - b.x0, 0);
  return {std::move(strokes), static_cast<int>(std::lround(join + b.width() + apart))};
}

// A consonant piece meets its zone piece with one unit of bearing on that side instead of the
// usual one, as the zone piece does, so that the pair stays as close as a syllable's own parts.
Drawing joining_zone(Drawing d, bool right) {
  const double saved = kBearing - 1;
  if (!right)
    translate(d.strokes, -saved, 0);
  d.advance -= static_cast<int>(saved);
  return d;
}

// --- numerals and punctuation -----------------------------------------------------------------

std::vector<Stroke> ticked_stem(double x, int ticks) {
  std::vector<Stroke> s{line({{x, kNumeralTop}, {x, kNumeralBottom}})};
  double mid = (kNumeralBottom + kNumeralTop) / 2;
  for (int k = 0; k < ticks; ++k) {
    double y = mid + (k - (ticks - 1) / 2.0) * kTickStep;
    s.push_back(line({{x - kTickWidth / 2, y}, {x + kTickWidth / 2, y}}));
  }
  return s;
}

std::vector<Stroke> small_five() {
  const double w = kNumeralWidth, b = kNumeralBottom, t = kNumeralTop, m = (b + t) / 2;
  return {line({{w, t}, {0, t}, {0, m}, {w, m}, {w, b}, {0, b}})};
}

std::vector<Stroke> numeral(int digit) {
  if (digit == 0)
    return {ellipse({kNumeralWidth / 2, (kNumeralBottom + kNumeralTop) / 2}, kNumeralWidth / 2,
                    (kNumeralTop - kNumeralBottom) / 2)};
  if (digit < 5)
    return ticked_stem(0, digit);
  std::vector<Stroke> s = small_five();
  if (digit > 5)
    append(s, ticked_stem(kNumeralWidth + kPenWidth + kClear + kTickWidth / 2, digit - 5));
  return s;
}

std::vector<Stroke> punctuation(char key) {
  const double b = kNumeralBottom;
  switch (key) {
  case ',':
    return {line({{160, b + 260}, {0, b - 140}})};
  case '!':
    return {line({{0, kNumeralTop}, {0, b + 420}}), dot({0, b})};
  case '?': {
    Stroke hook;
    const double r = 260, cy = kNumeralTop - r;
    for (int i = 0; i <= 14; ++i) {
      double t = std::numbers::pi * (1 - 1.5 * i / 14.0);
      hook.points.push_back({r + r * std::cos(t), cy + r * std::sin(t)});
    }
    hook.points.push_back({r, b + 420});
    return {hook, dot({r, b})};
  }
  case ';':
    return {dot({80, 640}), line({{160, b + 260}, {0, b - 140}})};
  case ':':
    return {dot({0, 640}), dot({0, b + 60})};
  default:
    return {};
  }
}

// --- the ASCII pieces -------------------------------------------------------------------------

bool is_vowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

std::optional<Drawing> ascii_piece(char c) {
  if (c == ' ')
    return Drawing{{}, static_cast<int>(kSpaceAdvance)};
  if (c == '.')
    return fit_advance({dot({0, kPenWidth / 2 + 20})});
  if (c == ':')
    return fit_advance({dot({0, 700}), dot({0, kPenWidth / 2 + 20})});
  if (c >= 'A' && c <= 'Z' && c != 'H') {
    char lower = static_cast<char>(c - 'A' + 'a');
    if (is_vowel(lower))
      return fit_advance(lone_vowel(lower));
    return joining_zone(syllable({c, false, 0, ""}, false), zone_on_right(c));
  }
  if (c >= 'a' && c <= 'z' && c != 'h') {
    if (is_vowel(c))
      return fit_advance(lone_vowel(c));
    const char upper = static_cast<char>(c - 'a' + 'A');
    return joining_zone(syllable({upper, true, 0, ""}, false), zone_on_right(upper));
  }
  for (const Group &group : group_table()) {
    bool right = group.order == Order::CV;
    Box zone{0, kMarkBottom, kZoneWidth, kMarkTop};
    for (size_t i = 0; i < group.vk.size(); ++i)
      if (group.vk[i] == c) {
        char vowel = static_cast<char>(kVowelOrder[i] - 'A' + 'a');
        return zone_piece(vowel_mark(vowel, zone, right ? Beside::right : Beside::left), right);
      }
    if (group.nv == c) {
      // The bare key: a short tick resting at the foot of the zone.
      double w = 0.6 * kZoneWidth, x0 = (kZoneWidth - w) / 2;
      return zone_piece({line({{x0, kBottom}, {x0 + w, kBottom}})}, right);
    }
  }
  return std::nullopt;
}

} // namespace

std::vector<char32_t> font_code_points() {
  std::vector<char32_t> cps;
  const std::string_view ascii_gaps = "\"',/;<>?[\\]`{|}~Hh";
  for (char32_t c = 0x20; c < 0x7F; ++c)
    if (ascii_gaps.find(static_cast<char>(c)) == std::string_view::npos)
      cps.push_back(c);
  for (char32_t c = kNumeralBase; c <= kNumeralBase + 14; ++c)
    cps.push_back(c);
  cps.push_back(kNasalMark);
  for (char32_t c = kSyllableBase; c <= kSyllableLast; ++c)
    cps.push_back(c);
  for (char32_t c = kCodaBase; c <= kCodaLast; ++c)
    cps.push_back(c);
  return cps;
}

std::optional<Drawing> draw_code_point(char32_t cp) {
  if (cp < 0x80)
    return ascii_piece(static_cast<char>(cp));
  if (cp >= kNumeralBase && cp < kNumeralBase + 10)
    return fit_advance(numeral(static_cast<int>(cp - kNumeralBase)));
  if (cp >= kNumeralBase + 10 && cp < kNumeralBase + 15)
    return fit_advance(punctuation(",!?;:"[cp - kNumeralBase - 10]));
  if (cp == kNasalMark) {
    // A zero-advance mark: the dot hangs over the end of the glyph before it.
    return Drawing{{nasal_dot({-(kBearing + kRadius + kNasalRing), kNasalY})}, 0};
  }
  std::optional<std::string> spelling = spelling_of(cp);
  if (!spelling)
    return std::nullopt;
  std::optional<SyllableParts> parts = parse_spelling(*spelling);
  if (!parts)
    return std::nullopt;
  return syllable(*parts, cp >= kCodaBase);
}

Drawing draw_notdef() {
  return fit_advance(
      {Stroke{{{0, 0}, {0, kNumeralTop}, {kNumeralWidth, kNumeralTop}, {kNumeralWidth, 0}}, true}});
}

Drawing draw_text(std::u16string_view glyph_text) {
  Drawing out;
  for (char16_t unit : glyph_text) {
    std::optional<Drawing> d = draw_code_point(unit);
    if (!d)
      d = draw_notdef();
    translate(d->strokes, out.advance, 0);
    append(out.strokes, std::move(d->strokes));
    out.advance += d->advance;
  }
  return out;
}

} // namespace tulondo::fontgen
