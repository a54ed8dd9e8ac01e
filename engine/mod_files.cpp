#include "engine/mod_files.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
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

// How many folder names the message of a folder without a mod names.
constexpr std::size_t kFoldersNamed = 5;

// Names are compared as the game compares them: ASCII letters in any case, every
// other byte as it is.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Folded(c);
  return folded;
}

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

bool HasSuffix(std::string_view name) {
  return name.size() >= kSuffix.size() &&
         SameInAnyCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

// What a name in a folder stands for, as its listing tells it (a link is
// followed only to learn whether it leads to a folder or a file).
enum class Kind { kFile, kFolder, kOther };

struct Named {
  std::string name;
  Kind kind = Kind::kOther;
  bool link = false;
};

// A folder's names in byte order of their UTF-8, with the first of each
// spelling in any case, to find an entry's part without a walk over them all.
struct Listing {
  std::vector<Named> names;
  std::unordered_map<std::string, std::size_t> byFoldedName;
};

// A name found in a folder: the path it is found by, and what it is.
struct Found {
  fs::path path;
  Kind kind = Kind::kOther;
  bool link = false;
};

// Whether path lies in folder or is folder, both real paths.
bool Within(const fs::path& path, const fs::path& folder) {
  auto at = path.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // a trailing separator
    if (at == path.end() || *at != part) return false;
    ++at;
  }
  return true;
}

fs::path RealPath(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::canonical(Here(path), error);
  if (error) real = fs::absolute(Here(path), error).lexically_normal();
  return real;
}

std::string CountedFolders(const Listing& listing) {
  std::vector<std::string_view> folders;
  for (const Named& named : listing.names) {
    if (named.kind == Kind::kFolder) folders.push_back(named.name);
  }
  if (folders.empty()) return "no mod.json here, and no folder in it, so it holds no mod";
  std::string text = "no mod.json here nor in any of its folders (";
  for (std::size_t i = 0; i < folders.size() && i < kFoldersNamed; ++i) {
    if (i > 0) text += ", ";
    text += ShownInMessage(folders[i], 60);
  }
  if (folders.size() > kFoldersNamed) {
    text += " and " + std::to_string(folders.size() - kFoldersNamed) + " more";
  }
  return text + "), so it holds no mod";
}

class ModWalk {
 public:
  std::vector<BatchEntry> TakeEntries() { return std::move(entries_); }

  // The names of folder, listed at the first call for it; none when it is no
  // folder. Raises FileError when it cannot be listed (a path longer than the
  // system takes among them): what it holds is never passed over in silence.
  const Listing& List(const fs::path& folder) {
    const auto [at, listed] = listings_.try_emplace(folder);
    if (!listed) return at->second;
    Listing& listing = at->second;
    std::error_code error;
    fs::directory_iterator it(Here(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      Named named{Utf8Name(it->path().filename())};
      std::error_code kindError;
      named.link = it->is_symlink(kindError);
      if (it->is_directory(kindError)) {
        named.kind = Kind::kFolder;
      } else if (it->is_regular_file(kindError)) {
        named.kind = Kind::kFile;
      }
      listing.names.push_back(std::move(named));
    }
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
      listings_.erase(at);
      throw FileError(folder, "the folder cannot be read (" + error.message() + ")");
    }
    std::sort(listing.names.begin(), listing.names.end(),
              [](const Named& a, const Named& b) { return a.name < b.name; });
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
      listing.byFoldedName.try_emplace(FoldedName(listing.names[i].name), i);
    }
    return listing;
  }

  // The name in folder spelled as name, or else the first spelled so in any case.
  std::optional<Found> Find(const fs::path& folder, std::string_view name) {
    const Listing& listing = List(folder);
    const auto exact = std::lower_bound(
        listing.names.begin(), listing.names.end(), name,
        [](const Named& named, std::string_view wanted) { return named.name < wanted; });
    const Named* found = nullptr;
    if (exact != listing.names.end() && exact->name == name) {
      found = &*exact;
    } else if (const auto folded = listing.byFoldedName.find(FoldedName(name));
               folded != listing.byFoldedName.end()) {
      found = &listing.names[folded->second];
    }
    if (found == nullptr) return std::nullopt;
    return Found{folder / Utf8Path(found->name), found->kind, found->link};
  }

  // Why found may not be used: a link whose real path lies outside the mod.
  std::optional<std::string> LeadsOut(const Found& found) const {
    if (!found.link) return std::nullopt;
    std::error_code error;
    const fs::path real = fs::canonical(found.path, error);
    // A link that leads nowhere is a name of nothing, and is told so.
    if (error || Within(real, root_)) return std::nullopt;
    return ShownPath(found.path) + " leads outside the mod: it is a link to " + ShownPath(real) +
           ", which is not in " + ShownPath(root_);
  }

  // Adds the mod in folder and its submods, none of whose files may lie outside
  // of folder.
  void AddTop(const fs::path& folder, const Found& description) {
    root_ = RealPath(folder);
    Add(folder, description);
  }

  // Adds each mod whose mod.json is in a folder of repository, as a repository
  // that keeps its mods a level down holds them; a folder that a link leads
  // out of it to is refused, whatever it holds. Raises FileError when there is
  // neither.
  void AddRepository(const fs::path& repository) {
    const Listing& listing = List(repository);
    const fs::path real = RealPath(repository);
    std::size_t mods = 0;
    for (const Named& named : listing.names) {
      if (named.kind != Kind::kFolder) continue;
      const Found folder{repository / Utf8Path(named.name), named.kind, named.link};
      // Whether a folder a link leads out to holds a mod is not looked at.
      root_ = real;
      if (const std::optional<std::string> out = LeadsOut(folder)) {
        entries_.push_back(BatchEntry{folder.path, Refusal{*out}});
        ++mods;
      } else if (const std::optional<Found> description = Find(folder.path, kDescription)) {
        AddTop(folder.path, *description);
        ++mods;
      }
    }
    if (mods == 0) throw FileError(repository, CountedFolders(listing));
  }

 private:
  // Adds the entries of the mod whose folder and mod.json are given, then those
  // of its submods. Raises what reading them raised.
  void Add(const fs::path& folder, const Found& description) {
    // A link among the submods that leads back up would walk for ever.
    const std::optional<FileId> mod = IdentifyFile(Here(folder));
    if (mod && !mods_.insert(*mod).second) return;
    if (const std::optional<std::string> out = LeadsOut(description)) {
      entries_.push_back(BatchEntry{description.path, Refusal{*out}});
      return;
    }
    const LoadedFile file = LoadFile(description.path);
    const Found content = Find(folder, kContent).value_or(Found{folder / Utf8Path(kContent)});
    for (std::string entry : ReadCreatureList(file.bytes, description.path)) {
      if (!HasSuffix(entry)) entry += kSuffix;
      AddListed(description.path, content, entry);
    }
    const std::optional<Found> submods = Find(folder, kSubmods);
    if (!submods) return;
    if (const std::optional<std::string> out = LeadsOut(*submods)) {
      entries_.push_back(BatchEntry{submods->path, Refusal{*out}});
      return;
    }
    for (const Named& named : List(submods->path).names) {
      if (named.kind != Kind::kFolder) continue;
      const Found submod{submods->path / Utf8Path(named.name), named.kind, named.link};
      if (const std::optional<std::string> out = LeadsOut(submod)) {
        entries_.push_back(BatchEntry{submod.path, Refusal{*out}});
      } else if (const std::optional<Found> own = Find(submod.path, kDescription)) {
        Add(submod.path, *own);
      }
    }
  }

  // Adds the file that entry of description's list names below content, each
  // part of its name found by Find, or the refusal of the entry. An empty part,
  // "." and ".." are never found, since a folder lists no such name: an entry
  // cannot reach out of content by its name.
  void AddListed(const fs::path& description, const Found& content, const std::string& entry) {
    const std::string named = ShownPath(description) + ": \"creatures\" names " +
                              ShownInMessage(entry, 300);
    std::optional<Found> at = content;
    std::size_t start = 0;
    while (at) {
      if (const std::optional<std::string> out = LeadsOut(*at)) {
        entries_.push_back(BatchEntry{at->path, Refusal{named + ", but " + *out}});
        return;
      }
      if (start == std::string::npos) break;
      const std::size_t slash = entry.find('/', start);
      const std::string_view part = std::string_view(entry).substr(start, slash - start);
      start = slash == std::string::npos ? slash : slash + 1;
      at = Find(at->path, part);
    }
    if (!at || at->kind != Kind::kFile) {
      // Joined as text: an entry that begins with a slash must not replace the folder.
      fs::path path = content.path;
      path += fs::path::preferred_separator;
      path += Utf8Path(entry);
      entries_.push_back(BatchEntry{
          path.make_preferred(), Refusal{named + ", which is not in " + ShownPath(content.path)}});
      return;
    }
    const std::optional<FileId> id = IdentifyFile(at->path);
    if (!id || files_.insert(*id).second) entries_.push_back(BatchEntry{at->path});
  }

  std::map<fs::path, Listing> listings_;  // every folder listed so far
  fs::path root_;
  std::vector<BatchEntry> entries_;
  std::set<FileId> files_;  // the files found so far
  std::set<FileId> mods_;   // the mod folders walked so far
};

}  // namespace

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
    if (!fs::is_directory(mod, error)) {
      // LoadFile tells what is wrong with a mod.json that is not a file.
      walk.AddTop(mod.parent_path(), Found{mod, Kind::kFile});
    } else if (const std::optional<Found> own = walk.Find(mod, kDescription)) {
      walk.AddTop(mod, *own);
    } else {
      walk.AddRepository(mod);
    }
  } catch (...) {
    std::vector<BatchEntry> entries = walk.TakeEntries();
    entries.push_back(BatchEntry{mod, std::nullopt, std::current_exception()});
    return entries;
  }
  return walk.TakeEntries();
}

}  // namespace quilvex
