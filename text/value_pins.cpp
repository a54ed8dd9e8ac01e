#include "text/value_pins.h"

#include <string_view>

#include "text/key_match.h"
#include "text/text_ops.h"
#include "text/value_extraction.h"

namespace quilvex {
namespace {

constexpr std::string_view kKeep = "keep";

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the comment (the text after its "//") begins with the word "keep".
bool SaysKeep(std::string_view comment) {
  const std::string_view words = TrimStart(comment);
  if (words.size() < kKeep.size()) return false;
  for (std::size_t i = 0; i < kKeep.size(); ++i) {
    if (Lower(words[i]) != kKeep[i]) return false;
  }
  return words.size() == kKeep.size() || !IsWordByte(words[kKeep.size()]);
}

// The number between the colon and the comment, read by the readers' own rule;
// a text that is no number only goes unshown.
std::optional<std::int32_t> NumberBefore(std::string_view valueText, const ValuePlace& place) {
  try {
    return ExtractValue(valueText, TrailingBrace::kKeep, place);
  } catch (const TextError&) {
    return std::nullopt;
  }
}

// The pin on line i, where rest is what follows the key there, trimmed: empty
// (the writer stops on this line with its error) or beginning with a colon.
std::optional<Pin> PinOn(const CreatureText& text, std::size_t i, std::string_view key,
                         std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  const std::size_t comment = rest.find("//");
  if (comment == std::string_view::npos || !SaysKeep(rest.substr(comment + 2))) {
    return std::nullopt;
  }
  return Pin{i, NumberBefore(rest.substr(0, comment), ValuePlace{&text, i, key, {}})};
}

}  // namespace

std::optional<Pin> FindPin(const CreatureText& text, KeyWalk& walk, std::size_t k) {
  Refresh(walk, text);
  const std::string_view key = walk.keys->key(k);
  // The walk found the line the writer stops on, read or not.
  const KeyLines& lines = walk.Of(k);
  if (lines.value == kNoLine) return std::nullopt;
  // The walk found the key's first occurrence there, after which the remainder begins.
  const std::string_view remainder = lines.valueText.substr(lines.valuePos - 1 + key.size());
  return PinOn(text, lines.value, key, TrimStart(remainder));
}

}  // namespace quilvex
