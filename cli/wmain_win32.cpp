// The entry point on Windows. Arguments come as UTF-16 (an ANSI main would get
// "??.json" for a name in letters outside the code page) and go on in UTF-8,
// which the C++ library turns back into the same UTF-16 path.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "files/windows_api.h"

namespace {

using quilvex::cli::kUsage;

std::optional<std::string> Utf8(const wchar_t* wide) {
  const int length = static_cast<int>(std::wcslen(wide));
  if (length == 0) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, length, text.data(), size, nullptr,
                      nullptr);
  return text;
}

// Lets a console show the UTF-8 the program prints, and gives the console its
// own code page back afterwards. Output to a file or a pipe is not affected.
class Utf8Console {
 public:
  Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8Console() {
    std::cout.flush();
    std::cerr.flush();
    if (previous_ != 0) SetConsoleOutputCP(previous_);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Lines end in LF as on every other system, so that a script reads the same
  // report everywhere.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::optional<std::string> arg = Utf8(argv[i]);
    if (!arg) {
      // Only UTF-16 with a lone surrogate gets here; no file name can be made of it.
      std::cerr << "quilvex-balancer-cli: argument " << i
                << " is not valid UTF-16, so it names no file this tool can open\n";
      return kUsage;
    }
    args.push_back(std::move(*arg));
  }
  const Utf8Console console;
  return quilvex::cli::Main(args);
}
