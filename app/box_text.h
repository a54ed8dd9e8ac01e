// The text of a message box that has no details area of its own (the Win32
// MessageBox): the details follow the text after a blank line, cut short so that
// the box fits on a screen.
#pragma once

#include <cstddef>
#include <string>

namespace quilvex::app {

inline constexpr std::size_t kBoxDetailLines = 20;

// Returns text alone when details is empty; otherwise text, a blank line, and the
// first kBoxDetailLines lines of details, followed by "(and N more lines)" when
// details has more.
std::string BoxText(const std::string& text, const std::string& details);

}  // namespace quilvex::app
