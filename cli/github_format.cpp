/*
 * Builds GitHub Actions annotation lines from report rows and returns them as strings.
 * RowAnnotations decides what a row has to tell and gives each line a kind, a group and a factor.
 * From there one route returns a single row's lines as they come, and the other sorts the lines of
 * all rows and shortens each kind to what GitHub shows. The sort compares the enumerators of Kind
 * and Group, so their order in the code is the order of the output.
 */
#include "cli/github_format.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <tuple>
#include <utility>

#include "cli/runner_text.h"
#include "text/text_errors.h"

namespace quilvex::cli {
namespace {

// Works in a single pass, so the percent signs it adds are not escaped again: "50%" becomes
// "50%25". Colons and commas separate the parts of a command's properties and are escaped only
// there: "a,b" becomes "a%2Cb" as a property and stays "a,b" as data.
std::string Escaped(std::string_view text, bool property) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '%':
        escaped += "%25";
        break;
      case '\r':
        escaped += "%0D";
        break;
      case '\n':
        escaped += "%0A";
        break;
      case ':':
        escaped += property ? "%3A" : ":";
        break;
      case ',':
        escaped += property ? "%2C" : ",";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Gives, for example, "::error file=a.json,line=3,title=Refused::" and then the message.
// RunnerSafe sees the message before the escaping, so it works on the plain text.
std::string Command(const char* kind, const ReportRow& row, std::size_t line,
                    std::string_view title, std::string_view message) {
  return std::string("::") + kind + " file=" + EscapedProperty(row.annotatedPath) +
         ",line=" + std::to_string(line) + ",title=" + EscapedProperty(title) +
         "::" + EscapedData(RunnerSafe(message));
}

// GitHub shows ten annotations of each kind a step.
constexpr std::size_t kShownOfAKind = 10;

// The kinds in the order they are written, and their commands.
enum class Kind { kError, kWarning, kNotice };
// Indexed by the value of Kind, as are the plurals below; a new or moved kind must change both
// arrays in step.
constexpr const char* kKindCommands[] = {"error", "warning", "notice"};
constexpr const char* kKindPlurals[] = {"errors", "warnings", "notices"};

// Within a kind: what cannot be measured first (a refusal, a stop), then the
// creatures far from their figures, then the others.
enum class Group { kUnmeasured, kFar, kOther };

// Only line is printed; the other fields serve the sorting and the grouping by kind.
struct Annotation {
  Kind kind;
  Group group;
  double factor;  // how far off the row is, the largest first
  std::string line;
};

// An infinite factor has no number worth printing and gets words instead. A factor of 2.54 gives
// "2.5 times"; snprintf cuts whatever would not fit the buffer.
std::string FarTitle(double factor) {
  if (std::isinf(factor)) return "Far from its figures (a value of 0)";
  char text[48];
  std::snprintf(text, sizeof text, "Far from its figures (%.1f times)", factor);
  return text;
}

// Names no file or line, since it stands for several rows. For three warnings it starts "::warning
// title=3 more::3 more warnings".
std::string MoreLine(Kind kind, std::size_t more) {
  const std::string count = std::to_string(more);
  return std::string("::") + kKindCommands[static_cast<int>(kind)] + " title=" + count +
         " more::" + count + " more " + kKindPlurals[static_cast<int>(kind)] +
         " are not shown here; the step summary lists every creature";
}

// Refusals and a stopped batch are told in every mode, even with quiet. A row that would change
// counts only with check, and one within tolerance or a warning is dropped by quiet. All
// annotations of a row, warnings included, carry the row's factor.
std::vector<Annotation> RowAnnotations(const ReportRow& row, bool check, bool quiet) {
  std::vector<Annotation> annotations;
  const double factor = Factor(row);
  const auto Add = [&](Kind kind, Group group, std::size_t line, std::string_view title,
                       std::string_view message) {
    annotations.push_back(Annotation{kind, group, factor,
                                     Command(kKindCommands[static_cast<int>(kind)], row, line,
                                             title, message)});
  };
  switch (row.status) {
    case RowStatus::kRefused:
      // A refused or not reached row must hold at least one note, as front() on an empty list is
      // undefined.
      Add(Kind::kError, Group::kUnmeasured, row.line, "Refused", row.notes.front());
      break;
    case RowStatus::kNotReached:
      Add(Kind::kError, Group::kUnmeasured, row.line, "Batch stopped", row.notes.front());
      break;
    case RowStatus::kWouldChange:
      if (!check) break;
      if (IsFar(row)) {
        Add(Kind::kError, Group::kFar, row.changedLine, FarTitle(factor), row.changes);
      } else {
        Add(Kind::kError, Group::kOther, row.changedLine, "Out of date", row.changes);
      }
      break;
    case RowStatus::kWithinTolerance:
      if (check && !quiet) {
        Add(Kind::kNotice, Group::kOther, row.changedLine, "Within tolerance", row.changes);
      }
      break;
    default:
      break;
  }
  if (quiet) return annotations;
  for (const std::string& warning : row.warnings) {
    Add(Kind::kWarning, Group::kOther, row.line, "Warning", warning);
  }
  return annotations;
}

}  // namespace

std::string EscapedData(std::string_view text) { return Escaped(text, false); }
std::string EscapedProperty(std::string_view text) { return Escaped(text, true); }

std::vector<std::string> Annotations(const ReportRow& row, bool check, bool quiet) {
  std::vector<std::string> lines;
  for (Annotation& annotation : RowAnnotations(row, check, quiet)) {
    lines.push_back(std::move(annotation.line));
  }
  return lines;
}

// Needs all rows at once, because the worst cases must come first before any are left out.
std::vector<std::string> OrderedAnnotations(const std::vector<ReportRow>& rows, bool check,
                                            bool quiet) {
  std::vector<Annotation> all;
  for (const ReportRow& row : rows) {
    for (Annotation& annotation : RowAnnotations(row, check, quiet)) {
      all.push_back(std::move(annotation));
    }
  }
  // The two factors are swapped between the sides, so larger ones come first while kind and group
  // ascend. The stable sort keeps equal annotations in the order of their rows.
  std::stable_sort(all.begin(), all.end(), [](const Annotation& a, const Annotation& b) {
    return std::tie(a.kind, a.group, b.factor) < std::tie(b.kind, b.group, a.factor);
  });
  std::vector<std::string> lines;
  for (std::size_t first = 0; first < all.size();) {
    std::size_t end = first;
    while (end < all.size() && all[end].kind == all[first].kind) ++end;
    const std::size_t count = end - first;
    // The closing line takes one of the ten places. Ten errors are all shown; eleven become nine
    // and a line telling of 2 more.
    const std::size_t shown = count > kShownOfAKind ? kShownOfAKind - 1 : count;
    for (std::size_t i = first; i < first + shown; ++i) lines.push_back(std::move(all[i].line));
    if (shown < count) lines.push_back(MoreLine(all[first].kind, count - shown));
    first = end;
  }
  return lines;
}

}  // namespace quilvex::cli
