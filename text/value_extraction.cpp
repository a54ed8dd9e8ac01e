#include "text/value_extraction.h"

#include <string>

#include "text/text_ops.h"

namespace quilvex {
namespace {

// The wording of every error of the extraction lives here. A key is named with
// its block, if it stands in one; the block's text runs over several lines, so
// only a key of the line itself has "its line".
std::string Subject(const ErrorPlace& place) {
  if (place.block.empty()) return place.key;
  return place.key + " in the block of " + place.block + " that begins on this line";
}

std::string Example(const ErrorPlace& place) { return "for example " + place.key + " : 3"; }

RangeError NothingFollows(const ErrorPlace& place) {
  const bool inBlock = !place.block.empty();
  return RangeError("nothing follows " + Subject(place) + (inBlock ? "" : " on its line") +
                        "; its colon and value must stand on the same line as " +
                        (inBlock ? place.key : "the key") + ", " + Example(place),
                    place);
}

RangeError NoValueAfterColon(const ErrorPlace& place) {
  return RangeError("no value follows the colon of " + Subject(place) +
                        "; the value must stand on the same line as its key, " + Example(place),
                    place);
}

// The value text in quotes; a JSON string ("FAERATTK.wav") brings its own.
std::string Quoted(std::string_view value) {
  const bool isString = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  return isString ? ShownInMessage(value) : "\"" + ShownInMessage(value) + "\"";
}

ConversionError OutsideRange(const ErrorPlace& place, std::string_view value) {
  return ConversionError("the value of " + Subject(place) + " reads " + Quoted(value) +
                             ", which is outside the whole numbers this tool reads "
                             "(-2147483648 to 2147483647)",
                         place);
}

ConversionError NotAWholeNumber(const ErrorPlace& place, std::string_view value) {
  return ConversionError("the value of " + Subject(place) + " must be a whole number, but it reads " +
                             Quoted(value),
                         place);
}

// The value of the usual layouts, read in one pass: after the colon blanks, a
// sign, one to nine digits (which always fit) and blanks, then a comma or the
// end, either perhaps after one brace (": 12,", ": -3", ": 6}," and ": 6}" at
// the end of a block). The steps below read the same number from these; for
// any other text this gives nothing and they run.
std::optional<std::int32_t> UsualValue(std::string_view r) {
  std::size_t i = 1;
  const auto skipBlanks = [&] {
    while (i < r.size() && IsBlank(r[i])) ++i;
  };
  skipBlanks();
  const bool negative = i < r.size() && r[i] == '-';
  if (i < r.size() && (r[i] == '-' || r[i] == '+')) ++i;
  const std::size_t digits = i;
  std::int32_t value = 0;
  for (; i < r.size() && r[i] >= '0' && r[i] <= '9'; ++i) {
    if (i - digits == 9) return std::nullopt;
    value = value * 10 + (r[i] - '0');
  }
  if (i == digits) return std::nullopt;
  if (negative) value = -value;
  skipBlanks();
  if (i < r.size() && r[i] == '}') {
    // The steps drop one brace that ends the value: right before the first
    // comma, or last once the blanks after it are trimmed.
    ++i;
    if (i < r.size() && r[i] == ',') return value;
    skipBlanks();
    return i == r.size() ? std::optional(value) : std::nullopt;
  }
  if (i < r.size() && r[i] != ',') return std::nullopt;
  return value;
}

// Reads the value after the colon that begins r by the steps, for any layout.
// Apart from ExtractValue, as the usual value needs none of the room the
// errors take.
[[gnu::noinline]] std::int32_t ValueBySteps(std::string_view r, const ValuePlace& place) {
  // The value is what stands between the colon and a first comma at least one
  // byte after it; with no such comma it is everything after the colon.
  const std::size_t comma = r.find(',');
  std::string_view v = (comma != std::string_view::npos && comma >= 2)
                           ? r.substr(1, comma - 1)
                           : TrimEnd(r).substr(1);
  if (v.empty()) throw NoValueAfterColon(place.Make());
  if (v.back() == '}') v.remove_suffix(1);
  v = Trim(v);

  std::int32_t value = 0;
  switch (TryStrToInt(v, value)) {
    case IntParse::kOk:
      return value;
    case IntParse::kOutOfRange:
      throw OutsideRange(place.Make(), v);
    case IntParse::kNotANumber:
      break;
  }
  throw NotAWholeNumber(place.Make(), v);
}

[[noreturn, gnu::noinline]] void RaiseNothingFollows(const ValuePlace& place) {
  throw NothingFollows(place.Make());
}

}  // namespace

std::optional<std::int32_t> ExtractValue(std::string_view remainder, TrailingBrace trailingBrace,
                                         const ValuePlace& place) {
  std::string_view r = remainder;
  if (trailingBrace == TrailingBrace::kDrop) {
    if (r.empty()) RaiseNothingFollows(place);
    if (r.back() == '}') r.remove_suffix(1);
  }
  // Only the start is trimmed here: the colon and the first comma are found
  // from it. The end is trimmed only when the value runs to it, so a remainder
  // that is the tail of a long block is not walked back from its end.
  r = TrimStart(r);
  if (r.empty()) RaiseNothingFollows(place);
  if (r.front() != ':') return std::nullopt;
  if (const auto value = UsualValue(r)) return value;
  return ValueBySteps(r, place);
}

}  // namespace quilvex
