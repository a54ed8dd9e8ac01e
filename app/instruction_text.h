// The instruction text that both windows show in Memo1.
#pragma once

namespace quilvex::app {

// The 42 lines, ASCII, each ended by '\n' except the last. Several lines end in a
// space; they are kept as written.
extern const char kInstructionText[];

}  // namespace quilvex::app
