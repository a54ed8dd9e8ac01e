#include "text/value_extraction.h"

#include <string>

#include "text/text_ops.h"

namespace quilvex {
namespace {

std::string Example(const std::string& key) { return key + " : 3"; }

}  // namespace

std::optional<std::int32_t> ExtractValue(std::string_view remainder, PreCut preCut,
                                         const ErrorPlace& place) {
  std::string_view r = remainder;
  if (preCut == PreCut::kYes) {
    if (r.empty()) {
      throw RangeError("nothing follows " + place.key +
                           "; its colon and value must stand on the same line as the key, "
                           "for example " + Example(place.key),
                       place);
    }
    if (r.back() == '}') r.remove_suffix(1);
  }
  // Only the start is trimmed here: the colon and the first comma are found
  // from it. The end is trimmed only when the value runs to it, so a remainder
  // that is the tail of a long block is not walked back from its end.
  r = TrimStart(r);
  if (r.empty()) {
    throw RangeError("nothing follows " + place.key +
                         " on its line; its colon and value must stand on the same line as "
                         "the key, for example " + Example(place.key),
                     place);
  }
  if (r.front() != ':') return std::nullopt;

  // The value is what stands between the colon and a first comma at least one
  // byte after it; with no such comma it is everything after the colon.
  const std::size_t comma = r.find(',');
  std::string_view v = (comma != std::string_view::npos && comma >= 2)
                           ? r.substr(1, comma - 1)
                           : TrimEnd(r).substr(1);
  if (v.empty()) {
    throw RangeError("no value follows the colon of " + place.key +
                         "; the value must stand on the same line as its key, for example " +
                         Example(place.key),
                     place);
  }
  if (v.back() == '}') v.remove_suffix(1);
  v = Trim(v);

  std::int32_t value = 0;
  switch (TryStrToInt(v, value)) {
    case IntParse::kOk:
      return value;
    case IntParse::kOutOfRange:
      throw ConversionError("the value of " + place.key + " reads \"" + ShownInMessage(v) +
                                "\", which is outside the whole numbers this tool reads "
                                "(-2147483648 to 2147483647)",
                            place);
    case IntParse::kNotANumber:
      break;
  }
  throw ConversionError("the value of " + place.key + " must be a whole number, but it reads \"" +
                            ShownInMessage(v) + "\"",
                        place);
}

}  // namespace quilvex
