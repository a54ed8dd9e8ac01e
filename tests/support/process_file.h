// A file's run as a result code, for tests that ask only whether it was
// processed and saved (0) or refused (-1).
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/file_run.h"

namespace quilvex {

inline std::int32_t ProcessCreatureFile(const std::filesystem::path& path, bool balance) {
  return RunCreatureFile(path, RunOptions{balance, true}).refusal ? -1 : 0;
}

}  // namespace quilvex
