#include "engine/nothing_to_compute.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run_keys.h"
#include "text/readers.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

// How many patched creatures a reason lists before it stops with "…".
constexpr std::size_t kNamesListed = 3;

// The figures read with a colon after their key, as ReadKeyValue finds them;
// the damage block is read as ReadMinMax finds it, from a line on which its key counts.
constexpr std::array<std::size_t, 4> kFigureKeys = {kLevelKey, kHitPointsKey, kAttackKey,
                                                    kDefenseKey};

std::string PatchNames(const MemberList& members) {
  std::string names;
  for (std::size_t i = 0; i < members.size() && i < kNamesListed; ++i) {
    if (i > 0) names += ", ";
    names += ShownInMessage(members[i].key);
  }
  if (members.size() > kNamesListed) names += ", …";
  return names;
}

bool IsPatchKey(std::string_view key) { return key.find(':') != std::string_view::npos; }

bool OnlyPatches(const MemberScan& scan) {
  if (!scan.fault.empty() || scan.members.empty()) return false;
  for (const Member& member : scan.members) {
    if (!IsPatch(member)) return false;
  }
  return true;
}

// How many of the five figures have a line in the text, from a walk of
// RunKeys() over the text as it stands.
std::size_t FiguresWithALine(const KeyWalk& walk) {
  std::size_t found = walk.Of(kDamageKey).counts != kNoLine ? 1 : 0;
  for (const std::size_t k : kFigureKeys) {
    if (walk.Of(k).colon[0] != kNoLine) ++found;
  }
  return found;
}

RunResult Nothing(std::string reason, std::string patched = {}) {
  RunResult result;
  result.refusal = Refusal{std::move(reason), RefusalKind::kNothingToCompute, std::move(patched)};
  return result;
}

}  // namespace

bool IsPatch(const Member& member) { return IsPatchKey(member.key); }

namespace {

std::optional<RunResult> Decide(const MemberScan& scan, std::size_t figures) {
  constexpr std::size_t kEveryFigure = kFigureKeys.size() + 1;
  // One patch with every figure is a creature like any other, refusals and all.
  if (OnlyPatches(scan) && !(scan.members.size() == 1 && figures == kEveryFigure)) {
    const std::string names = PatchNames(scan.members);
    return Nothing(
        "holds only changes to creatures of other mods (" + names + "); nothing to compute", names);
  }
  // An empty text, or one that is not an object of members, is no piece of a
  // creature: it is refused, so that a file emptied by mistake does not pass.
  if (figures == 0 && scan.fault.empty() && !scan.members.empty()) {
    return Nothing(
        "holds no creature figures (pieces of creatures defined elsewhere); nothing to compute");
  }
  return std::nullopt;
}

}  // namespace

std::optional<RunResult> NothingToCompute(const CreatureText& text, KeyWalk& walk,
                                          std::optional<MemberScan>& scan) {
  Refresh(walk, text);
  const std::size_t figures = FiguresWithALine(walk);
  // A first member that is no patch: not all are patches, whatever the rest of
  // the text holds (a text that is no object has no members at all), and a
  // line of a figure makes it no piece either.
  if (figures > 0 && !scan) {
    const std::optional<std::string> first = FirstMemberKey(text);
    if (first && !IsPatchKey(*first)) return std::nullopt;
  }
  if (!scan) scan = ScanMembers(text);
  return Decide(*scan, figures);
}

}  // namespace quilvex
