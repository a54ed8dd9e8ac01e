#include "engine/mod_files.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/mod_description.h"
#include "files/text_file.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDescription = "mod.json";
constexpr std::string_view kContent = "Content";
constexpr std::string_view kSubmods = "Mods";
constexpr std::string_view kSuffix = ".json";

// Names are compared as the game compares them: ASCII letters in any case, every
// other byte as it is.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

// A name's UTF-8 bytes, on Windows too, where paths are UTF-16.
std::string Utf8Name(const fs::path& name) {
  const std::u8string utf8 = name.u8string();
  return std::string(utf8.begin(), utf8.end());
}

fs::path Utf8Path(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The mod's folder is "" when a bare "mod.json" was named: the names below it
// then stand as they are ("Content/..."), and the folder itself is ".".
fs::path Here(const fs::path& folder) { return folder.empty() ? fs::path(".") : folder; }

// The names in folder in byte order of their UTF-8; none when it is no folder.
// Raises FileError when a folder cannot be read.
std::vector<std::string> SortedNames(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(Here(folder), error)) return {};
  std::vector<std::string> names;
  fs::directory_iterator it(Here(folder), error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    names.push_back(Utf8Name(it->path().filename()));
  }
  if (error) throw FileError(folder, "the folder cannot be read (" + error.message() + ")");
  std::sort(names.begin(), names.end());
  return names;
}

// The name in folder spelled as name, or else the first spelled so in any case.
std::optional<std::string> FindName(const fs::path& folder, std::string_view name) {
  const std::vector<std::string> names = SortedNames(folder);
  if (std::find(names.begin(), names.end(), name) != names.end()) return std::string(name);
  for (const std::string& candidate : names) {
    if (SameInAnyCase(candidate, name)) return candidate;
  }
  return std::nullopt;
}

// folder's entry spelled as name in any case (see FindName), or folder/name itself
// when there is none, for a message to name.
fs::path EntryOrNamed(const fs::path& folder, std::string_view name) {
  const std::optional<std::string> found = FindName(folder, name);
  return folder / Utf8Path(found ? *found : name);
}

bool HasSuffix(std::string_view name) {
  return name.size() >= kSuffix.size() &&
         SameInAnyCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

// The file that entry names below content, each part of its name found by
// FindName; nothing when there is none. An empty part, "." and ".." are never
// found, since a folder lists no such name: an entry cannot reach out of content.
std::optional<fs::path> FindListedFile(const fs::path& content, std::string_view entry) {
  fs::path at = content;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = entry.find('/', start);
    const std::string_view part = entry.substr(start, slash - start);
    const std::optional<std::string> found = FindName(at, part);
    if (!found) return std::nullopt;
    at /= Utf8Path(*found);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code error;
  if (!fs::is_regular_file(at, error)) return std::nullopt;
  return at;
}

// A file or folder under the name that makes two spellings of it one.
std::string Identity(const fs::path& path) {
  std::error_code error;
  const fs::path canonical = fs::canonical(Here(path), error);
  return Utf8Name(error ? path : canonical);
}

class ModWalk {
 public:
  std::vector<BatchEntry> TakeEntries() { return std::move(entries_); }

  // Adds the entries of the mod whose folder and mod.json are given, then those
  // of its submods. Raises what reading them raised.
  void Add(const fs::path& folder, const fs::path& description) {
    // A link among the submods that leads back up would walk for ever.
    if (!mods_.insert(Identity(folder)).second) return;
    const LoadedFile file = LoadFile(description);
    const fs::path content = EntryOrNamed(folder, kContent);
    for (std::string entry : ReadCreatureList(file.bytes, description)) {
      if (!HasSuffix(entry)) entry += kSuffix;
      const std::optional<fs::path> found = FindListedFile(content, entry);
      if (!found) {
        // Joined as text: an entry that begins with a slash must not replace the folder.
        fs::path named = content;
        named += fs::path::preferred_separator;
        named += Utf8Path(entry);
        entries_.push_back(BatchEntry{
            named.make_preferred(),
            Refusal{ShownPath(description) + ": \"creatures\" names " + ShownInMessage(entry, 300) +
                    ", which is not in " + ShownPath(content)}});
      } else if (files_.insert(Identity(*found)).second) {
        entries_.push_back(BatchEntry{*found});
      }
    }
    const fs::path submods = EntryOrNamed(folder, kSubmods);
    for (const std::string& name : SortedNames(submods)) {
      const fs::path submod = submods / Utf8Path(name);
      std::error_code error;
      if (!fs::is_directory(submod, error)) continue;
      if (const std::optional<std::string> own = FindName(submod, kDescription)) {
        Add(submod, submod / Utf8Path(*own));
      }
    }
  }

 private:
  std::vector<BatchEntry> entries_;
  std::set<std::string> files_;  // the files found so far, by Identity
  std::set<std::string> mods_;   // the mod folders walked so far, by Identity
};

std::string Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(line.substr(first, line.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace

ModError::ModError(const fs::path& file, std::size_t line, std::size_t column,
                   const std::string& detail, const std::string& lineText)
    : message_(ShownPath(file) + ", line " + std::to_string(line) + ", column " +
               std::to_string(column) + ": " + detail +
               "\nThe line reads: " + ShownInMessage(Trimmed(lineText), 200)),
      file_(file),
      line_(line) {}

bool IsModDescription(const fs::path& path) {
  return SameInAnyCase(Utf8Name(path.filename()), kDescription);
}

std::vector<BatchEntry> ModEntries(const fs::path& mod) {
  ModWalk walk;
  try {
    std::error_code error;
    if (!fs::exists(mod, error)) {
      throw FileError(mod, "there is no mod here: no folder or mod.json of this name");
    }
    if (fs::is_directory(mod, error)) {
      const std::optional<std::string> own = FindName(mod, kDescription);
      if (!own) throw FileError(mod, "this folder holds no mod.json, so it is no mod");
      walk.Add(mod, mod / Utf8Path(*own));
    } else {
      // LoadFile tells what is wrong with a mod.json that is not a file.
      walk.Add(mod.parent_path(), mod);
    }
  } catch (...) {
    std::vector<BatchEntry> entries = walk.TakeEntries();
    entries.push_back(BatchEntry{mod, std::nullopt, std::current_exception()});
    return entries;
  }
  return walk.TakeEntries();
}

}  // namespace quilvex
