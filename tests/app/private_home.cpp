/*
 * Creates the temporary home's .config folder and sets both variables over inherited values,
 * throwing when either cannot be set.
 */
#include "tests/app/private_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quilvex::test {

PrivateHome::PrivateHome() {
  const std::filesystem::path config = dir_.path() / ".config";
  std::filesystem::create_directory(config);
  if (::setenv("HOME", dir_.path().c_str(), 1) != 0 ||
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0) {
    throw std::runtime_error("cannot set HOME for the test");
  }
}

}  // namespace quilvex::test
