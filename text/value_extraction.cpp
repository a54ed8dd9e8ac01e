#include "value_extraction.h"

#include <string>

#include "text_ops.h"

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
  r = Trim(r);
  if (r.empty()) {
    throw RangeError("nothing follows " + place.key +
                         " on its line; its colon and value must stand on the same line as "
                         "the key, for example " + Example(place.key),
                     place);
  }
  if (r.front() != ':') return std::nullopt;

  const std::int64_t comma = static_cast<std::int64_t>(Pos(",", r));
  const std::int64_t count = comma - 2 > 0 ? comma - 2 : static_cast<std::int64_t>(r.size());
  std::string_view v = SubStr(r, 2, count);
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
      throw ConversionError("the value of " + place.key + " reads \"" + std::string(v) +
                                "\", which is outside the whole numbers this tool reads "
                                "(-2147483648 to 2147483647)",
                            place);
    case IntParse::kNotANumber:
      break;
  }
  throw ConversionError("the value of " + place.key + " must be a whole number, but it reads \"" +
                            std::string(v) + "\"",
                        place);
}

}  // namespace quilvex
