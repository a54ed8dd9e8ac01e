#include "text/text_errors.h"

#include <algorithm>
#include <utility>

namespace quilvex {

namespace {

void AppendHex(std::string& shown, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  shown += "\\x";
  shown += kHex[byte >> 4];
  shown += kHex[byte & 0xF];
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string ShownPath(const std::filesystem::path& path) {
#ifdef _WIN32
  // Windows keeps paths in UTF-16; messages are UTF-8.
  const std::u8string utf8 = path.u8string();
  const std::string bytes(utf8.begin(), utf8.end());
#else
  const std::string& bytes = path.native();
#endif
  if (bytes.empty()) return "''";
  // Most paths hold nothing to escape: they are shown as they are, at once.
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return !IsControl(byte) && byte != 0xC2;
  };
  if (std::all_of(bytes.begin(), bytes.end(), plain)) return std::string(bytes);
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // U+0080 to U+009F, the C1 controls, are two bytes in UTF-8; a terminal
    // acts on them as on the C0 ones.
    const bool c1 = byte == 0xC2 && i + 1 < bytes.size() &&
                    static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(bytes[i + 1]) <= 0x9F;
    if (c1) {
      AppendHex(shown, byte);
      AppendHex(shown, static_cast<unsigned char>(bytes[++i]));
    } else if (IsControl(byte)) {
      AppendHex(shown, byte);
    } else {
      shown += bytes[i];
    }
  }
  return shown;
}

std::string ShownInMessage(std::string_view text, std::size_t limit) {
  // If a three-byte letter fills bytes 119 to 121 and the limit is 120, keep steps back to 119 and
  // the whole letter is dropped.
  std::size_t keep = text.size() <= limit ? text.size() : limit;
  // Do not cut a UTF-8 letter in two.
  while (keep > 0 && keep < text.size() &&
         (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  std::string shown;
  for (const char c : text.substr(0, keep)) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte) && c != '\t') {
      AppendHex(shown, byte);
    } else {
      shown += c;
    }
  }
  // Both the limit and this count are in bytes of the original text; escapes can make the shown
  // part longer.
  if (keep < text.size()) shown += " ... (" + std::to_string(text.size() - keep) + " more bytes)";
  return shown;
}

namespace {

// The line without the white space around it: an indent is only a gap in a
// message. The error's place keeps the whole line.
std::string_view Unindented(std::string_view line) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(kWhiteSpace);
  // For a blank line first is npos, and substr would throw std::out_of_range.
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

TextError::TextError(std::string detail, ErrorPlace place)
    : place_(std::move(place)), detail_(std::move(detail)) {
  Compose();
}

void TextError::SetPath(const std::filesystem::path& path) {
  path_ = path;
  // A separate flag, so that an empty path still appears, as ''.
  hasPath_ = true;
  Compose();
}

void TextError::AddLinesAbove(std::size_t lines) {
  // Adding to 0 would turn "no line" into a real line number.
  if (place_.line == 0) return;
  place_.line += lines;
  Compose();
}

void TextError::AddNote(std::string_view note) {
  detail_ += "; ";
  detail_ += note;
  Compose();
}

void TextError::Compose() {
  std::string where;
  if (hasPath_) where = ShownPath(path_);
  if (place_.line != 0) {
    if (!where.empty()) where += ", ";
    where += "line " + std::to_string(place_.line);
    if (place_.column != 0) where += ", column " + std::to_string(place_.column);
  }
  message_.clear();
  if (!where.empty()) message_ = where + ": ";
  message_ += detail_;
  if (place_.line != 0) {
    message_ += "\nThe line reads: " + ShownInMessage(Unindented(place_.lineText), 200);
  }
}

RangeError::RangeError(std::string detail, ErrorPlace place)
    : TextError(std::move(detail), std::move(place)) {}

ConversionError::ConversionError(std::string detail, ErrorPlace place)
    : TextError(std::move(detail), std::move(place)) {}

FileError::FileError(const std::filesystem::path& path, std::string detail)
    : TextError(std::move(detail), {}) {
  SetPath(path);
}

}  // namespace quilvex
