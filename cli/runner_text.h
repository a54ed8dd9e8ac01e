// Text for GitHub's runner that it cannot take for a command. The runner reads
// every line of stdout and stderr: "::name ...::" where a line begins (after
// any white space, as it trims) and "##[name ...]" anywhere in a line. A file's
// path, a creature's key or a quoted line could forge an annotation, mask the
// log or stop every later command of the step.
#pragma once

#include <string>
#include <string_view>

namespace quilvex::cli {

// text with every "::" written ":\x3A" and every "##[" written "#\x23[", so that
// no line of it, whatever white space may lead it, reads as a command. The
// tool's own annotations are built of this for their messages.
std::string RunnerSafe(std::string_view text);

}  // namespace quilvex::cli
