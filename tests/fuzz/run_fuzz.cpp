// The whole in-memory run over any bytes, with and without balancing, files of
// several creatures included. Beyond crashes and sanitizer reports it checks
// that no byte is lost: the bytes split into lines and join back unchanged, a
// run keeps every line and line break, and it changes only lines that hold a
// figure it may rewrite; the members of a text stand in order within it, and
// the run's decision that a text holds nothing to compute, from its walk and
// at most its first member, is the one a full scan of its members gives.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/file_run.h"
#include "engine/member_run.h"
#include "engine/nothing_to_compute.h"
#include "engine/run_keys.h"
#include "tests/reference/by_key.h"
#include "text/creature_text.h"
#include "tests/fuzz/fuzz_input.h"
#include "text/member_scan.h"
#include "text/text_errors.h"

namespace {

using quilvex::CreatureText;
using quilvex::fuzz::Check;

constexpr std::string_view kValueKeys[] = {"\"aiValue\"", "\"fightValue\""};
constexpr std::string_view kBalanceKeys[] = {"\"aiValue\"", "\"fightValue\"", "\"attack\"",
                                             "\"defense\"", "\"hitPoints\"",  "\"max\"",
                                             "\"min\""};

template <std::size_t N>
bool HoldsOneOf(std::string_view line, const std::string_view (&keys)[N]) {
  for (std::string_view key : keys) {
    if (line.find(key) != std::string_view::npos) return true;
  }
  return false;
}

void RunOnce(const CreatureText& original, bool balance) {
  CreatureText text = original;
  try {
    const quilvex::RunResult result = quilvex::RunFileText(text, balance);
    Check(!result.refusal || !result.refusal->reason.empty(), "a refusal has a reason");
    Check(!result.refusal || !result.changes.fightValue, "a refused run reports no values");
    Check(!result.refusal || result.creatures.empty(), "a refused run reports no creatures");
  } catch (const quilvex::TextError& error) {
    Check(std::string_view(error.what()).size() > 0, "an error has a message");
    Check(error.place().line <= quilvex::LineCount(original), "an error names a line of the file");
  }
  Check(quilvex::fuzz::SameShape(original, text), "a run keeps every line and line break");
  for (std::size_t i = 0; i < quilvex::LineCount(text); ++i) {
    const std::string_view before = quilvex::LineAt(original, i);
    if (quilvex::LineAt(text, i) == before) continue;
    Check(balance ? HoldsOneOf(before, kBalanceKeys) : HoldsOneOf(before, kValueKeys),
          "a run changes only lines holding a figure it rewrites");
  }
}

// The members follow one another, each within the text.
void CheckMembers(const CreatureText& text) {
  const quilvex::MemberScan scan = quilvex::ScanMembers(text);
  Check(scan.fault.empty() || scan.members.empty(), "a text that is not one object has no members");
  std::size_t next = 0;
  for (const quilvex::Member& member : scan.members) {
    Check(next <= member.firstLine && member.firstLine <= member.lastLine &&
              member.lastLine < quilvex::LineCount(text),
          "members stand in order within the text");
    next = member.lastLine;
  }
}

// Decided without scanning every member, as the run does, and with the scan.
void CheckNothingToCompute(const CreatureText& text) {
  std::optional<quilvex::MemberScan> scan;
  quilvex::KeyWalk walk = quilvex::WalkRunKeys(text);
  const auto fast = quilvex::NothingToCompute(text, walk, scan);
  const auto full = quilvex::NothingToCompute(text, quilvex::ScanMembers(text));
  Check(fast.has_value() == full.has_value(), "both ways decide alike whether to run");
  if (!fast || !full) return;
  Check(fast->refusal && full->refusal && fast->refusal->reason == full->refusal->reason &&
            fast->refusal->kind == full->refusal->kind &&
            fast->refusal->patched == full->refusal->patched,
        "both ways give the same refusal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CreatureText text = quilvex::ParseCreatureText(bytes);
  Check(quilvex::JoinCreatureText(text) == bytes, "lines join back into the bytes they came from");
  CheckMembers(text);
  CheckNothingToCompute(text);
  RunOnce(text, false);
  RunOnce(text, true);
  return 0;
}
