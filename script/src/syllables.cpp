/*
 * Maps Latin spellings of syllables to private-use code points, finds the group, tempo and hue of
 * a code point, and composes one syllable from a consonant, a vowel and a nasal flag. The data is
 * built in stages on first use: tables() numbers the spellings, positions() looks spellings up
 * there to place code points in groups, and spelling_index() copies the index and adds hues. A
 * stage may call only the stages before it, because re-entering a function-local static during its
 * own initialisation is undefined behaviour. Nothing changes once built, so the table accessors
 * hand out views of static data.
 */
#include "tulondo/syllables.hpp"
#include "spelling_index.hpp"

#include <algorithm>
#include <vector>

namespace tulondo {

namespace {

// The canonical spellings in code point order: one-letter spellings alphabetically, then the
// longer ones in plain character order. Aliases, the coda table and the group positions are
// derived from this list by rule.
constexpr std::u16string_view kCanonical[kCanonicalCount] = {
    u"a",     u"b",     u"d",     u"e",     u"f",     u"g",     u"i",     u"j",     u"k",
    u"l",     u"m",     u"n",     u"o",     u"p",     u"r",     u"s",     u"t",     u"u",
    u"v",     u"w",     u"y",     u"z",     u"ba",    u"be",    u"bi",    u"bia",   u"bie",
    u"bii",   u"bio",   u"biu",   u"bla",   u"ble",   u"bli",   u"blo",   u"blu",   u"bo",
    u"bra",   u"bre",   u"bri",   u"bro",   u"bru",   u"bu",    u"bua",   u"bue",   u"bui",
    u"buo",   u"buu",   u"da",    u"de",    u"di",    u"dia",   u"die",   u"dii",   u"dio",
    u"dja",   u"dje",   u"dji",   u"djia",  u"djie",  u"djii",  u"djio",  u"djiu",  u"djo",
    u"dju",   u"djua",  u"djue",  u"djui",  u"djuo",  u"djuu",  u"dla",   u"dle",   u"dli",
    u"dlo",   u"dlu",   u"do",    u"dra",   u"dre",   u"dri",   u"dro",   u"dru",   u"du",
    u"dua",   u"due",   u"dui",   u"duo",   u"duu",   u"fa",    u"fe",    u"fi",    u"fia",
    u"fie",   u"fii",   u"fio",   u"fiu",   u"fla",   u"fle",   u"fli",   u"flo",   u"flu",
    u"fo",    u"fra",   u"fre",   u"fri",   u"fro",   u"fru",   u"fu",    u"fua",   u"fue",
    u"fui",   u"fuo",   u"fuu",   u"ga",    u"ge",    u"gi",    u"gia",   u"gie",   u"gii",
    u"gio",   u"giu",   u"gla",   u"gle",   u"gli",   u"glo",   u"glu",   u"go",    u"gra",
    u"gre",   u"gri",   u"gro",   u"gru",   u"gu",    u"gua",   u"gue",   u"gui",   u"guo",
    u"guu",   u"ha",    u"he",    u"hi",    u"ho",    u"hu",    u"ja",    u"je",    u"ji",
    u"jia",   u"jie",   u"jii",   u"jio",   u"jiu",   u"jo",    u"ju",    u"jua",   u"jue",
    u"jui",   u"juo",   u"juu",   u"ka",    u"ke",    u"ki",    u"kia",   u"kie",   u"kii",
    u"kio",   u"kiu",   u"kla",   u"kle",   u"kli",   u"klo",   u"klu",   u"ko",    u"kra",
    u"kre",   u"kri",   u"kro",   u"kru",   u"ku",    u"kua",   u"kue",   u"kuo",   u"kuu",
    u"la",    u"le",    u"li",    u"lia",   u"lie",   u"lii",   u"lio",   u"liu",   u"lo",
    u"lu",    u"lua",   u"lue",   u"lui",   u"luo",   u"luu",   u"ma",    u"mba",   u"mbe",
    u"mbi",   u"mbo",   u"mbu",   u"me",    u"mfa",   u"mfe",   u"mfi",   u"mfo",   u"mfu",
    u"mi",    u"mia",   u"mie",   u"mii",   u"mio",   u"miu",   u"mo",    u"mpa",   u"mpe",
    u"mpi",   u"mpo",   u"mpu",   u"mu",    u"mua",   u"mue",   u"mui",   u"muo",   u"muu",
    u"mva",   u"mve",   u"mvi",   u"mvo",   u"mvu",   u"na",    u"nda",   u"nde",   u"ndi",
    u"ndja",  u"ndje",  u"ndji",  u"ndjo",  u"ndju",  u"ndo",   u"ndu",   u"ne",    u"nga",
    u"nge",   u"ngi",   u"ngo",   u"ngu",   u"ni",    u"nia",   u"nie",   u"nii",   u"nio",
    u"niu",   u"nja",   u"nje",   u"nji",   u"njo",   u"nju",   u"nka",   u"nke",   u"nki",
    u"nko",   u"nku",   u"no",    u"nsa",   u"nse",   u"nsha",  u"nshe",  u"nshi",  u"nsho",
    u"nshu",  u"nshua", u"nshue", u"nshui", u"nshuo", u"nsi",   u"nso",   u"nsu",   u"nta",
    u"nte",   u"nti",   u"nto",   u"ntsha", u"ntshe", u"ntshi", u"ntsho", u"ntshu", u"ntu",
    u"nu",    u"nua",   u"nue",   u"nui",   u"nuo",   u"nuu",   u"nza",   u"nze",   u"nzi",
    u"nzo",   u"nzu",   u"pa",    u"pe",    u"pi",    u"pia",   u"pie",   u"pii",   u"pio",
    u"piu",   u"pla",   u"ple",   u"pli",   u"plo",   u"plu",   u"po",    u"pra",   u"pre",
    u"pri",   u"pro",   u"pru",   u"pu",    u"pua",   u"pue",   u"pui",   u"puo",   u"puu",
    u"ra",    u"re",    u"ri",    u"ria",   u"rie",   u"rii",   u"rio",   u"riu",   u"ro",
    u"ru",    u"rua",   u"rue",   u"rui",   u"ruo",   u"ruu",   u"sa",    u"se",    u"sha",
    u"she",   u"shi",   u"shia",  u"shie",  u"shii",  u"shio",  u"shiu",  u"sho",   u"shu",
    u"shua",  u"shue",  u"shui",  u"shuo",  u"shuu",  u"si",    u"sia",   u"sie",   u"sii",
    u"sio",   u"siu",   u"so",    u"su",    u"sua",   u"sue",   u"sui",   u"suo",   u"suu",
    u"ta",    u"te",    u"ti",    u"tia",   u"tie",   u"tii",   u"tio",   u"tiu",   u"to",
    u"tra",   u"tre",   u"tri",   u"tro",   u"tru",   u"tsha",  u"tshe",  u"tshi",  u"tshia",
    u"tshie", u"tshii", u"tshio", u"tshiu", u"tsho",  u"tshu",  u"tshua", u"tshue", u"tshui",
    u"tshuo", u"tshuu", u"tu",    u"tua",   u"tue",   u"tui",   u"tuo",   u"tuu",   u"va",
    u"ve",    u"vi",    u"via",   u"vie",   u"vii",   u"vio",   u"viu",   u"vo",    u"vra",
    u"vre",   u"vri",   u"vro",   u"vru",   u"vu",    u"vua",   u"vue",   u"vui",   u"vuo",
    u"vuu",   u"wa",    u"we",    u"wi",    u"wo",    u"wu",    u"ya",    u"ye",    u"yi",
    u"yia",   u"yie",   u"yii",   u"yio",   u"yiu",   u"yo",    u"yu",    u"yua",   u"yue",
    u"yuu",   u"za",    u"ze",    u"zi",    u"zo",    u"zra",   u"zre",   u"zri",   u"zro",
    u"zru",   u"zu",    u"zua",   u"zue",   u"zui",   u"zuo",   u"zuu",
};

// The `sh` of these onsets may also be written `ch` or `x`.
constexpr std::u16string_view kShOnsets[] = {u"ntsh", u"nsh", u"tsh", u"sh"};

// Aliases that stand after the last canonical spelling, in this order: alias, canonical.
constexpr std::pair<std::u16string_view, std::u16string_view> kTrailingAliases[] = {
    {u"qua", u"ka"}, {u"ça", u"sa"},  {u"ssa", u"sa"}, {u"que", u"ke"}, {u"çe", u"se"},
    {u"sse", u"se"}, {u"qui", u"ki"}, {u"çi", u"si"},  {u"ssi", u"si"}, {u"quo", u"ko"},
    {u"ço", u"so"},  {u"sso", u"so"}, {u"quu", u"ku"}, {u"çu", u"su"},  {u"ssu", u"su"},
    {u"ca", u"ka"},  {u"co", u"ko"},  {u"cu", u"ku"},  {u"ce", u"se"},  {u"ci", u"si"},
};

// The alias entries view characters held by the strings in alias_storage, so a copy of this struct
// would still point into the original. Moving it keeps the vector's buffer, and with it the views.
struct Tables {
  // Storage for derived alias spellings; the views in the tables point into it.
  std::vector<std::u16string> alias_storage;
  std::vector<SpellingEntry> syllables;
  // Holds the spellings of two letters or more and their `sh` aliases. One-letter spellings and
  // kTrailingAliases have no entry here.
  std::vector<SpellingEntry> codas;
  SpellingIndex index;
};

// The two aliases of a spelling whose onset contains `sh` (none for other spellings).
std::vector<std::u16string> sh_aliases(std::u16string_view spelling) {
  // No onset in the list is a prefix of another, so at most one matches and their order does not
  // matter.
  for (auto onset : kShOnsets) {
    if (spelling.substr(0, onset.size()) == onset) {
      // Every onset ends in `sh`, so the two letters to replace start at its size less 2. For
      // "ntsha" that is 2: head "nt" and tail "a" give "ntcha" and "ntxa".
      std::size_t at = onset.size() - 2;
      std::u16string head(spelling.substr(0, at)), tail(spelling.substr(at + 2));
      return {head + u"ch" + tail, head + u"x" + tail};
    }
  }
  return {};
}

const Tables &tables() {
  static const Tables t = [] {
    Tables t;
    // 44 canonical spellings begin with one of the onsets (15 `sh`, 15 `tsh`, 9 `nsh`, 5 `ntsh`),
    // with two aliases each.
    t.alias_storage.reserve(2 * 44);
    // All aliases are stored before the first view of one is taken. Growing the vector later would
    // move the strings, and a short string may keep its characters inside the string object
    // itself, which would leave the views dangling.
    for (int i = 0; i < kCanonicalCount; ++i) {
      for (auto &alias : sh_aliases(kCanonical[i]))
        t.alias_storage.push_back(std::move(alias));
    }
    std::size_t next_alias = 0;
    // Goes through the spellings in the same order as the loop above, so next_alias meets each
    // spelling's aliases without a search. A spelling's place in kCanonical is its code point:
    // "ba", at index 22, gets U+E416. Inserting a spelling therefore renumbers all those after it.
    for (int i = 0; i < kCanonicalCount; ++i) {
      char32_t cp = kSyllableBase + i;
      t.syllables.push_back({kCanonical[i], cp, true});
      // Codas are numbered from the first spelling longer than one letter, hence the subtraction
      // of kOneLetterCount below.
      bool multi = i >= kOneLetterCount;
      if (multi)
        t.codas.push_back({kCanonical[i], kCodaBase + (i - kOneLetterCount), true});
      std::size_t count = sh_aliases(kCanonical[i]).size();
      for (std::size_t k = 0; k < count; ++k) {
        std::u16string_view alias = t.alias_storage[next_alias++];
        t.syllables.push_back({alias, cp, false});
        if (multi)
          t.codas.push_back({alias, kCodaBase + (i - kOneLetterCount), false});
      }
    }
    for (auto [alias, canonical] : kTrailingAliases) {
      // The canonical spelling must be in kCanonical: a missing one would yield the end iterator
      // and so the code point just past the last syllable. These aliases get a syllable but no
      // coda, so "qua" shares the syllable glyph of "ka" and has no nasal form of it.
      auto it = std::find(std::begin(kCanonical), std::end(kCanonical), canonical);
      t.syllables.push_back(
          {alias, kSyllableBase + static_cast<char32_t>(it - std::begin(kCanonical)), false});
    }
    for (const auto &e : t.syllables)
      t.index.add_syllable(e.spelling, e.cp);
    for (const auto &e : t.codas)
      t.index.add_coda(e.spelling, e.cp);
    return t;
  }();
  return t;
}

// Keys must be ASCII, because the transliterator uses them as indices into arrays of 128 entries.
// The full stop maps to itself, not to a private-use character.
constexpr NumeralEntry kNumerals[] = {
    {u'0', 0xE030}, {u'1', 0xE031}, {u'2', 0xE032}, {u'3', 0xE033}, {u'4', 0xE034}, {u'5', 0xE035},
    {u'6', 0xE036}, {u'7', 0xE037}, {u'8', 0xE038}, {u'9', 0xE039}, {u',', 0xE03A}, {u'!', 0xE03B},
    {u'?', 0xE03C}, {u';', 0xE03D}, {u':', 0xE03E}, {u'.', 0x2E},
};

// clang-format off
constexpr Group kGroups[4] = {
    //  n         fam           cons                       vk                         order      nv   hue
    {"Nkenge", "Pakundungu", {'D', 'M', 'V', 'R', 'C'}, {'6', '7', '8', '9', '0'}, Order::VC, '-', 42},
    {"Nkandu", "Pakundungu", {'B', 'K', 'N', 'W', 'X'}, {'!', '@', '#', '$', '%'}, Order::CV, '+', 68},
    {"Nsona",  "Pelekete",   {'G', 'P', 'T', 'Y', 'J'}, {'1', '2', '3', '4', '5'}, Order::CV, '=', 232},
    {"Konzo",  "Pelekete",   {'F', 'L', 'S', 'Z', 'Q'}, {'^', '&', '*', '(', ')'}, Order::VC, '_', 190},
};
// clang-format on

constexpr Family kFamilies[2] = {{"Pakundungu", 42}, {"Pelekete", 232}};

constexpr std::string_view kTempoLabels[5] = {"1º · 0°", "2º · 45°", "3º · 90°", "4º · 135°",
                                              "Nzanza"};

// Consonants not listed take a plain `n` in nasal_form. The forms of "ch" and "tch" are written
// with `sh`, as in the canonical spellings.
constexpr std::pair<std::string_view, std::string_view> kNasalForms[] = {
    {"b", "mb"}, {"p", "mp"},   {"f", "mf"},   {"v", "mv"},     {"d", "nd"},
    {"g", "ng"}, {"k", "nk"},   {"s", "ns"},   {"t", "nt"},     {"z", "nz"},
    {"j", "nj"}, {"dj", "ndj"}, {"ch", "nsh"}, {"tch", "ntsh"},
};

// Group positions for the private-use range U+E400–U+E7B2, indexed from U+E400:
// 0 = no group, else 1 + g * 5 + tempo.
struct PositionTable {
  // Spans syllables and codas alike, so one subtraction finds either. The largest value is 1 + 3 *
  // 5 + 4 = 20, well within a byte.
  std::array<std::uint8_t, kCodaLast - kSyllableBase + 1> slot{};
  std::vector<char32_t> grouped;
};

// Works from spellings to code points: for each consonant of each group it looks up the plain and
// the nasal onset with every ending and marks what exists. 'P' is at index 1 of group 2, so "pa",
// its coda and "mpa" all get 1 + 2 * 5 + 1 = 12.
const PositionTable &positions() {
  static const PositionTable p = [] {
    PositionTable p;
    // Only a bare onset or an onset with a single vowel is placed. Spellings such as "bia" or
    // "bla" are never looked up and keep 0, no group.
    constexpr std::u16string_view endings[] = {u"i", u"u", u"e", u"o", u"a", u""};
    for (int g = 0; g < 4; ++g) {
      for (int tempo = 0; tempo < 5; ++tempo) {
        std::string base = consonant_spelling(kGroups[g].cons[tempo]);
        for (const std::string &onset : {base, nasal_form(base)}) {
          std::u16string u16onset = ascii_to_utf16(onset);
          for (auto ending : endings) {
            std::u16string key = u16onset + std::u16string(ending);
            for (auto cp : {syllable_cp(key), coda_cp(key)}) {
              if (cp)
                p.slot[*cp - kSyllableBase] = static_cast<std::uint8_t>(1 + g * 5 + tempo);
            }
          }
        }
      }
    }
    // Collecting from the slots rather than while marking them gives ascending code points without
    // duplicates.
    for (std::size_t i = 0; i < p.slot.size(); ++i) {
      if (p.slot[i])
        p.grouped.push_back(kSyllableBase + static_cast<char32_t>(i));
    }
    return p;
  }();
  return p;
}

} // namespace

const SpellingIndex &spelling_index() {
  // The tokeniser reads hues straight from the index; they need the group positions, which in
  // turn need the plain tables, so this copy is completed after both exist.
  static const SpellingIndex index = [] {
    SpellingIndex copy = tables().index;
    copy.for_each_slot([](SpellingSlot &s) {
      // A code point of 0 means that the spelling has no such glyph. A glyph outside the groups
      // gets hue -1, which the tokens carry on as their "no hue" value.
      if (s.syllable)
        s.syllable_hue = static_cast<std::int16_t>(hue_of(s.syllable).value_or(-1));
      if (s.coda)
        s.coda_hue = static_cast<std::int16_t>(hue_of(s.coda).value_or(-1));
    });
    return copy;
  }();
  return index;
}

std::span<const std::u16string_view> canonical_spellings() {
  return kCanonical;
}
std::span<const SpellingEntry> syllable_table() {
  return tables().syllables;
}
std::span<const SpellingEntry> nasal_coda_table() {
  return tables().codas;
}

// Must use the plain index of tables(): positions() calls this while spelling_index() may still be
// filling in hues, and going through the latter would re-enter its initialisation.
std::optional<char32_t> syllable_cp(std::u16string_view spelling) {
  const auto *e = tables().index.find(spelling);
  return e && e->syllable ? std::optional<char32_t>(e->syllable) : std::nullopt;
}

// Empty for one-letter spellings and the trailing aliases even when syllable_cp finds them: "ka"
// has a coda, "qua" and "k" have none.
std::optional<char32_t> coda_cp(std::u16string_view spelling) {
  const auto *e = tables().index.find(spelling);
  return e && e->coda ? std::optional<char32_t>(e->coda) : std::nullopt;
}

std::span<const NumeralEntry> numeral_table() {
  return kNumerals;
}

std::optional<char32_t> numeral_cp(char16_t key) {
  for (const auto &n : kNumerals) {
    if (n.key == key)
      return n.cp;
  }
  return std::nullopt;
}

std::span<const Group, 4> group_table() {
  return kGroups;
}
std::span<const Family, 2> family_table() {
  return kFamilies;
}
std::span<const std::string_view, 5> tempo_labels() {
  return kTempoLabels;
}

// Compares with upper-case letters only. Of the capitals, the vowels and 'H' belong to no group.
std::optional<int> group_of_consonant(char consonant) {
  for (int g = 0; g < 4; ++g) {
    for (char c : kGroups[g].cons) {
      if (c == consonant)
        return g;
    }
  }
  return std::nullopt;
}

// Three keys stand for sounds written with several letters: 'C' gives "dj", 'Q' "tch" and 'X'
// "ch". Other capitals are lower-cased, and anything else comes back as it is.
std::string consonant_spelling(char consonant) {
  switch (consonant) {
  case 'C':
    return "dj";
  case 'Q':
    return "tch";
  case 'X':
    return "ch";
  case 'J':
    return "j";
  default:
    if (consonant >= 'A' && consonant <= 'Z')
      return std::string(1, static_cast<char>(consonant + 32));
    return std::string(1, consonant);
  }
}

// Answers only from the table, so a caller can tell a listed form from the fallback that
// nasal_form makes: "p" gives "mp", while "l" gives nothing here and "nl" there.
std::optional<std::string_view> nasal_form_entry(std::string_view spelling) {
  for (auto [plain, nasal] : kNasalForms) {
    if (plain == spelling)
      return nasal;
  }
  return std::nullopt;
}

std::string nasal_form(std::string_view spelling) {
  if (auto entry = nasal_form_entry(spelling))
    return std::string(*entry);
  std::string out(1, 'n');
  out.append(spelling);
  return out;
}

// True for 'K', since "k" is a syllable by itself. False for 'C', 'Q', 'X' and 'H', whose
// spellings need a vowel.
bool has_bare_syllable(char consonant) {
  return syllable_cp(ascii_to_utf16(consonant_spelling(consonant))).has_value();
}

std::optional<GroupPosition> group_position(char32_t cp) {
  // This check must come before the lookup, because the slot array covers just this range.
  if (cp < kSyllableBase || cp > kCodaLast)
    return std::nullopt;
  std::uint8_t s = positions().slot[cp - kSyllableBase];
  if (!s)
    return std::nullopt;
  // Undoes the packing of positions(): 12 gives group 11 / 5 = 2 and tempo 11 % 5 = 1.
  return GroupPosition{(s - 1) / 5, (s - 1) % 5};
}

std::optional<int> hue_of(char32_t cp) {
  auto pos = group_position(cp);
  return pos ? std::optional<int>(kGroups[pos->g].hue) : std::nullopt;
}

std::span<const char32_t> grouped_code_points() {
  return positions().grouped;
}

// Tries ever simpler spellings until one has a glyph, then falls back to a pair of key characters.
// The Latin text stays what was asked for even if the glyph is simpler: nasal 'R' with 'I' finds
// neither "nri" nor "nr", so it draws "ri" but reports "nri".
ComposedSyllable compose_syllable(char consonant, Vowel vowel, bool nasal) {
  auto group = group_of_consonant(consonant);
  // The default of 42 serves consonants outside the groups that still find a glyph, such as 'H'
  // with 'A'. With no glyph, such a consonant is returned without a hue.
  std::optional<int> hue = group ? kGroups[*group].hue : 42;
  std::string base = consonant_spelling(consonant);
  std::string onset = nasal ? nasal_form(base) : base;
  std::string vowel_part;
  // Adding 32 lower-cases the vowel, so it must be passed as a capital.
  if (vowel)
    vowel_part = std::string(1, static_cast<char>(*vowel + 32));
  std::string latin = onset + vowel_part;

  std::optional<char32_t> cp = syllable_cp(ascii_to_utf16(latin));
  if (!cp)
    cp = syllable_cp(ascii_to_utf16(onset));
  // Without the nasal, base and onset are equal and these two lookups would only repeat the ones
  // above.
  if (!cp && nasal)
    cp = syllable_cp(ascii_to_utf16(base + vowel_part));
  if (!cp && nasal)
    cp = syllable_cp(ascii_to_utf16(base));
  if (cp) {
    std::u16string g;
    append_code_point(g, *cp);
    return {g, latin, hue};
  }
  // Reached, for example, by 'H' without a vowel: it is shown as the letter itself, having no
  // group to supply keys.
  if (!group) {
    std::string lower = consonant_spelling(consonant);
    return {std::u16string(1, static_cast<char16_t>(consonant)), lower, std::nullopt};
  }
  const Group &gr = kGroups[*group];
  // The nasal is shown by the lower-case letter of the consonant's key.
  char ckey = nasal ? static_cast<char>(consonant + 32) : consonant;
  char vkey = gr.nv;
  if (vowel) {
    // `vk` is ordered as kVowelOrder. An unknown vowel takes `nv`, the key for no vowel.
    auto at = kVowelOrder.find(*vowel);
    vkey = at == std::string_view::npos ? gr.nv : gr.vk[at];
  }
  std::u16string g;
  // The group decides which key comes first. Without a vowel, 'X' gives "X+" in a CV group and 'C'
  // gives "-C" in a VC group; a nasal 'X' gives "x+".
  if (gr.order == Order::CV) {
    g = {static_cast<char16_t>(ckey), static_cast<char16_t>(vkey)};
  } else {
    g = {static_cast<char16_t>(vkey), static_cast<char16_t>(ckey)};
  }
  return {g, latin, hue};
}

} // namespace tulondo
