/*
 * Finds quoted keys by substring search and reads or rewrites the integer after them, with
 * positions that count from 1 and 0 for not found. A counting test picks the line, Gather joins a
 * block where one is needed, and Extract parses what RemainderAfter leaves. A failed step throws
 * Raise, which Run turns into an Outcome. The writers put the new number in with Splice, and
 * HasKey passes over the lines that StackExperienceLines marks.
 */
#include "tests/reference/reference_rules.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/text_ops.h"

namespace quilvex::reference {
namespace {

using Text = std::string_view;
using Index = std::int64_t;

constexpr Text kType = "\"type\"";
constexpr Text kVal = "\"val\"";
constexpr Text kMax = "\"max\"";
constexpr Text kMin = "\"min\"";

// Unwinds to the reader that was called, which records the line.
struct Raise {
  Outcome::Kind kind;
};

Index Len(Text t) { return static_cast<Index>(t.size()); }

// A position outside 1 to Len raises a range error, so asking for the last byte of an empty text,
// position 0, raises too.
char Byte(Text t, Index p) {
  if (p < 1 || p > Len(t)) throw Raise{Outcome::kRangeError};
  return t[static_cast<std::size_t>(p - 1)];
}

std::int32_t ToInt(Text t) {
  std::int32_t value = 0;
  if (TryStrToInt(t, value) != IntParse::kOk) throw Raise{Outcome::kConversionError};
  return value;
}

Text RemainderAfter(Text t, Text needle) {
  const Index p = static_cast<Index>(Pos(needle, t));
  return SubStr(t, p + Len(needle), Len(t) - p);
}

bool CountsInBlock(Text block, Text key) {
  const std::size_t a = Pos(key, block);
  const std::size_t b = Pos("\\", block);
  return a != 0 && (b == 0 || b > a);
}

// The key must start before the first backslash and the first //. In "a" : 1, // "b" the key "a"
// counts and "b" does not.
bool CountsOnLine(Text line, Text key) {
  const std::size_t a = Pos(key, line);
  const std::size_t comment = Pos("//", line);
  return CountsInBlock(line, key) && (comment == 0 || comment > a);
}

bool IsComment(Text line) {
  const Text t = Trim(line);
  return SubStr(t, 1, 2) == "//";
}

// The value-extraction rule, step by step.
std::optional<std::int32_t> Extract(Text r, bool preCut) {
  // Takes off the block's own closing brace: of : 5}} one brace goes here and the other below.
  if (preCut && Byte(r, Len(r)) == '}') r = SubStr(r, 1, Len(r) - 1);
  r = Trim(r);
  if (Byte(r, 1) != ':') return std::nullopt;
  const Index c = static_cast<Index>(Pos(",", r));
  // For : 12}, "x" the comma is at 6, so v is the 4 bytes " 12}" and the result 12. Without a
  // comma c is 0 and the whole rest is taken.
  Text v = SubStr(r, 2, c - 2 > 0 ? c - 2 : Len(r));
  if (Byte(v, Len(v)) == '}') v = SubStr(v, 1, Len(v) - 1);
  return ToInt(Trim(v));
}

std::optional<std::string> Gather(const CreatureText& text, std::size_t first) {
  std::string block;
  for (std::size_t j = first; j < LineCount(text); ++j) {
    const Text line = LineAt(text, j);
    // A brace in a whole-line comment must not end the block. A comment that follows other text on
    // its line is joined with it.
    if (j != first && IsComment(line)) continue;
    block += Trim(line);
    if (Pos("}", line) != 0) return block;
  }
  return std::nullopt;
}

// Runs a reader body; a Raise becomes the outcome, naming line index + 1.
template <typename Body>
Outcome Run(Body body) {
  // The body must loop on index itself, since the error line comes from it. A bad number further
  // down a block is therefore reported for the key's line.
  std::size_t index = 0;
  try {
    return body(index);
  } catch (const Raise& raise) {
    return Outcome{raise.kind, -1, -1, -1, index + 1};
  }
}

// The value splice; a line with no colon after p (only with keys that are
// empty or hold a colon of their own) stays as it was.
std::string Splice(Text line, Index p, std::int32_t n) {
  Index c = 0;
  for (Index q = p + 1; q <= Len(line) && c == 0; ++q)
    if (Byte(line, q) == ':') c = q;
  if (c == 0) return std::string(line);
  Index m = 0;
  for (Index q = c + 1; q <= Len(line) && m == 0; ++q)
    if (Byte(line, q) == ',') m = q;
  // With n = 12, "max" : 9}, "x" has c = 7 and m = 11, so v is " 9}" and the line becomes "max" :
  // 12}, "x". Without a comma, what follows the colon is dropped except one closing brace.
  const Text v = SubStr(line, c + 1, m != 0 ? m - c - 1 : Len(line) - c);
  const Text vt = Trim(v);
  std::string result(SubStr(line, 1, c));
  result += " " + IntToStr(n);
  if (!vt.empty() && vt.back() == '}') result += "}";
  if (m != 0) result += SubStr(line, m, Len(line));
  return result;
}

bool IsExperienceBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool SlashesAt(Text line, Index q) {
  return q + 1 <= Len(line) && Byte(line, q) == '/' && Byte(line, q + 1) == '/';
}

// The line of the bracket that opens a block after the colon at (i, colon), with
// its position, or nothing when the first other byte is no bracket.
std::optional<std::pair<std::size_t, Index>> OpeningBracket(const CreatureText& text,
                                                           std::size_t i, Index colon) {
  // Blank rests and comments lead on to the next line. Each position is checked before Byte reads
  // it, because HasKey calls this outside Run, where a Raise would not be caught.
  Index q = colon + 1;
  for (std::size_t j = i; j < LineCount(text); ++j, q = 1) {
    const Text line = LineAt(text, j);
    while (q <= Len(line) && IsExperienceBlank(Byte(line, q))) ++q;
    if (q > Len(line) || SlashesAt(line, q)) continue;
    if (Byte(line, q) == '[' || Byte(line, q) == '{') return std::pair{j, q};
    return std::nullopt;
  }
  return std::nullopt;
}

// The line on which the brackets counted from the one at (j, q) come back to
// zero, or the last line.
std::size_t ClosingLine(const CreatureText& text, std::size_t j, Index q) {
  // The opening bracket at q is counted first, so depth is 1 before a closing one can match.
  // Brackets in strings and comments are skipped, and an unclosed string ends with its line. The
  // two bracket kinds share one count.
  int depth = 0;
  for (; j < LineCount(text); ++j, q = 1) {
    const Text line = LineAt(text, j);
    for (; q <= Len(line); ++q) {
      const char c = Byte(line, q);
      if (c == '"') {
        for (++q; q <= Len(line) && Byte(line, q) != '"'; ++q) {
          if (Byte(line, q) == '\\') ++q;
        }
      } else if (SlashesAt(line, q)) {
        break;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if ((c == ']' || c == '}') && --depth == 0) {
        return j;
      }
    }
  }
  return LineCount(text) - 1;
}

bool ColonAfter(Text line, Index p) {
  for (Index q = p + 1; q <= Len(line); ++q)
    if (Byte(line, q) == ':') return true;
  return false;
}

}  // namespace

std::vector<bool> StackExperienceLines(const CreatureText& text) {
  constexpr Text key = "\"stackExperience\"";
  std::vector<bool> inside(LineCount(text), false);
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    const Text line = LineAt(text, i);
    if (!CountsOnLine(line, key)) continue;
    const Text rest = Trim(RemainderAfter(line, key));
    if (rest.empty() || rest.front() != ':') continue;
    // For "stackExperience" : [ the line has 21 bytes and ": [" has 3, so the colon is at 21 - 3 +
    // 1 = 19.
    const Index colon = Len(line) - Len(TrimStart(RemainderAfter(line, key))) + 1;
    const auto bracket = OpeningBracket(text, i, colon);
    if (!bracket) continue;
    const std::size_t last = ClosingLine(text, bracket->first, bracket->second);
    for (std::size_t k = i; k <= last; ++k) inside[k] = true;
    // The search resumes after the closing line, so keys nested in the block start no block of
    // their own.
    i = last;
  }
  return inside;
}

// A counting line with something other than a colon after the key is passed over, but an error
// ends the search.
Outcome ReadKeyValue(const CreatureText& text, std::string_view key) {
  return Run([&](std::size_t& i) {
    for (i = 0; i < LineCount(text); ++i) {
      const Text line = LineAt(text, i);
      if (!CountsOnLine(line, key)) continue;
      if (const auto v = Extract(RemainderAfter(line, key), false))
        return Outcome{Outcome::kDone, *v};
    }
    return Outcome{};
  });
}

bool HasKey(const CreatureText& text, std::string_view key) {
  const std::vector<bool> stackExperience = StackExperienceLines(text);
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    const Text line = LineAt(text, i);
    const std::size_t a = Pos(key, line);
    const std::size_t t = Pos(kType, line);
    // The key must follow the first "type" on its line. Where there is none, t is 0 and any
    // position passes.
    if (CountsOnLine(line, key) && a > t && !stackExperience[i]) return true;
  }
  return false;
}

Outcome ReadBlockVal(const CreatureText& text, std::string_view key) {
  return Run([&](std::size_t& i) {
    for (i = 0; i < LineCount(text); ++i) {
      if (!CountsOnLine(LineAt(text, i), key)) continue;
      const auto block = Gather(text, i);
      // An unclosed block ends the search with -1, while a block without "val", or whose value is
      // -1, lets it go on.
      if (!block) return Outcome{};
      if (!CountsInBlock(*block, kVal)) continue;
      const auto v = Extract(RemainderAfter(*block, kVal), true);
      if (v && *v != -1) return Outcome{Outcome::kDone, *v};
    }
    return Outcome{};
  });
}

Outcome ReadMinMax(const CreatureText& text, std::string_view key) {
  return Run([&](std::size_t& i) {
    std::int32_t max = -1;
    std::int32_t min = -1;
    for (i = 0; i < LineCount(text); ++i) {
      if (!CountsOnLine(LineAt(text, i), key)) continue;
      const auto block = Gather(text, i);
      if (!block) break;
      if (CountsInBlock(*block, kMax)) {
        if (const auto v = Extract(RemainderAfter(*block, kMax), true)) max = *v;
      }
      // A block that leaves max at -1 ends the search. If just min is missing, max is kept and
      // later blocks are tried, so 9 and no min gives code -1 with max 9.
      if (max == -1) break;
      if (CountsInBlock(*block, kMin)) {
        if (const auto v = Extract(RemainderAfter(*block, kMin), false)) {
          min = *v;
          break;
        }
      }
    }
    return Outcome{Outcome::kDone, (max != -1 && min != -1) ? 0 : -1, max, min};
  });
}

Outcome WriteKeyValue(CreatureText& text, std::string_view key, std::int32_t value) {
  return Run([&](std::size_t& i) {
    for (i = 0; i < LineCount(text); ++i) {
      const Text line = LineAt(text, i);
      if (!CountsOnLine(line, key)) continue;
      // Extract is called for its checks: a bad old value raises before ReplaceLine, which leaves
      // the text unchanged.
      if (Extract(RemainderAfter(line, key), false)) {
        ReplaceLine(text, i, Splice(line, static_cast<Index>(Pos(key, line)), value));
        break;
      }
    }
    return Outcome{};
  });
}

void WriteMinMax(CreatureText& text, std::string_view key, std::int32_t min, std::int32_t max) {
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    if (!CountsOnLine(LineAt(text, i), key)) continue;
    for (const auto& [subkey, value] : {std::pair{kMax, max}, std::pair{kMin, min}}) {
      // The search starts at the key's line and is not bounded by the block's closing brace. Lines
      // are read anew for min, so it sees max already rewritten when both share a line.
      for (std::size_t j = i; j < LineCount(text); ++j) {
        const Text line = LineAt(text, j);
        const Index p = static_cast<Index>(Pos(subkey, line));
        if (CountsOnLine(line, subkey) && ColonAfter(line, p)) {
          ReplaceLine(text, j, Splice(line, p, value));
          break;
        }
      }
    }
  }
}

}  // namespace quilvex::reference
