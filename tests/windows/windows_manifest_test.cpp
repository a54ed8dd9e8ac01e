// Both Windows programs carry the manifest that lets the system's calls take
// paths beyond 260 characters (where Windows has long paths enabled) and runs
// them with the user's own rights.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/windows_api.h"

namespace quilvex {
namespace {

// The program's manifest (resource 1 of type RT_MANIFEST), or "" when it has none.
std::string ManifestOf(const std::filesystem::path& program) {
  const HMODULE module =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  EXPECT_NE(module, nullptr) << program << ": error " << GetLastError();
  if (module == nullptr) return {};
  std::string text;
  if (const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    const HGLOBAL loaded = LoadResource(module, found);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (bytes) text.assign(bytes, SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

TEST(WindowsManifest, BothProgramsAreLongPathAwareAndRunAsInvoker) {
  for (const char* program : {QUILVEX_CLI_PATH, QUILVEX_WINDOW_PATH}) {
    SCOPED_TRACE(program);
    const std::string manifest = ManifestOf(std::filesystem::u8path(program));
    EXPECT_NE(manifest.find("<longPathAware "
                            "xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                            "</longPathAware>"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos)
        << manifest;
  }
}

}  // namespace
}  // namespace quilvex
