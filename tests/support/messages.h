// Assertions on the whole text a modder reads: an error's message or a refusal's
// reason is compared in full, so a garbled or truncated wording fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/change_report.h"
#include "values/refusal.h"

// Expects statement to raise an exception of type whose what() is exactly message.
#define EXPECT_THROW_MESSAGE(statement, type, message)                                  \
  do {                                                                                  \
    bool quilvexRaised = false;                                                         \
    try {                                                                               \
      statement;                                                                        \
    } catch (const type& quilvexError) {                                                \
      quilvexRaised = true;                                                             \
      EXPECT_EQ(std::string(quilvexError.what()), std::string(message)) << #statement;  \
    }                                                                                   \
    if (!quilvexRaised) ADD_FAILURE() << #statement << " raised no " << #type;          \
  } while (false)

namespace quilvex::test {

inline constexpr const char* kNotRefused = "(not refused)";

// The reason of a refused run, or kNotRefused.
inline std::string ReasonOf(const RunResult& result) {
  return result.refusal ? result.refusal->reason : kNotRefused;
}

// The reason of a step that refused, or kNotRefused.
template <typename T>
std::string ReasonOf(const std::variant<T, Refusal>& result) {
  const Refusal* refusal = std::get_if<Refusal>(&result);
  return refusal ? refusal->reason : kNotRefused;
}

}  // namespace quilvex::test
