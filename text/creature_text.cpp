#include "creature_text.h"

namespace quilvex {

CreatureText ParseCreatureText(std::string_view bytes) {
  CreatureText text;
  std::size_t start = 0;
  const std::size_t n = bytes.size();
  while (start < n) {
    std::size_t end = start;
    while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    Line line{std::string(bytes.substr(start, end - start)), {}};
    if (end < n) {
      const bool crlf = bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n';
      line.eol = crlf ? "\r\n" : std::string(1, bytes[end]);
    }
    start = end + line.eol.size();
    text.lines.push_back(std::move(line));
  }
  return text;
}

std::string JoinCreatureText(const CreatureText& text) {
  std::size_t size = 0;
  for (const Line& line : text.lines) size += line.text.size() + line.eol.size();
  std::string bytes;
  bytes.reserve(size);
  for (const Line& line : text.lines) {
    bytes += line.text;
    bytes += line.eol;
  }
  return bytes;
}

}  // namespace quilvex
