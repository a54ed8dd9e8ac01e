#include "engine/mod_description.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/mod_error.h"

namespace quilvex {
namespace {

// What the game's own reader takes: comments and trailing commas. Texts are
// decoded in place: the reader's own buffer for them starts out as a null
// pointer that it offsets (undefined behaviour), and with texts in place and
// numbers read as numbers it never touches that buffer. It then reads nested
// values by recursion, which the handler bounds (kDeepest).
constexpr unsigned kFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                            rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;

// Far deeper than any mod.json nests, far shallower than the stack allows.
constexpr int kDeepest = 256;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a value starts that follows offset: past blanks, comments and the colon
// or comma before it.
std::size_t ValueStart(std::string_view text, std::size_t offset) {
  while (offset < text.size()) {
    const char c = text[offset];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':') {
      ++offset;
    } else if (text.substr(offset, 2) == "//") {
      offset = text.find('\n', offset);
      if (offset == std::string_view::npos) return text.size();
    } else if (text.substr(offset, 2) == "/*") {
      const std::size_t end = text.find("*/", offset + 2);
      if (end == std::string_view::npos) return text.size();
      offset = end + 2;
    } else {
      break;
    }
  }
  return offset;
}

// The text as the reader takes it, decoding each text in place over its own
// bytes (never past its closing quote). The reader's own string streams are
// copied while it reads a text or a number, so the handler would see an old
// position; this one it takes by reference.
class TextStream {
 public:
  using Ch = char;
  explicit TextStream(std::string& text) : text_(text) {}
  Ch Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  Ch Take() { return at_ < text_.size() ? text_[at_++] : '\0'; }
  std::size_t Tell() const { return at_; }
  Ch* PutBegin() { return put_ = text_.data() + at_; }
  // A decoded text is never longer than its source, so it stays behind the
  // reader; only at the end of the text, where Take takes nothing, would the
  // reader's UTF-8 check put more than it took.
  void Put(Ch c) {
    if (put_ < text_.data() + at_) *put_++ = c;
  }
  void Flush() {}
  std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(put_ - begin); }

 private:
  std::string& text_;
  std::size_t at_ = 0;
  Ch* put_ = nullptr;
};

// A wrong value: what is wrong, and where in the text it starts.
struct Fault {
  std::string detail;
  std::size_t offset = 0;
};

// Takes the top-level "creatures" list from the reader's events and nothing
// else; stops at the first value that is not what a mod.json must hold there.
class CreatureListHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CreatureListHandler> {
 public:
  CreatureListHandler(std::string_view text, const TextStream& stream)
      : text_(text), stream_(stream) {}

  bool Null() { return Value("null"); }
  bool Bool(bool b) { return Value(b ? "true" : "false"); }
  bool Int(int) { return Value("a number"); }
  bool Uint(unsigned) { return Value("a number"); }
  bool Int64(std::int64_t) { return Value("a number"); }
  bool Uint64(std::uint64_t) { return Value("a number"); }
  bool Double(double) { return Value("a number"); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (InList()) {
      names_.emplace_back(text, length);
      lastEnd_ = stream_.Tell();
      return true;
    }
    return Value("a text");
  }
  bool StartObject() { return Open("an object"); }
  bool StartArray() { return Open("a list"); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (depth_ == 1) {
      atCreatures_ = std::string_view(text, length) == "creatures";
      lastEnd_ = stream_.Tell();
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  const std::optional<Fault>& fault() const { return fault_; }
  std::vector<std::string> TakeNames() { return std::move(names_); }

 private:
  bool InList() const { return inList_ && depth_ == 2; }

  // A value other than a text, or a container opening (kind says which).
  bool Value(const char* kind) {
    if (depth_ == 0)
      return Fail(std::string("the file holds ") + kind +
                  ", not an object ({ ... }) as a mod.json does");
    if (InList()) {
      return Fail("entry " + std::to_string(names_.size() + 1) +
                  " of \"creatures\" must be a file name in double quotes, but it is " + kind);
    }
    if (depth_ == 1 && atCreatures_) {
      return Fail(std::string("\"creatures\" must be a list of file names, [ \"config/angel\", "
                              "... ], but it is ") +
                  kind);
    }
    return true;
  }

  bool Open(const char* kind) {
    const bool list = std::string_view(kind) == "a list";
    if (depth_ == 1 && atCreatures_ && list) {
      names_.clear();  // a second list replaces the first, as a later key does
      inList_ = true;
      // Past the bracket, wherever the reader stands when it tells of it.
      lastEnd_ = ValueStart(text_, lastEnd_) + 1;
    } else if (!(depth_ == 0 && !list) && !Value(kind)) {
      return false;
    }
    if (depth_ == kDeepest) {
      // The reader has just taken the bracket.
      fault_ = Fault{"the text nests more than " + std::to_string(kDeepest) +
                         " objects and lists deep, far more than a mod.json does",
                     stream_.Tell() - 1};
      return false;
    }
    ++depth_;
    return true;
  }

  bool Close() {
    --depth_;
    if (depth_ == 1) {
      inList_ = false;
      atCreatures_ = false;
    }
    return true;
  }

  bool Fail(std::string detail) {
    fault_ = Fault{std::move(detail), ValueStart(text_, lastEnd_)};
    return false;
  }

  std::string_view text_;
  const TextStream& stream_;
  int depth_ = 0;
  bool atCreatures_ = false;  // the last key of the top object was "creatures"
  bool inList_ = false;       // inside the "creatures" list
  std::size_t lastEnd_ = 0;   // where the last value or key that was read ended
  std::vector<std::string> names_;
  std::optional<Fault> fault_;
};

// Raises ModError for the place at offset of the whole file's text.
[[noreturn]] void RaiseAt(const std::filesystem::path& file, std::string_view text,
                          std::size_t offset, const std::string& detail) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // Columns count characters, as an editor shows them: UTF-8 continuation bytes
  // do not start one.
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < offset; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  std::size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
  if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
  throw ModError(file, line, column, detail, std::string(lineText));
}

}  // namespace

std::vector<std::string> ReadCreatureList(std::string_view bytes,
                                          const std::filesystem::path& file) {
  const std::size_t skipped =
      bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  // The reader stops at a NUL, as at the end of the text; a NUL inside is then
  // reported where it stands. Its texts are decoded over a copy.
  std::string text(bytes.substr(skipped));
  TextStream stream(text);
  CreatureListHandler handler(text, stream);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
  if (const std::optional<Fault>& fault = handler.fault()) {
    RaiseAt(file, bytes, skipped + fault->offset, fault->detail);
  }
  if (result.IsError()) {
    RaiseAt(file, bytes, skipped + result.Offset(),
            std::string("this is not valid JSON: ") + rapidjson::GetParseError_En(result.Code()));
  }
  return handler.TakeNames();
}

}  // namespace quilvex
