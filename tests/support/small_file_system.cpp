/*
 * Mounts a size-limited tmpfs over a scratch folder inside a private mount namespace, so tests can
 * meet a really full or read-only disk. The constructor throws nothing when a mount step fails: it
 * keeps the reason in whyNot_ and leaves mounted_ false.
 */
#include "tests/support/small_file_system.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quilvex::test {
namespace {

// Moves this process into a mount namespace of its own, once; mounts made
// there are private and vanish when the process ends.
std::string EnterPrivateMounts() {
  // The static runs the steps once and keeps their result, a failure too, for each later object.
  static const std::string result = [] {
    if (::unshare(CLONE_NEWNS) != 0)
      return "cannot make a mount namespace: " + std::string(std::strerror(errno));
    // A new namespace copies the propagation of its parent's mounts; left shared, the tmpfs would
    // show outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return "cannot make mounts private: " + std::string(std::strerror(errno));
    }
    return std::string();
  }();
  return result;
}

}  // namespace

SmallFileSystem::SmallFileSystem(std::size_t bytes) {
  whyNot_ = EnterPrivateMounts();
  if (!whyNot_.empty()) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("quilvex-test", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
    whyNot_ = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // Runs before dir_ is destroyed, so TempDir then removes a plain folder; MNT_DETACH works even
  // with files open.
  if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

std::size_t SmallFileSystem::FreeBytes() const {
  struct statvfs info {};
  if (::statvfs(dir_.path().c_str(), &info) != 0) throw std::runtime_error("statvfs failed");
  // f_bavail counts units of f_frsize: 4 free units of 4096 give 16384 bytes.
  return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
}

void SmallFileSystem::FillLeaving(std::size_t freeBytes) const {
  const std::size_t free = FreeBytes();
  if (free <= freeBytes) return;
  WriteBytes(dir_.path() / "filler", std::string(free - freeBytes, 'f'));
}

void SmallFileSystem::MakeReadOnly() {
  if (::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    throw std::runtime_error("cannot remount read-only: " + std::string(std::strerror(errno)));
  }
}

}  // namespace quilvex::test
