// The JSON report, for tools and a mod's own scripts; its layout is described
// by docs/report-schema.json. Written through RapidJSON's Writer, which quotes
// and escapes every string and writes each double so that it reads back the same.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/writer.h>

#include "report/report_columns.h"
#include "report/report_formats.h"

namespace quilvex::cli::json_output {

// RapidJSON's output stream, appending to the report's own string (a buffer of
// RapidJSON's and a copy of its megabytes would cost as much as the writing).
// The Writer reserves room before each value (PutReserve) and then puts its
// characters unchecked (PutUnsafe): here into the string's spare capacity.
struct StringOutput {
  using Ch = char;
  std::string* out;
  char* at = nullptr;   // the next character's place, inside out's capacity
  char* end = nullptr;  // the end of the room reserved
  void Put(char c) {
    if (at == end) Reserve(1);
    *at++ = c;
  }
  void Reserve(std::size_t count) {
    if (static_cast<std::size_t>(end - at) >= count) return;
    const std::size_t used = Used();
    out->resize(std::max(out->size() * 2, used + count + 4096));
    at = out->data() + used;
    end = out->data() + out->size();
  }
  std::size_t Used() const { return static_cast<std::size_t>(at - out->data()); }
  void Flush() {}
  // Cuts the string to what was put.
  void Finish() { out->resize(Used()); }
};

}  // namespace quilvex::cli::json_output

namespace rapidjson {

template <>
inline void PutReserve(quilvex::cli::json_output::StringOutput& stream, std::size_t count) {
  stream.Reserve(count);
}

template <>
inline void PutUnsafe(quilvex::cli::json_output::StringOutput& stream, char c) {
  *stream.at++ = c;
}

}  // namespace rapidjson

namespace quilvex::cli {
namespace {

// The version of the layout: raised when a key changes its meaning or goes.
constexpr int kJsonReportVersion = 1;

using Writer = rapidjson::Writer<json_output::StringOutput>;

// What a creature takes with its breakdown, for the reserve.
constexpr std::size_t kCreatureBytes = 1280;

// The length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto Byte = [&](std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
  };
  const auto Tail = [](unsigned c) { return c >= 0x80 && c <= 0xBF; };
  const unsigned c = Byte(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return Tail(Byte(i + 1)) ? 2 : 0;
  const unsigned c1 = Byte(i + 1);
  if (c >= 0xE0 && c <= 0xEF) {
    const bool second = c == 0xE0 ? c1 >= 0xA0 && c1 <= 0xBF
                        : c == 0xED ? c1 >= 0x80 && c1 <= 0x9F
                                    : Tail(c1);
    return second && Tail(Byte(i + 2)) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const bool second = c == 0xF0 ? c1 >= 0x90 && c1 <= 0xBF
                        : c == 0xF4 ? c1 >= 0x80 && c1 <= 0x8F
                                    : Tail(c1);
    return second && Tail(Byte(i + 2)) && Tail(Byte(i + 3)) ? 4 : 0;
  }
  return 0;
}

// A JSON text is UTF-8; a modder's name or path need not be. Each byte that
// starts no well-formed sequence becomes U+FFFD, so the report stays readable.
void String(Writer& writer, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return;
  }
  std::string valid(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      valid += "\xEF\xBF\xBD";
      ++i;
    } else {
      valid.append(text, i, length);
      i += length;
    }
  }
  writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

void Key(Writer& writer, const char* key) { writer.Key(key); }

// A double the run computed with; JSON has no infinity, so one is null.
void Double(Writer& writer, double value) {
  if (std::isfinite(value)) {
    writer.Double(value);
  } else {
    writer.Null();
  }
}

// A file's line, or null where no line holds it.
void Line(Writer& writer, std::size_t line) {
  if (line == 0) {
    writer.Null();
  } else {
    writer.Uint64(line);
  }
}

// A figure under its name; "beforeBalancing" only where balancing changed it.
void Figure(Writer& writer, const BreakdownFigure& figure) {
  Key(writer, figure.name.c_str());
  writer.StartObject();
  Key(writer, "value");
  if (figure.value == -1) {
    writer.Null();
  } else {
    writer.Int(figure.value);
  }
  if (figure.before) {
    Key(writer, "beforeBalancing");
    writer.Int(*figure.before);
  }
  Key(writer, "line");
  Line(writer, figure.line);
  writer.EndObject();
}

// "ability" and "line", the keys every step of an ability opens with.
void AbilityAt(Writer& writer, const std::string& ability, std::size_t line) {
  Key(writer, "ability");
  String(writer, ability);
  Key(writer, "line");
  Line(writer, line);
}

void Values(Writer& writer, double fightValue, double aiValue) {
  Key(writer, "fightValue");
  Double(writer, fightValue);
  Key(writer, "aiValue");
  Double(writer, aiValue);
}

// Under key, an object for each step of steps: its ability and line, then
// what fields writes.
template <typename Step, typename Fields>
void Steps(Writer& writer, const char* key, const std::vector<Step>& steps, Fields fields) {
  Key(writer, key);
  writer.StartArray();
  for (const Step& step : steps) {
    writer.StartObject();
    AbilityAt(writer, step.ability, step.line);
    fields(step);
    writer.EndObject();
  }
  writer.EndArray();
}

// An object of two integers: a range, or the two values.
void Ints(Writer& writer, const char* first, std::int32_t a, const char* second, std::int32_t b) {
  writer.StartObject();
  Key(writer, first);
  writer.Int(a);
  Key(writer, second);
  writer.Int(b);
  writer.EndObject();
}

void WriteBreakdown(Writer& writer, const Breakdown& b) {
  writer.StartObject();
  Key(writer, "figures");
  writer.StartObject();
  for (const BreakdownFigure& figure : b.figures) Figure(writer, figure);
  writer.EndObject();
  Steps(writer, "damageSteps", b.damageSteps, [&](const DamageStep& step) {
    Key(writer, "min");
    writer.Int(step.min);
    Key(writer, "max");
    writer.Int(step.max);
  });
  Key(writer, "workingDamage");
  Ints(writer, "min", b.damageMin, "max", b.damageMax);
  Steps(writer, "reductions", b.reductions, [&](const ReductionStep& step) {
    Key(writer, "fraction");
    Double(writer, step.fraction);
  });
  Key(writer, "attackReduction");
  Double(writer, b.attackReduction);
  Key(writer, "defenceReduction");
  Double(writer, b.defenceReduction);
  Key(writer, "beforeBonuses");
  Ints(writer, "fightValue", b.fightBeforeBonuses, "aiValue", b.aiBeforeBonuses);
  Steps(writer, "bonuses", b.bonuses, [&](const BonusStep& step) {
    Key(writer, "fightPercent");
    writer.Int(step.fightPercent);
    Key(writer, "aiPercent");
    writer.Int(step.aiPercent);
    Values(writer, step.fightValue, step.aiValue);
  });
  Key(writer, "speedBonus");
  writer.StartObject();
  Key(writer, "speed");
  if (b.speed == -1) {
    writer.Null();
  } else {
    writer.Int(b.speed);
  }
  Key(writer, "factor");
  Double(writer, b.speedFactor);
  writer.EndObject();
  Key(writer, "results");
  writer.StartObject();
  Values(writer, b.fightAfterSpeed, b.aiAfterSpeed);
  writer.EndObject();
  Steps(writer, "unrated", b.unrated, [](const UnratedAbility&) {});
  writer.EndObject();
}

const char* FateText(const ValueChange& change) {
  if (change.kept) return "kept";
  return change.written ? "written" : "missing";
}

void ValueLine(Writer& writer, const char* name, const ValueChange& change) {
  writer.StartObject();
  Key(writer, "value");
  writer.String(name);
  Key(writer, "fate");
  writer.String(FateText(change));
  // A kept line's number is the modder's; one that holds none has no number.
  Key(writer, "number");
  if (!change.kept) {
    writer.Int(change.after);
  } else if (change.before) {
    writer.Int(*change.before);
  } else {
    writer.Null();
  }
  Key(writer, "line");
  Line(writer, change.line);
  writer.EndObject();
}

void Creature(Writer& writer, const ReportRow& row, std::string& cell) {
  writer.StartObject();
  for (const Column& column : kColumns) {
    Key(writer, column.csvName);
    cell.clear();
    column.cell(cell, row);
    if (column.kind == CellKind::kText) {
      String(writer, cell);
    } else if (cell.empty()) {
      writer.Null();
    } else {
      // The cell's digits are already the number's JSON text.
      writer.RawValue(cell.data(), cell.size(), rapidjson::kNumberType);
    }
  }
  Key(writer, "valueLines");
  writer.StartArray();
  if (row.fightValueLine) ValueLine(writer, "fightValue", *row.fightValueLine);
  if (row.aiValueLine) ValueLine(writer, "aiValue", *row.aiValueLine);
  writer.EndArray();
  Key(writer, "breakdown");
  if (row.breakdown) {
    WriteBreakdown(writer, *row.breakdown);
  } else {
    writer.Null();
  }
  writer.EndObject();
}

}  // namespace

std::string JsonReport(const std::vector<ReportRow>& rows) {
  std::string json;
  json.resize(64 + rows.size() * kCreatureBytes);
  json_output::StringOutput output{&json, json.data(), json.data() + json.size()};
  Writer writer(output);
  writer.StartObject();
  Key(writer, "version");
  writer.Int(kJsonReportVersion);
  Key(writer, "creatures");
  writer.StartArray();
  std::string cell;  // one buffer for every cell
  for (const ReportRow& row : rows) Creature(writer, row, cell);
  writer.EndArray();
  writer.EndObject();
  output.Put('\n');
  output.Finish();
  return json;
}

}  // namespace quilvex::cli
