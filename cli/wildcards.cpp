#include "cli/wildcards.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

namespace fs = std::filesystem;

// Where the character after the one at i begins: past its UTF-8 continuation bytes.
std::size_t NextCharacter(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

std::string Utf8(const fs::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  // One pass with a step back to the last *, which then takes one more character:
  // the usual greedy matching of * and ?, with no recursion.
  constexpr std::size_t kNoStar = std::string_view::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t afterStar = kNoStar;
  std::size_t starTook = 0;  // where in name the text that the last * took ends
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      afterStar = ++p;
      starTook = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = NextCharacter(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (afterStar != kNoStar) {
      p = afterStar;
      starTook = NextCharacter(name, starTook);
      n = starTook;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<BatchEntry> ExpandWildcards(const fs::path& name) {
  const std::string pattern = Utf8(name.filename());
  std::error_code error;
  if (pattern.find_first_of("*?") == std::string::npos || fs::exists(name, error)) {
    return {BatchEntry{name}};
  }
  const fs::path folder = name.parent_path();
  std::vector<std::pair<std::string, fs::path>> found;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string file = Utf8(it->path().filename());
    if (file.front() == '.' && pattern.front() != '.') continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || !MatchesWildcards(pattern, file)) continue;
    found.emplace_back(file, folder / it->path().filename());
  }
  if (found.empty()) {
    // At its turn, as a file that does not exist stops the batch there.
    return {BatchEntry{
        name, std::nullopt,
        std::make_exception_ptr(std::runtime_error("no file matches " + ShownPath(name)))}};
  }
  std::sort(found.begin(), found.end());
  std::vector<BatchEntry> entries;
  for (auto& [file, path] : found) entries.push_back(BatchEntry{std::move(path)});
  return entries;
}

}  // namespace quilvex::cli
