/*
 * Builds the column table that the report formats read, pairing a column's names, alignment and
 * kind with the function that appends its cell. The entries must stand in ColumnId's order,
 * because ColumnOf indexes the table by that value. The cell functions append text unescaped and
 * must not clear out: for number cells the CSV passes its whole output string.
 */
#include "report/report_columns.h"

namespace quilvex::cli {
namespace {

void File(std::string& out, const ReportRow& row) { out += row.file; }
void Line(std::string& out, const ReportRow& row) {
  AppendNumber(out, static_cast<std::int64_t>(row.line));
}
void Creature(std::string& out, const ReportRow& row) { out += row.creature; }
void Level(std::string& out, const ReportRow& row) { AppendNumber(out, row.level); }
// A row without the value leaves the cell empty, which the JSON writes as null.
void FightValue(std::string& out, const ReportRow& row) { AppendNumber(out, row.fightValue); }
void FightValueComputed(std::string& out, const ReportRow& row) {
  AppendNumber(out, row.fightValueComputed);
}
// A stored -1 is appended as it is; as a kNumber cell it skips the "'" that the CSV puts before
// text starting with a minus.
void AiValue(std::string& out, const ReportRow& row) { AppendNumber(out, row.aiValue); }
void AiValueComputed(std::string& out, const ReportRow& row) {
  AppendNumber(out, row.aiValueComputed);
}
void Status(std::string& out, const ReportRow& row) { out += StatusText(row.status); }

constexpr Align L = Align::kLeft;
constexpr Align R = Align::kRight;
constexpr CellKind N = CellKind::kNumber;
constexpr CellKind T = CellKind::kText;

}  // namespace

// clang-format off
const std::array<Column, kColumnCount> kColumns = {{
    // title          CSV name               align kind cell
    {"file",          "file",                L,    T,   File},
    {"line",          "line",                R,    N,   Line},
    {"creature",      "creature",            L,    T,   Creature},
    {"level",         "level",               R,    N,   Level},
    {"fightValue stored",   "fightValue",          R, N, FightValue},
    {"fightValue computed", "fightValue_computed", R, N, FightValueComputed},
    {"aiValue stored",      "aiValue",             R, N, AiValue},
    {"aiValue computed",    "aiValue_computed",    R, N, AiValueComputed},
    {"factor",              "ratio",               R, N, AppendRatio},
    {"status",        "status",              L,    T,   Status},
    {"notes",         "notes",               L,    T,   AppendNotes},
}};
// clang-format on

}  // namespace quilvex::cli
