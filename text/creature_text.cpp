#include "text/creature_text.h"

#include <cstring>

namespace quilvex {

namespace {

// The number of lines the bytes split into. Knowing it first spares a file of
// millions of short lines the copying of a growing list.
std::size_t CountLines(std::string_view bytes) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++breaks;
  }
  const bool unbroken = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  return breaks + (unbroken ? 1 : 0);
}

}  // namespace

CreatureText ParseCreatureText(std::string_view bytes) {
  CreatureText text;
  text.lines.reserve(CountLines(bytes));
  std::size_t start = 0;
  const std::size_t n = bytes.size();
  while (start < n) {
    std::size_t end = start;
    while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    std::size_t eol = 0;
    if (end < n) eol = (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n') ? 2 : 1;
    text.lines.push_back(Line{std::string(bytes.data() + start, end - start),
                              std::string(bytes.data() + end, eol)});
    start = end + eol;
  }
  return text;
}

std::string JoinCreatureText(const CreatureText& text) {
  std::size_t size = 0;
  for (const Line& line : text.lines) size += line.text.size() + line.eol.size();
  std::string bytes(size, '\0');
  char* out = bytes.data();
  for (const Line& line : text.lines) {
    // Short lines are copied by hand: a library call per line would cost more
    // than the copying in a file of millions of them.
    if (line.text.size() > 32) {
      std::memcpy(out, line.text.data(), line.text.size());
      out += line.text.size();
    } else {
      for (const char c : line.text) *out++ = c;
    }
    for (const char c : line.eol) *out++ = c;
  }
  return bytes;
}

}  // namespace quilvex
