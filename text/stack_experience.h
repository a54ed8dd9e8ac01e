// A creature's stack-experience block ("stackExperience" : [ ... ]) names the
// bonuses a stack gains at experience ranks 1 to 10, not abilities the creature
// has from the start, so no line of it counts when the presence of an ability
// is asked. The block is followed line by line from the byte after its key's
// colon: blanks, line breaks and "//" comments up to a "[" or "{" (anything
// else: no block), then brackets counted, any closing one closing any opening
// one, past strings (which end at their line's end) and "//" comments, to the
// line where the count comes back to zero, or to the end of the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace quilvex {

inline constexpr std::string_view kStackExperienceKey = "\"stackExperience\"";

class StackBlockScan {
 public:
  enum class State {
    kOpen,     // the block (or what comes before its bracket) goes on past these bytes
    kEnded,    // the block ended in these bytes
    kNoBlock,  // the first byte after the colon is no bracket
  };

  // Takes the next bytes: first the rest of the key's line after the colon,
  // then what follows, a line at a time or many lines at once (an LF ends a
  // line, as it ends a string or a comment); pieces end at line ends.
  State Take(std::string_view bytes);

  // Whether a bracket has been met: a text that ends before one holds no block.
  bool opened() const { return depth_ > 0 || state_ == State::kEnded; }

  // How many LFs the bytes taken held before the end or the bracket that closed
  // the block (or the byte that showed there is none).
  std::size_t breaks() const { return breaks_; }

 private:
  State state_ = State::kOpen;
  std::size_t depth_ = 0;
  std::size_t breaks_ = 0;
};

}  // namespace quilvex
