#include "engine/member_run.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/nothing_to_compute.h"
#include "engine/run_keys.h"
#include "engine/text_run.h"
#include "engine/value_update.h"
#include "text/member_scan.h"
#include "text/readers.h"
#include "text/text_errors.h"

namespace quilvex {
namespace {

std::string Shown(const Member& member) { return ShownInMessage(member.key); }

// The "hitPoints" lines of the members that hold any, by the member's index;
// only those are kept, as a text may hold millions of other members.
using MemberHitPoints = std::map<std::size_t, std::vector<std::size_t>>;

// The "hitPoints" lines of each member, lines counted from 1. Both lists are in
// the text's order, so one pass over them does; a line that members share
// counts for each of them.
MemberHitPoints HitPointsOfMembers(const MemberList& members,
                                   const std::vector<std::size_t>& lines) {
  MemberHitPoints found;
  std::size_t m = 0;
  for (const std::size_t line : lines) {
    while (m < members.size() && members[m].lastLine < line) ++m;
    for (std::size_t k = m; k < members.size() && members[k].firstLine <= line; ++k) {
      found[k].push_back(line + 1);
    }
  }
  return found;
}

// Why the members cannot each be run on lines of their own. Outside the members
// stand only blanks, comments, braces and commas, so every "hitPoints" line
// lies in one.
std::optional<std::string> WhyNotApart(const MemberScan& scan,
                                       const MemberHitPoints& hitPoints) {
  if (!scan.fault.empty()) return scan.fault;
  const MemberList& members = scan.members;
  for (std::size_t m = 1; m < members.size(); ++m) {
    if (members[m].firstLine > members[m - 1].lastLine) continue;
    const auto creature = [&](std::size_t i) {
      return !IsPatch(members[i]) && hitPoints.contains(i);
    };
    return std::string(creature(m - 1) && creature(m) ? "two creatures" : "two members") +
           " share line " + std::to_string(members[m].firstLine + 1);
  }
  for (const auto& [m, lines] : hitPoints) {
    if (lines.size() < 2) continue;
    return "\"" + Shown(members[m]) + "\" holds two \"hitPoints\" lines, " +
           std::to_string(lines[0]) + " and " + std::to_string(lines[1]);
  }
  return std::nullopt;
}

RunResult RefusedWith(std::string reason, RefusalKind kind) {
  RunResult result;
  result.refusal = Refusal{std::move(reason), kind};
  return result;
}

// The member's lines, each with its own break, as a text of their own.
CreatureText LinesOf(const CreatureText& text, const Member& member) {
  std::string bytes;
  for (std::size_t i = member.firstLine; i <= member.lastLine; ++i) {
    bytes += LineAt(text, i);
    bytes += LineBreak(text, i);
  }
  return ParseCreatureText(std::move(bytes));
}

// Whether part differs from the lines of text from first on.
bool Differs(const CreatureText& text, std::size_t first, const CreatureText& part) {
  for (std::size_t i = 0; i < LineCount(part); ++i) {
    if (LineAt(part, i) != LineAt(text, first + i)) return true;
  }
  return false;
}

// A creature that keeps both its values is left alone, not even read, and told
// with the values it keeps.
std::optional<ChangeReport> KeptBoth(const CreatureText& part, KeyWalk& walk) {
  const KeptValues kept = FindKeptValues(part, walk);
  if (!kept.fightValue || !kept.aiValue) return std::nullopt;
  ChangeReport report;
  report.fightValue = KeptChange(*kept.fightValue);
  report.aiValue = KeptChange(*kept.aiValue);
  return report;
}

// A part's value lines counted as the file's: its line 1 is the member's first line.
void CountFileLines(ChangeReport& report, const Member& member) {
  for (std::optional<ValueChange>* value : {&report.fightValue, &report.aiValue}) {
    if (*value && (*value)->line != 0) (*value)->line += member.firstLine;
  }
  if (report.breakdown) ShiftLines(*report.breakdown, member.firstLine);
}

RunResult RunCreatures(CreatureText& text, KeyWalk& walk, bool balance, const MemberScan& scan,
                        bool withBreakdown) {
  const std::vector<std::size_t> lines = ColonLines(text, walk, kHitPointsKey);
  const MemberHitPoints hitPoints = HitPointsOfMembers(scan.members, lines);
  if (const auto why = WhyNotApart(scan, hitPoints)) {
    RunResult refused;
    refused.refusal = SeveralCreaturesRefusal(
        lines[0], lines[1],
        " and they cannot be taken apart by lines: " + *why +
            ". Put each creature on lines of its own, or in a file of its own");
    return refused;
  }

  RunResult result;
  std::vector<std::pair<std::size_t, CreatureText>> done;  // by first line
  for (std::size_t m = 0; m < scan.members.size(); ++m) {
    const Member member = scan.members[m];
    if (IsPatch(member) || !hitPoints.contains(m)) continue;
    CreatureText part = LinesOf(text, member);
    KeyWalk partWalk = WalkRunKeys(part);
    if (auto kept = KeptBoth(part, partWalk)) {
      CountFileLines(*kept, member);
      result.creatures.push_back({Shown(member), std::move(*kept), member.firstLine + 1});
      continue;
    }
    RunResult one;
    try {
      one = RunCreatureText(part, balance, partWalk, withBreakdown);
    } catch (TextError& error) {
      error.AddLinesAbove(member.firstLine);
      throw;
    }
    if (one.refusal) {
      RunResult refused =
          RefusedWith("\"" + Shown(member) + "\": " + one.refusal->reason, one.refusal->kind);
      refused.refusal->line =
          one.refusal->line != 0 ? one.refusal->line + member.firstLine : member.firstLine + 1;
      refused.refusal->creature = Shown(member);
      return refused;
    }
    one.changes.textChanged = Differs(text, member.firstLine, part);
    result.changes.textChanged = result.changes.textChanged || one.changes.textChanged;
    CountFileLines(one.changes, member);
    result.creatures.push_back({Shown(member), std::move(one.changes), member.firstLine + 1});
    done.emplace_back(member.firstLine, std::move(part));
  }
  if (result.creatures.empty()) {
    return RefusedWith(
        "the file holds no creature of its own: every \"hitPoints\" stands in a change to a "
        "creature of another mod",
        RefusalKind::kSeveralCreatures);
  }
  // Only a file whose every creature was run takes their new lines.
  for (const auto& [firstLine, part] : done) {
    for (std::size_t i = 0; i < LineCount(part); ++i) {
      if (LineAt(part, i) != LineAt(text, firstLine + i)) {
        ReplaceLine(text, firstLine + i, std::string(LineAt(part, i)));
      }
    }
  }
  return result;
}

}  // namespace

RunResult RunFileText(CreatureText& text, bool balance, bool withBreakdown) {
  // One walk serves the decision and the run; the members are scanned only
  // when the decision or the creatures need them.
  KeyWalk walk = WalkRunKeys(text);
  std::optional<MemberScan> scan;
  if (auto nothing = NothingToCompute(text, walk, scan)) return std::move(*nothing);
  RunResult result = RunCreatureText(text, balance, walk, withBreakdown);
  if (!result.refusal || result.refusal->kind != RefusalKind::kSeveralCreatures) return result;
  // Refused for several creatures before any line was rewritten: the text is as scanned.
  if (!scan) scan = ScanMembers(text);
  return RunCreatures(text, walk, balance, *scan, withBreakdown);
}

}  // namespace quilvex
