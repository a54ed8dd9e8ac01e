// The errors that end a run: a file that cannot be read or written, and a value
// text that cannot be read as a number. Each names the file, the line and the key
// so that a modder can find and mend the place.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace quilvex {

// Returns text as a message can show it: control bytes written as \xNN (a NUL
// would end the message early) and anything past `limit` bytes cut off, so a
// binary file or a megabyte line still gives a message a person can read.
std::string ShownInMessage(std::string_view text, std::size_t limit = 120);

// Returns a path as a one-line message can show it: control bytes (a line
// break, a tab) written as \xNN, and an empty path as ''.
std::string ShownPath(const std::filesystem::path& path);

// Where in a creature text an error was met. A line of 0 means "no line".
struct ErrorPlace {
  std::size_t line = 0;   // counted from 1, as an editor shows it
  std::string lineText;   // the line as it stands in the file
  std::string key;        // the key whose value was read, with its quotes, e.g. "attack" or "max"
  std::string block;      // the key whose block holds it, e.g. "damage"; empty for a line's own key
  std::size_t column = 0;  // counted from 1, where a reader of JSON tells one; 0 for none
};

// The common base: what() is the full message a person reads.
class TextError : public std::exception {
 public:
  const char* what() const noexcept override { return message_.c_str(); }

  const std::filesystem::path& path() const { return path_; }
  // Whether the path was given; an empty path can be one.
  bool hasPath() const { return hasPath_; }
  const ErrorPlace& place() const { return place_; }

  // The run adds the file's path once it knows which file the error came from.
  void SetPath(const std::filesystem::path& path);
  // A text read as part of a larger one names the larger one's line: the lines
  // above it are added.
  void AddLinesAbove(std::size_t lines);
  // A later step that could not mend what the error left adds it: "; " and note.
  void AddNote(std::string_view note);

 protected:
  TextError(std::string detail, ErrorPlace place);

 private:
  void Compose();

  std::filesystem::path path_;
  bool hasPath_ = false;
  ErrorPlace place_;
  std::string detail_;
  std::string message_;
};

// A value text that is empty where a byte had to be read (e.g. the value stands
// on the next line).
class RangeError : public TextError {
 public:
  RangeError(std::string detail, ErrorPlace place = {});
};

// A value text that is not a whole number in the signed 32-bit range.
class ConversionError : public TextError {
 public:
  ConversionError(std::string detail, ErrorPlace place = {});
};

// A file that cannot be opened, read, created or replaced.
class FileError : public TextError {
 public:
  FileError(const std::filesystem::path& path, std::string detail);
};

}  // namespace quilvex
