/*
 * Draws the creatures' aiValues as an SVG picture, with a band for each level and a logarithmic
 * vertical axis. SvgPlot first lets AxisOf find the range, then writes style, axes and legend, and
 * last the creatures, because SVG paints later elements over earlier ones. Y turns each value into
 * a height on that one Axis, so grid and marks agree. Rows that IsPlotted turns away count neither
 * for the range nor for the marks.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include "cli/report_formats.h"

namespace quilvex::cli {
namespace {

// Sizes are in viewBox units, which the page scales to its width. The margins leave a plot area
// 1200 - 80 - 20 = 1100 wide and 560 - 56 - 56 = 448 high.
constexpr double kWidth = 1200;
constexpr double kHeight = 560;
constexpr double kLeft = 80;
constexpr double kRight = 20;
constexpr double kTop = 56;  // room for the legend
constexpr double kBottom = 56;
constexpr int kLevels = 7;

constexpr const char* kNormal = "#1f5fa8";
constexpr const char* kOutlier = "#d0342c";
constexpr const char* kInk = "#333333";
constexpr const char* kGrid = "#dddddd";

// A coordinate to a tenth of a pixel, as fast as ten thousand creatures need.
void Append(std::string& out, double value) {
  // Rounding to whole tenths comes before the sign, so -0.04 gives 0.0 with no minus; 12.36
  // becomes 124 tenths and is written 12.4.
  long long tenths = std::llround(value * 10);
  if (tenths < 0) {
    out += '-';
    tenths = -tenths;
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, tenths / 10).ptr;
  out.append(text, end);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
}

std::string N(double value) {
  std::string text;
  Append(text, value);
  return text;
}

// The decades the values span: from the largest power of ten at or below the
// smallest value to the smallest at or above the largest.
struct Axis {
  std::int64_t low = 1;
  std::int64_t high = 10;
};

Axis AxisOf(const std::vector<ReportRow>& rows) {
  // 0 stands for no value yet, which is unambiguous because values of 0 and below are skipped.
  std::int64_t smallest = 0;
  std::int64_t largest = 0;
  for (const ReportRow& row : rows) {
    if (!IsPlotted(row)) continue;
    for (const auto& value : {row.aiValueComputed, row.aiValue}) {
      if (!value || *value <= 0) continue;
      if (smallest == 0 || *value < smallest) smallest = *value;
      if (*value > largest) largest = *value;
    }
  }
  Axis axis;
  // With nothing above 0 to show, the axis keeps its default of 1 to 10.
  if (largest == 0) return axis;
  while (axis.low * 10 <= smallest) axis.low *= 10;
  // Starts one decade above low, so high and low always differ and Y never divides by zero: a lone
  // 100 gives 100 to 1000. For 250 and 4200, low stops at 100 and high goes from 1000 to 10000.
  axis.high = axis.low * 10;
  while (axis.high < largest) axis.high *= 10;
  return axis;
}

// Where a value stands; 0 and below stand on the axis's floor. The axis's own
// ticks reach 10^10, beyond the values' 32 bits.
double Y(const Axis& axis, std::int64_t value) {
  const double low = std::log10(static_cast<double>(axis.low));
  const double high = std::log10(static_cast<double>(axis.high));
  const double at = value <= axis.low ? low : std::log10(static_cast<double>(value));
  // SVG's y grows downwards, hence the 1 minus. On an axis from 1 to 100 the value 10 lies
  // halfway, at 56 + 448 * 0.5 = 280; the floor is at 504.
  return kTop + (kHeight - kTop - kBottom) * (1 - (at - low) / (high - low));
}

std::string Line(double x1, double y1, double x2, double y2, const char* colour, double width) {
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) +
         "\" stroke=\"" + colour + "\" stroke-width=\"" + N(width) + "\"/>";
}

// text is escaped here, but extra goes into the tag as it is and must be a finished attribute with
// a space before it.
std::string Text(double x, double y, const char* anchor, const std::string& text,
                 const std::string& extra = "") {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + HtmlEscaped(text) + "</text>";
}

// A creature's marks take their colours from its group's class, so that ten
// thousand of them do not each repeat them.
std::string MarkStyle() {
  // The outlier rules must follow the creature rules: both are equally specific in CSS, so the
  // later one wins. They replace only the colours; widths and the empty fill of the squares still
  // come from the creature rules.
  const std::string normal = kNormal;
  const std::string outlier = kOutlier;
  return "<style>.creature line{stroke:" + normal +
         ";stroke-width:1.5}.creature circle{fill:" + normal +
         "}.creature rect{fill:none;stroke:" + normal +
         ";stroke-width:2}.outlier line{stroke:" + outlier + "}.outlier circle{fill:" + outlier +
         "}.outlier rect{stroke:" + outlier + "}</style>";
}

// Appends parts in turn: text as it is, numbers as coordinates.
void Put(std::string& out, std::initializer_list<std::variant<const char*, double>> parts) {
  for (const auto& part : parts) {
    if (const auto* text = std::get_if<const char*>(&part)) {
      out += *text;
    } else {
      Append(out, std::get<double>(part));
    }
  }
}

// The legend's marks, drawn as the creatures' are.
std::string Computed(double x, double y, const char* colour) {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"4.5\" fill=\"" + colour + "\"/>";
}

// Takes the centre of the square, hence the shift by half its side of 8.
std::string Stored(double x, double y, const char* colour) {
  return "<rect x=\"" + N(x - 4) + "\" y=\"" + N(y - 4) +
         "\" width=\"8\" height=\"8\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"/>";
}

// Here y is the baseline of the text beside it, so the square reaches from 9 above it to 1 below.
std::string Swatch(double x, double y, const char* colour) {
  return "<rect x=\"" + N(x) + "\" y=\"" + N(y - 9) + "\" width=\"10\" height=\"10\" fill=\"" +
         colour + "\"/>";
}

std::string Legend() {
  const double y = 22;
  return Computed(kLeft + 6, y - 4, kInk) + Text(kLeft + 16, y, "start", "computed aiValue") +
         Stored(kLeft + 156, y - 4, kInk) + Text(kLeft + 166, y, "start", "stored aiValue") +
         Swatch(kLeft + 300, y, kNormal) +
         Text(kLeft + 316, y, "start", "within 3\u00d7 of its figures") +
         Swatch(kLeft + 500, y, kOutlier) +
         Text(kLeft + 516, y, "start", "outlier (see the notes in the table)");
}

std::string Axes(const Axis& axis) {
  const double bottom = kHeight - kBottom;
  const double right = kWidth - kRight;
  const double band = (right - kLeft) / kLevels;
  std::string svg;
  for (std::int64_t decade = axis.low; decade <= axis.high; decade *= 10) {
    for (const std::int64_t step : {1, 2, 5}) {
      const std::int64_t value = decade * step;
      // high is a power of ten itself, so the top decade gets only its first line; steps 2 and 5
      // would lie above the plot.
      if (value > axis.high) break;
      const double y = Y(axis, value);
      svg += Line(kLeft, y, right, y, kGrid, step == 1 ? 1 : 0.5);
      svg += Line(kLeft - (step == 1 ? 6 : 3), y, kLeft, y, kInk, 1);
      if (step == 1) svg += Text(kLeft - 9, y + 4, "end", std::to_string(value));
    }
  }
  for (int level = 0; level < kLevels; ++level) {
    const double x = kLeft + band * level;
    // Level 1 gets no line at its left edge, where the value axis is drawn further down.
    if (level > 0) svg += Line(x, kTop, x, bottom, kGrid, 1);
    svg += Line(x + band / 2, bottom, x + band / 2, bottom + 5, kInk, 1);
    svg += Text(x + band / 2, bottom + 20, "middle", std::to_string(level + 1));
  }
  svg += Line(kLeft, kTop, kLeft, bottom, kInk, 1.5);
  svg += Line(kLeft, bottom, right, bottom, kInk, 1.5);
  svg += Text(kLeft + (right - kLeft) / 2, bottom + 44, "middle", "level");
  // The title turns about its own anchor point, so the rotation must repeat the same x and y; a
  // different centre would swing it away.
  svg += Text(18, kTop + (bottom - kTop) / 2, "middle", "aiValue (logarithmic)",
              " transform=\"rotate(-90 18 " + N(kTop + (bottom - kTop) / 2) + ")\"");
  return svg;
}

// Reads aiValueComputed without a test, so it is only for rows that IsPlotted has accepted. The
// text comes back unescaped and SvgPlot escapes it.
std::string HoverText(const ReportRow& row) {
  std::string text = row.creature + ": computed " + std::to_string(*row.aiValueComputed) +
                     ", stored " + (row.aiValue ? std::to_string(*row.aiValue) : "none");
  for (const Flag flag : row.flags) text += "; " + std::string(FlagText(flag));
  return text;
}

}  // namespace

std::string SvgPlot(const std::vector<ReportRow>& rows) {
  const Axis axis = AxisOf(rows);
  // Holds pointers into rows, which stays unchanged while the plot is made.
  std::vector<const ReportRow*> levels[kLevels];
  for (const ReportRow& row : rows) {
    // IsPlotted is the only check before the index, so what it accepts must have a level from 1 to
    // kLevels.
    if (IsPlotted(row)) levels[*row.level - 1].push_back(&row);
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + N(kWidth) + " " +
                    N(kHeight) + "\" role=\"img\" aria-label=\"aiValue by level\">";
  svg += MarkStyle() + Axes(axis) + Legend();
  const double band = (kWidth - kRight - kLeft) / kLevels;
  for (int level = 0; level < kLevels; ++level) {
    const std::vector<const ReportRow*>& bandRows = levels[level];
    for (std::size_t k = 0; k < bandRows.size(); ++k) {
      const ReportRow& row = *bandRows[k];
      // Spreads a level's creatures evenly over its band in the rows' order, each in the middle of
      // its share. With two at level 1 and a band of about 157.1, they stand at 119.3 and 197.9.
      const double x = kLeft + band * level +
                       band * (static_cast<double>(k) + 0.5) / static_cast<double>(bandRows.size());
      const double computed = Y(axis, *row.aiValueComputed);
      svg += IsOutlier(row) ? "<g class=\"creature outlier\"><title>"
                            : "<g class=\"creature\"><title>";
      svg += HtmlEscaped(HoverText(row));
      svg += "</title>";
      // A creature with no stored value gets the circle alone, with no square and no line to join
      // them.
      if (row.aiValue) {
        const double stored = Y(axis, *row.aiValue);
        Put(svg, {"<line x1=\"", x, "\" y1=\"", computed, "\" x2=\"", x, "\" y2=\"", stored,
                  "\"/><rect x=\"", x - 4, "\" y=\"", stored - 4, "\" width=\"8\" height=\"8\"/>"});
      }
      // The circle comes last so that it covers the end of the line, and this part also closes the
      // group opened above.
      Put(svg, {"<circle cx=\"", x, "\" cy=\"", computed, "\" r=\"4.5\"/></g>"});
    }
  }
  return svg + "</svg>";
}

}  // namespace quilvex::cli
