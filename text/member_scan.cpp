#include "text/member_scan.h"

#include <optional>
#include <string_view>

#include "text/text_errors.h"

namespace quilvex {
namespace {

constexpr char kLineEnd = '\n';  // never a byte of a line: lines are split at it
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Quoted(char c) { return std::string("\"") + c + "\""; }

// A key as a message shows it.
std::string Named(const std::string& key) { return "\"" + ShownInMessage(key, 60) + "\""; }

// Bytes at which a reader stops in a run of others it passes over whole.
struct Stops {
  bool at[256] = {};
};

constexpr Stops StopsAt(std::string_view bytes) {
  Stops stops;
  for (const char c : bytes) stops.at[static_cast<unsigned char>(c)] = true;
  return stops;
}

// In a string: its end, an escape, and a LF, which Peek gives as the line's end.
constexpr Stops kInString = StopsAt("\"\\\n");
// In a nested value: a string, a comment, and the brackets.
constexpr Stops kInNested = StopsAt("\"/{}[]");

// A reading position that runs over the lines of a text; the end of each line
// reads as kLineEnd. It keeps the line it stands on at hand: a file of many
// short lines asks for each of its characters several times.
class Cursor {
 public:
  explicit Cursor(const CreatureText& text) : text_(text) { Load(); }

  bool AtEnd() const { return line_ >= LineCount(text_); }
  std::size_t line() const { return line_; }
  std::string LineName() const { return LineName(line_); }
  static std::string LineName(std::size_t line) { return "line " + std::to_string(line + 1); }

  char Peek() const { return column_ < current_.size() ? current_[column_] : kLineEnd; }
  bool StartsComment() const { return !AtEnd() && current_.compare(column_, 2, "//") == 0; }
  bool StartsByteOrderMark() const {
    return line_ == 0 && column_ == 0 && current_.starts_with(kByteOrderMark);
  }

  void Next() {
    if (column_ < current_.size()) {
      ++column_;
    } else {
      ++line_;
      column_ = 0;
      Load();
    }
  }
  void Skip(std::size_t bytes) { column_ += bytes; }
  // Moves to the next byte of stops on the line, or to its end, and returns the
  // bytes passed over: a byte at a time, each would be asked for on its own.
  std::string_view SkipUntil(const Stops& stops) {
    const std::size_t from = column_;
    while (column_ < current_.size() && !stops.at[static_cast<unsigned char>(current_[column_])]) {
      ++column_;
    }
    return current_.substr(from, column_ - from);
  }
  void SkipRestOfLine() { column_ = current_.size(); }

  // Moves past blanks, line ends and "//" comments.
  void SkipSpace() {
    while (!AtEnd()) {
      const char c = Peek();
      if (StartsComment()) {
        SkipRestOfLine();
      } else if (static_cast<unsigned char>(c) <= 32) {
        Next();
      } else {
        return;
      }
    }
  }

 private:
  void Load() { current_ = AtEnd() ? std::string_view() : LineAt(text_, line_); }

  const CreatureText& text_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  std::string_view current_;  // line line_, or nothing past the end
};

using Fault = std::optional<std::string>;

// From the opening quote to past the closing one; the bytes between go to out.
// A string cannot leave its line, so a fault is named by the line the cursor is on.
Fault ReadString(Cursor& at, std::string* out) {
  at.Next();
  while (true) {
    const std::string_view plain = at.SkipUntil(kInString);
    if (out) *out += plain;
    const char c = at.Peek();
    if (c == kLineEnd) return at.LineName() + ": a string does not end on its line";
    at.Next();
    if (c == '"') return std::nullopt;
    if (out) *out += c;
    if (c == '\\') {
      const char escaped = at.Peek();
      if (escaped == kLineEnd) return at.LineName() + ": a string does not end on its line";
      if (out) *out += escaped;
      at.Next();
    }
  }
}

// From an opening brace or bracket to past the one that closes it.
Fault ReadNested(Cursor& at) {
  const std::size_t first = at.line();  // named only if the value never ends
  std::string closers;
  while (true) {
    if (at.AtEnd()) return "the value that begins on " + Cursor::LineName(first) + " does not end";
    at.SkipUntil(kInNested);
    const char c = at.Peek();
    if (c == '"') {
      if (Fault fault = ReadString(at, nullptr)) return fault;
      continue;
    }
    if (at.StartsComment()) {
      at.SkipRestOfLine();
    } else if (c == '{' || c == '[') {
      closers += c == '{' ? '}' : ']';
    } else if (c == '}' || c == ']') {
      if (c != closers.back()) {
        return at.LineName() + ": " + Quoted(c) + " where " + Quoted(closers.back()) +
               " was expected";
      }
      closers.pop_back();
      if (closers.empty()) {
        at.Next();
        return std::nullopt;
      }
    }
    at.Next();
  }
}

bool EndsScalar(char c) {
  return static_cast<unsigned char>(c) <= 32 || c == kLineEnd ||
         std::string_view(",:{}[]\"/").find(c) != std::string_view::npos;
}

// A value of any kind; the cursor stays on the line where the value ends.
Fault ReadValue(Cursor& at) {
  const char c = at.Peek();
  if (c == '"') return ReadString(at, nullptr);
  if (c == '{' || c == '[') return ReadNested(at);
  if (EndsScalar(c)) return at.LineName() + ": a value was expected";
  while (!EndsScalar(at.Peek())) at.Next();
  return std::nullopt;
}

Fault ReadMember(Cursor& at, MemberList& members) {
  Member member;
  member.firstLine = at.line();
  if (Fault fault = ReadString(at, &member.key)) return fault;
  at.SkipSpace();
  if (at.AtEnd() || at.Peek() != ':') {
    return (at.AtEnd() ? std::string("the text ends") : at.LineName()) +
           ": a \":\" was expected after " + Named(member.key);
  }
  at.Next();
  at.SkipSpace();
  if (at.AtEnd()) return "the text ends where the value of " + Named(member.key) + " was expected";
  if (Fault fault = ReadValue(at)) return fault;
  member.lastLine = at.line();
  members.Add(member);
  return std::nullopt;
}

// Moves past what may stand before the object's opening brace.
void SkipToObject(Cursor& at) {
  if (!at.AtEnd() && at.StartsByteOrderMark()) at.Skip(kByteOrderMark.size());
  at.SkipSpace();
}

Fault ReadObject(Cursor& at, MemberList& members) {
  SkipToObject(at);
  if (at.AtEnd()) return "the text holds no JSON object";
  if (at.Peek() != '{') return at.LineName() + ": the text does not begin with \"{\"";
  const std::string opened = at.LineName();
  at.Next();
  while (true) {
    at.SkipSpace();
    if (at.AtEnd()) return "the object that begins on " + opened + " does not end";
    if (at.Peek() == '}') break;
    if (at.Peek() != '"') return at.LineName() + ": a member's key was expected";
    if (Fault fault = ReadMember(at, members)) return fault;
    at.SkipSpace();
    if (at.AtEnd()) return "the object that begins on " + opened + " does not end";
    if (at.Peek() == ',') {
      at.Next();
    } else if (at.Peek() != '}') {
      return at.LineName() + ": a \",\" or \"}\" was expected after " + Named(members.back().key);
    }
  }
  at.Next();
  at.SkipSpace();
  if (!at.AtEnd()) return at.LineName() + ": text after the object";
  return std::nullopt;
}

// The bytes of all lines: a bound on any line's index and on all keys' bytes.
std::size_t LineBytes(const CreatureText& text) {
  std::size_t bytes = text.bytes.size();
  for (const auto& [index, line] : text.replaced) bytes += line.size();
  return bytes;
}

}  // namespace

void MemberList::Add(const Member& member) {
  if ((size_ & (kBlockSize - 1)) == 0) blocks_.emplace_back().reserve(kBlockSize);
  blocks_.back().push_back({static_cast<std::uint32_t>(keys_.size()),
                            static_cast<std::uint32_t>(member.firstLine),
                            static_cast<std::uint32_t>(member.lastLine)});
  ++size_;
  keys_ += member.key;
}

void MemberList::Clear() {
  blocks_ = {};
  size_ = 0;
  keys_ = {};
}

MemberScan ScanMembers(const CreatureText& text) {
  MemberScan scan;
  if (LineBytes(text) >= kMaxScannedBytes) {
    scan.fault = "the text is too large to be looked through for its members";
    return scan;
  }
  Cursor at(text);
  if (Fault fault = ReadObject(at, scan.members)) {
    scan.members.Clear();
    scan.fault = std::move(*fault);
  }
  return scan;
}

std::optional<std::string> FirstMemberKey(const CreatureText& text) {
  Cursor at(text);
  SkipToObject(at);
  if (at.AtEnd() || at.Peek() != '{') return std::nullopt;
  at.Next();
  at.SkipSpace();
  if (at.AtEnd() || at.Peek() != '"') return std::nullopt;
  std::string key;
  if (ReadString(at, &key)) return std::nullopt;
  return key;
}

}  // namespace quilvex
