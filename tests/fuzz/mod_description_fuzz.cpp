// The "creatures" list of any mod.json text: a list of names, or a ModError
// that names a line and a column inside the text; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/mod_description.h"
#include "engine/mod_files.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    quilvex::ReadCreatureList(bytes, "mod.json");
  } catch (const quilvex::ModError& error) {
    // "mod.json, line L, column C: ...": the place lies inside the text.
    const std::string message = error.what();
    std::size_t line = 0;
    std::size_t column = 0;
    const bool placed =
        std::sscanf(message.c_str(), "mod.json, line %zu, column %zu: ", &line, &column) == 2;
    std::size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    quilvex::fuzz::Check(placed && line >= 1 && line <= lines && column >= 1 &&
                             column <= size + 1,
                         "a mod.json error names a line and a column of the text");
  }
  return 0;
}
