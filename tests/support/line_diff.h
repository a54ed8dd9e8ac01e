// Which lines a run changed, for tests that allow only some lines to change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex::test {

struct LineChange {
  std::size_t index;  // from 0
  std::string before;
  std::string after;
};

// Returns the lines whose text differs between before and after, or nothing when
// the two differ in their number of lines or in any line break.
std::optional<std::vector<LineChange>> ChangedLines(std::string_view before,
                                                    std::string_view after);

}  // namespace quilvex::test
