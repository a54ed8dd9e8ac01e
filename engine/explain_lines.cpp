/*
 * Turns a recorded breakdown into indented report lines and sets them under the lines that tell
 * what a run changed. AppendBreakdown writes the text through a LineWriter in the order of the
 * computation, from the figures to the speed bonus, with the unrated abilities last.
 * BreakdownLines cuts that text at its newlines, ExplainLines adds what became of the two values,
 * and FormatExplainedRunLines places the result after the matching line from FormatRunLines.
 */
#include "engine/explain_lines.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "values/number_formats.h"

namespace quilvex {
namespace {

constexpr std::string_view kIndent = "  ";

// The shortest text that reads back as the same double, in any locale.
std::string Decimal(double value) {
  // The shortest form of a double takes at most 24 characters (sign, 17 digits, point, "e-308"),
  // so to_chars cannot run out of room.
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string OnLine(std::size_t line) {
  return line == 0 ? " (no line)" : " (line " + std::to_string(line) + ")";
}

// What became of a value line: written, kept by a pin, or missing.
std::string ValueFate(const char* name, const ValueChange& change,
                      const std::optional<double>& computed) {
  std::string line = std::string(kIndent) + name + " ";
  // A value that is not kept shows only its after number; computed matters for a pinned line
  // alone.
  if (!change.kept) {
    line += std::to_string(change.after);
    return line + (change.written ? " written" + OnLine(change.line)
                                  : " missing: the file has no line for it");
  }
  if (computed) {
    const auto whole = TruncateToInt32(static_cast<Extended>(*computed));
    line += (whole ? std::to_string(*whole) : Decimal(*computed)) + " computed, ";
  }
  line += change.before ? std::to_string(*change.before) + " kept by a pin" : "kept by a pin";
  return line + OnLine(change.line);
}

// The breakdown's lines written into a buffer and appended a line at a time,
// each number by to_chars: a report of ten thousand creatures writes them all,
// and each small string or append made on the way costs more than the writing.
class LineWriter {
 public:
  LineWriter(std::string& out, TextAppender appendFileText)
      : out_(out), appendFileText_(appendFileText) {}
  // A copy would hold the same pending bytes, and both destructors would append them to out_.
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter() { Flush(); }

  LineWriter& operator<<(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  // A literal's length is known here, so that its copy is a few moves.
  template <std::size_t N>
  LineWriter& operator<<(const char (&text)[N]) {
    Put(text, N - 1);
    return *this;
  }
  LineWriter& operator<<(std::int64_t value) {
    // The longest 64-bit number has 20 characters, so after Room(24) the conversion always fits.
    Room(24);
    used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kRoom, value).ptr -
                                     buffer_);
    return *this;
  }
  LineWriter& operator<<(std::int32_t value) { return *this << std::int64_t{value}; }
  LineWriter& operator<<(std::size_t value) { return *this << static_cast<std::int64_t>(value); }
  // The shortest text that reads back as the same double, in any locale.
  LineWriter& operator<<(double value) {
    Room(32);
    used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kRoom, value).ptr -
                                     buffer_);
    return *this;
  }

  // A text the file holds (an ability's name), as the reader of the lines needs it.
  LineWriter& FileText(std::string_view text) {
    if (appendFileText_ == nullptr) return *this << text;
    // appendFileText_ writes straight to out_, so the bytes still in the buffer must go first or
    // the name would land ahead of its line's start.
    Flush();
    appendFileText_(out_, text);
    return *this;
  }

  LineWriter& Start() { return *this << kIndent; }
  void End() {
    *this << "\n";
    // Flushing here leaves out_ holding whole lines after each End.
    Flush();
  }
  LineWriter& OnLine(std::size_t line) {
    if (line == 0) return *this << " (no line)";
    return *this << " (line " << line << ")";
  }
  LineWriter& Percent(std::int32_t percent) {
    // Zero gets a plus too ("+0 %"); a negative number brings its own minus.
    if (percent >= 0) *this << "+";
    return *this << percent << " %";
  }
  LineWriter& Values(double fightValue, double aiValue) {
    return *this << "fightValue " << fightValue << ", aiValue " << aiValue;
  }

 private:
  static constexpr std::size_t kRoom = 256;

  void Flush() {
    out_.append(buffer_, used_);
    used_ = 0;
  }

  // Makes room for size more bytes.
  void Room(std::size_t size) {
    if (size > kRoom - used_) Flush();
  }

  void Put(const char* text, std::size_t size) {
    // A text that does not fit the space left empties the buffer first, which keeps the order. One
    // longer than the whole buffer then goes directly to out_, while one of exactly 256 bytes is
    // still copied.
    if (size > kRoom - used_) {
      Flush();
      if (size > kRoom) {
        out_.append(text, size);
        return;
      }
    }
    std::memcpy(buffer_ + used_, text, size);
    used_ += size;
  }

  std::string& out_;
  TextAppender appendFileText_;
  char buffer_[kRoom];
  std::size_t used_ = 0;
};

void AppendBreakdown(std::string& out, const Breakdown& b, TextAppender appendFileText) {
  LineWriter w(out, appendFileText);
  for (const BreakdownFigure& figure : b.figures) {
    w.Start() << figure.name << " ";
    if (figure.value == -1) {
      w << "none";
    } else {
      w << figure.value;
    }
    if (figure.before) w << ", " << *figure.before << " before balancing";
    w.OnLine(figure.line).End();
  }
  for (const DamageStep& step : b.damageSteps) {
    w.Start() << "damage " << step.min << "-" << step.max << " after ";
    w.FileText(step.ability);
    w.OnLine(step.line).End();
  }
  w.Start() << "working damage " << b.damageMin << "-" << b.damageMax;
  w.End();
  for (const ReductionStep& step : b.reductions) {
    w.Start() << "reduction " << step.fraction << " from ";
    w.FileText(step.ability);
    w.OnLine(step.line).End();
  }
  w.Start() << "before bonuses: fightValue " << b.fightBeforeBonuses << ", aiValue "
            << b.aiBeforeBonuses;
  w.End();
  for (const BonusStep& step : b.bonuses) {
    w.Start() << "bonus ";
    w.FileText(step.ability) << " ";
    w.Percent(step.fightPercent) << " ";
    w.Percent(step.aiPercent).OnLine(step.line) << ": ";
    w.Values(step.fightValue, step.aiValue).End();
  }
  // Writes into w at the point of the call, so it must stand between the opening bracket and the
  // closing one.
  const auto Speed = [&] {
    if (b.speed == -1) {
      w << "no speed";
    } else {
      w << "speed " << b.speed;
    }
  };
  // The exact comparison is meant for the stored 1.0 that marks no change; the values after speed
  // are then left out.
  if (b.speedFactor == 1.0) {
    w.Start() << "speed bonus none (";
    Speed();
    w << ")";
    w.End();
  } else {
    w.Start() << "speed bonus x" << b.speedFactor << " (";
    Speed();
    w << "): ";
    w.Values(b.fightAfterSpeed, b.aiAfterSpeed).End();
  }
  for (const UnratedAbility& ability : b.unrated) {
    w.Start() << "not rated: ";
    w.FileText(ability.ability);
    w.OnLine(ability.line).End();
  }
}

}  // namespace

void AppendBreakdownText(std::string& out, const Breakdown& breakdown,
                         TextAppender appendFileText) {
  AppendBreakdown(out, breakdown, appendFileText);
}

std::vector<std::string> BreakdownLines(const Breakdown& breakdown) {
  std::string text;
  AppendBreakdown(text, breakdown, nullptr);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    // End closes each line with a newline, so find succeeds for every start inside the text.
    // Without that last newline, end + 1 would wrap to 0 and the loop would never finish.
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ExplainLines(const ChangeReport& report) {
  std::vector<std::string> lines;
  // Both stay empty without a breakdown, and a pinned value is then told without a computed
  // number.
  std::optional<double> fight;
  std::optional<double> ai;
  if (report.breakdown) {
    lines = BreakdownLines(*report.breakdown);
    fight = report.breakdown->fightAfterSpeed;
    ai = report.breakdown->aiAfterSpeed;
  }
  if (report.fightValue) lines.push_back(ValueFate("fightValue", *report.fightValue, fight));
  if (report.aiValue) lines.push_back(ValueFate("aiValue", *report.aiValue, ai));
  return lines;
}

std::vector<std::string> FormatExplainedRunLines(const std::filesystem::path& path,
                                                 const RunResult& result, bool onlyChanged) {
  std::vector<std::string> told = FormatRunLines(path, result, onlyChanged);
  // A refusal has no values to explain, and an empty list means onlyChanged left nothing to show.
  if (result.refusal || told.empty()) return told;
  std::vector<std::string> lines;
  if (result.creatures.empty()) {
    lines.push_back(std::move(told.front()));
    for (std::string& line : ExplainLines(result.changes)) lines.push_back(std::move(line));
    return lines;
  }
  // FormatRunLines gives the shown creatures one line each, in order; a line
  // left over tells the file's own warnings.
  std::size_t next = 0;
  for (const CreatureChanges& creature : result.creatures) {
    // This must skip the same creatures as FormatRunLines, or explanations would follow another
    // creature's line. If only the second of three changed, told holds one line and the second
    // creature takes it.
    if (onlyChanged && !creature.changes.textChanged) continue;
    // Stops before told is read past its end.
    if (next == told.size()) break;
    lines.push_back(std::move(told[next++]));
    for (std::string& line : ExplainLines(creature.changes)) lines.push_back(std::move(line));
  }
  // When no creature was shown, next is still 0 and the file's warning line is added here without
  // an explanation.
  for (; next < told.size(); ++next) lines.push_back(std::move(told[next]));
  return lines;
}

}  // namespace quilvex
