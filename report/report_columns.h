// The columns of a report's table, once for every format: the CSV and the
// Markdown take their headers and cells from here, the JSON its keys.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "report/report_rows.h"

namespace quilvex::cli {

enum class Align { kLeft, kRight };

// A number cell holds digits (and a sign and a point) or nothing; a text cell is
// the modder's text or the tool's, escaped by each format its own way.
enum class CellKind { kNumber, kText };

struct Column {
  const char* title;    // the head of a table's column
  const char* csvName;  // the CSV's header, the JSON's key
  Align align;
  CellKind kind;
  void (*cell)(std::string& out, const ReportRow& row);  // appends the row's cell
};

// The columns in the CSV's order; ColumnId names each by its place.
enum class ColumnId : std::size_t {
  kFile,
  kLine,
  kCreature,
  kLevel,
  kFightValue,
  kFightValueComputed,
  kAiValue,
  kAiValueComputed,
  kRatio,
  kStatus,
  kNotes,
};
inline constexpr std::size_t kColumnCount = 11;

extern const std::array<Column, kColumnCount> kColumns;

inline const Column& ColumnOf(ColumnId id) { return kColumns[static_cast<std::size_t>(id)]; }

}  // namespace quilvex::cli
