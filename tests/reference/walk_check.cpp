/*
 * Asks the walk and the plain rules the same questions and gathers a line of text for each answer
 * that differs. WalkDiffers does this on the text as loaded, then makes two rewrites on separate
 * copies, one through the walk and one by the rules, and compares the bytes. The readers are then
 * compared again, with the refreshed walk and with a new one. Observe brings thrown errors into
 * the Outcome form that the rules return.
 */
#include "tests/reference/walk_check.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/reference/by_key.h"
#include "tests/reference/observe.h"
#include "tests/reference/reference_rules.h"
#include "text/key_match.h"
#include "text/key_walk.h"
#include "text/readers.h"
#include "text/text_errors.h"
#include "text/writers.h"

namespace quilvex::reference {
namespace {

// An error replaces the whole outcome, so fields that call had already filled go back to -1, as in
// the rules' own error outcomes. Exceptions of other types pass through.
template <typename Call>
Outcome Observe(Call call) {
  Outcome outcome;
  try {
    call(outcome);
  } catch (const RangeError& error) {
    outcome = Outcome{Outcome::kRangeError, -1, -1, -1, error.place().line};
  } catch (const ConversionError& error) {
    outcome = Outcome{Outcome::kConversionError, -1, -1, -1, error.place().line};
  }
  return outcome;
}

// Prints every field, so two outcomes give the same string exactly when they are equal.
std::string Shown(const Outcome& o) {
  return "{kind " + std::to_string(o.kind) + ", value " + std::to_string(o.value) + ", max " +
         std::to_string(o.max) + ", min " + std::to_string(o.min) + ", line " +
         std::to_string(o.errorLine) + "}";
}

// The lines by the plain rules: the first that counts, the first two with a colon.
struct PlainLines {
  // kNoLine stays where no such line exists. The first counting line need not have a colon, so
  // counts can come before colon[0].
  std::size_t counts = kNoLine;
  std::size_t colon[2] = {kNoLine, kNoLine};
};

PlainLines LinesOf(const CreatureText& text, std::string_view key) {
  PlainLines lines;
  std::size_t colons = 0;
  for (std::size_t i = 0; i < LineCount(text); ++i) {
    const std::string_view line = LineAt(text, i);
    if (KeyPosition(line, key) == 0) continue;
    if (lines.counts == kNoLine) lines.counts = i;
    if (KeyHasColon(line, key) && colons < 2) lines.colon[colons++] = i;
  }
  return lines;
}

// Compares every reader that takes the walk with its plain rule, for key k.
void CompareReaders(const CreatureText& text, KeyWalk& walk, std::size_t k,
                    const char* when, std::string& differences) {
  const std::string_view key = walk.keys->key(k);
  // Compares the printed forms, which lets one helper serve outcomes, flags and line numbers
  // alike.
  const auto note = [&](const std::string& what, const std::string& real,
                        const std::string& plain) {
    if (real == plain) return;
    differences += std::string(when) + ", key [" + std::string(key) + "], " + what + ": walk " +
                   real + ", rules " + plain + "\n";
  };
  note("ReadKeyValue",
       Shown(Observe([&](Outcome& o) { o.value = quilvex::ReadKeyValue(text, walk, k); })),
       Shown(reference::ReadKeyValue(text, key)));
  note("HasKey", std::to_string(quilvex::HasKey(text, walk, k)), std::to_string(reference::HasKey(text, key)));
  note("ReadBlockVal",
       Shown(Observe([&](Outcome& o) { o.value = quilvex::ReadBlockVal(text, walk, k); })),
       Shown(reference::ReadBlockVal(text, key)));
  // If the key is absent the rules give -1 for max and min, so a reader that left them unwritten
  // would show -424242 here and be reported.
  Outcome minMax = Observe([&](Outcome& o) {
    std::int32_t max = kUntouched;
    std::int32_t min = kUntouched;
    o.value = quilvex::ReadMinMax(text, walk, k, max, min);
    o.max = max;
    o.min = min;
  });
  note("ReadMinMax", Shown(minMax), Shown(reference::ReadMinMax(text, key)));
  // The line numbers held in the walk are compared only while it is current for text. The readers'
  // answers above are compared in either case.
  if (!IsCurrent(walk, text)) return;
  const PlainLines plain = LinesOf(text, key);
  const KeyLines& lines = walk.Of(k);
  note("first counting line", std::to_string(lines.counts), std::to_string(plain.counts));
  note("colon lines", std::to_string(lines.colon[0]) + " " + std::to_string(lines.colon[1]),
       std::to_string(plain.colon[0]) + " " + std::to_string(plain.colon[1]));
  try {
    // A hit is shown as index@keyPos, so a wrong position on the right line is reported too.
    const auto real = quilvex::FindValueLine(text, walk, k);
    const auto rules = quilvex::FindValueLine(text, key);
    note("FindValueLine", real ? std::to_string(real->index) + "@" + std::to_string(real->keyPos) : "none",
         rules ? std::to_string(rules->index) + "@" + std::to_string(rules->keyPos) : "none");
  } catch (const TextError&) {
  }
}

}  // namespace

std::string WalkDiffers(const CreatureText& text, std::string_view key) {
  // The order matters: the rewrites below use index 3 for "max", 4 for "min" and the last one for
  // key, which is added at the end. "POISON" is listed twice so that a repeated key is tried as
  // well.
  std::vector<std::string_view> keys = {"\"POISON\"", "\"damage\"",  "\"val\"",     "\"max\"",
                                        "\"min\"",    "\"type\"",    "\"\"",        "\"aiValue\"",
                                        "\"fightValue\"", "\"POISON\"", "\"stackExperience\""};
  if (IsQuotedName(key)) keys.push_back(key);
  const KeySet set(keys);
  std::string differences;
  KeyWalk walk = WalkKeys(text, set);
  // One walk serves all keys in turn, so an answer upset by an earlier key's reads would show.
  for (std::size_t k = 0; k < set.size(); ++k) CompareReaders(text, walk, k, "as loaded", differences);

  // Two rewrites through one walk, the second seeing the first; the fuzzed key
  // (or "max") first, so that both may stand on one line.
  const std::size_t first = IsQuotedName(key) ? set.size() - 1 : 3;
  CreatureText real = text;
  CreatureText plain = text;
  // The walk is made over the copy that is rewritten, not over text, and is kept for both writes.
  KeyWalk writing = WalkKeys(real, set);
  for (const auto& write : {std::pair<std::size_t, std::int32_t>{first, 12}, {4, -7}}) {
    const std::size_t k = write.first;  // plain names: a lambda may not capture bindings
    const std::int32_t value = write.second;
    // The writer's call sets no value, so the outcomes can differ only in the error kind and its
    // line.
    const Outcome a = Observe([&](Outcome&) { quilvex::WriteKeyValue(real, writing, k, value); });
    const Outcome b = reference::WriteKeyValue(plain, set.key(k), value);
    if (a != b) differences += "WriteKeyValue [" + std::string(set.key(k)) + "]: walk " +
                               Shown(a) + ", rules " + Shown(b) + "\n";
    // Once the copies differ, the second write would start from unequal texts, so the check stops
    // with what it has found.
    if (JoinCreatureText(real) != JoinCreatureText(plain)) {
      differences += "WriteKeyValue [" + std::string(set.key(k)) + "] left other bytes\n";
      return differences;
    }
  }
  Refresh(writing, real);
  for (std::size_t k = 0; k < set.size(); ++k) CompareReaders(real, writing, k, "after the rewrites", differences);
  // A difference that shows with the refreshed walk but not with this new one comes from state
  // kept across the writes.
  KeyWalk fresh = WalkKeys(real, set);
  for (std::size_t k = 0; k < set.size(); ++k) CompareReaders(real, fresh, k, "walked after the rewrites", differences);
  return differences;
}

}  // namespace quilvex::reference
