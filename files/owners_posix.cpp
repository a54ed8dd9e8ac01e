/*
 * Tells whether this process could give a new file the owner and group of an existing one, and
 * follows symbolic links to their end. OwnerRefusal settles the owner first, then the group, and
 * words its refusal with names that fall back to numbers. Nothing here changes a file or keeps
 * state between calls.
 */
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "files/owners.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

std::string UserName(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    // The entry's strings lie in buffer, so the name is copied into the returned string before
    // buffer goes.
    return found->pw_name;
  }
  return std::to_string(user);
}

std::string GroupName(gid_t group) {
  std::vector<char> buffer(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->gr_name;
  }
  return std::to_string(group);
}

// Whether fchown may give this process's file the group: it is one of ours.
bool InGroup(gid_t group) {
  // Asked apart, as POSIX lets getgroups leave the effective group out of its list.
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  // The second call can fail with -1 if the list has grown since it was counted; got > 0 keeps
  // that from becoming an end before the beginning.
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

std::optional<std::string> OwnerRefusal(const FileInfo& info, const Folder& folder,
                                        const std::string& fileName) {
  const uid_t user = ::geteuid();
  if (user == 0) return std::nullopt;  // root gives any file any owner
  const std::string owners = OwnersText(info.owner, info.group);
  if (info.owner != user) {
    return fileName + " belongs to " + owners + "; a rewrite by " + UserName(user) +
           " would become " + UserName(user) + "'s. Run as " + UserName(info.owner) +
           " or as root";
  }
  if (InGroup(info.group)) return std::nullopt;
  // A folder with the set-group-id bit gives its new files its own group.
  struct stat parent {};
  if (::fstat(folder.handle, &parent) == 0 && (parent.st_mode & S_ISGID) != 0 &&
      parent.st_gid == info.group) {
    return std::nullopt;
  }
  return fileName + " belongs to " + owners + "; a rewrite by " + UserName(user) +
         " would get the group " + GroupName(::getegid()) + ", as " + UserName(user) +
         " is not in " + GroupName(info.group) + ". Run as a member of " +
         GroupName(info.group) + " or as root";
}

std::string OwnersText(std::uint32_t owner, std::uint32_t group) {
  return UserName(owner) + ":" + GroupName(group);
}

std::filesystem::path FinalTarget(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    // An error counts as no link, so a missing target is returned as it is and LoadFile reports it
    // when opening.
    if (!std::filesystem::is_symlink(target, error)) return target;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) throw FileError(path, "its link cannot be followed: " + error.message());
    // A relative link counts from the folder that holds it: /a/x pointing to ../b/y becomes
    // /a/../b/y.
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw FileError(path, "it is a chain of symbolic links that does not end");
}

}  // namespace quilvex
