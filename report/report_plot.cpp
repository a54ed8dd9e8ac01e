#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "report/report_formats.h"

namespace quilvex::cli {
namespace {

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

// The most a coordinate takes: a sign, the digits of a long long and a tenth.
constexpr std::size_t kCoordinateMost = 1 + 19 + 2;
constexpr std::size_t kIntegerMost = 20;  // "-9223372036854775808"

// A coordinate to a tenth of a pixel, rounded half away from zero as llround
// does, as fast as ten thousand creatures need: what the truncation leaves of
// the tenths is exact, and every coordinate stands within the picture.
char* PutPart(char* at, double value) {
  const double scaled = value * 10;
  long long tenths = static_cast<long long>(scaled);
  const double rest = scaled - static_cast<double>(tenths);
  if (rest >= 0.5) {
    ++tenths;
  } else if (rest <= -0.5) {
    --tenths;
  }
  if (tenths < 0) {
    *at++ = '-';
    tenths = -tenths;
  }
  at = std::to_chars(at, at + kCoordinateMost - 3, tenths / 10).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + tenths % 10);
  return at;
}

char* PutPart(char* at, std::int64_t value) {
  return std::to_chars(at, at + kIntegerMost, value).ptr;
}

template <std::size_t N>
char* PutPart(char* at, const char (&text)[N]) {
  return std::copy_n(text, N - 1, at);
}

template <typename Part>
constexpr std::size_t kPartMost = std::is_array_v<Part>          ? std::extent_v<Part> - 1
                                  : std::is_same_v<Part, double> ? kCoordinateMost
                                                                 : kIntegerMost;

// Appends parts in turn, texts as they are and numbers as coordinates (a
// double) or integers, written into a buffer and appended at once: each small
// append costs more than the writing.
template <typename... Parts>
void Put(std::string& out, const Parts&... parts) {
  char text[(kPartMost<Parts> + ...)];
  char* at = text;
  ((at = PutPart(at, parts)), ...);
  out.append(text, at);
}

void Append(std::string& out, double value) { Put(out, value); }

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
  // Their logarithms, which every mark's place needs.
  double lowLog = 0;
  double highLog = 1;
};

Axis AxisOf(const std::vector<ReportRow>& rows) {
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
  if (largest != 0) {
    while (axis.low * 10 <= smallest) axis.low *= 10;
    axis.high = axis.low * 10;
    while (axis.high < largest) axis.high *= 10;
  }
  axis.lowLog = std::log10(static_cast<double>(axis.low));
  axis.highLog = std::log10(static_cast<double>(axis.high));
  return axis;
}

// Where a value stands; 0 and below stand on the axis's floor. The axis's own
// ticks reach 10^10, beyond the values' 32 bits.
double Y(const Axis& axis, std::int64_t value) {
  const double low = axis.lowLog;
  const double high = axis.highLog;
  const double at = value <= axis.low ? low : std::log10(static_cast<double>(value));
  return kTop + (kHeight - kTop - kBottom) * (1 - (at - low) / (high - low));
}

std::string Line(double x1, double y1, double x2, double y2, const char* colour, double width) {
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) +
         "\" stroke=\"" + colour + "\" stroke-width=\"" + N(width) + "\"/>";
}

std::string Text(double x, double y, const char* anchor, const std::string& text,
                 const std::string& extra = "") {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + HtmlEscaped(text) + "</text>";
}

// A creature's marks take their colours from its group's class, so that ten
// thousand of them do not each repeat them.
std::string MarkStyle() {
  const std::string normal = kNormal;
  const std::string outlier = kOutlier;
  return "<style>.creature line{stroke:" + normal +
         ";stroke-width:1.5}.creature circle{fill:" + normal +
         "}.creature rect{fill:none;stroke:" + normal +
         ";stroke-width:2}.outlier line{stroke:" + outlier + "}.outlier circle{fill:" + outlier +
         "}.outlier rect{stroke:" + outlier + "}</style>";
}

// The legend's marks, drawn as the creatures' are.
std::string Computed(double x, double y, const char* colour) {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"4.5\" fill=\"" + colour + "\"/>";
}

std::string Stored(double x, double y, const char* colour) {
  return "<rect x=\"" + N(x - 4) + "\" y=\"" + N(y - 4) +
         "\" width=\"8\" height=\"8\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"/>";
}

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
      if (value > axis.high) break;
      const double y = Y(axis, value);
      svg += Line(kLeft, y, right, y, kGrid, step == 1 ? 1 : 0.5);
      svg += Line(kLeft - (step == 1 ? 6 : 3), y, kLeft, y, kInk, 1);
      if (step == 1) svg += Text(kLeft - 9, y + 4, "end", std::to_string(value));
    }
  }
  for (int level = 0; level < kLevels; ++level) {
    const double x = kLeft + band * level;
    if (level > 0) svg += Line(x, kTop, x, bottom, kGrid, 1);
    svg += Line(x + band / 2, bottom, x + band / 2, bottom + 5, kInk, 1);
    svg += Text(x + band / 2, bottom + 20, "middle", std::to_string(level + 1));
  }
  svg += Line(kLeft, kTop, kLeft, bottom, kInk, 1.5);
  svg += Line(kLeft, bottom, right, bottom, kInk, 1.5);
  svg += Text(kLeft + (right - kLeft) / 2, bottom + 44, "middle", "level");
  svg += Text(18, kTop + (bottom - kTop) / 2, "middle", "aiValue (logarithmic)",
              " transform=\"rotate(-90 18 " + N(kTop + (bottom - kTop) / 2) + ")\"");
  return svg;
}

void AppendHoverText(std::string& out, const ReportRow& row) {
  AppendHtmlEscaped(out, row.creature);
  if (row.aiValue) {
    Put(out, ": computed ", std::int64_t{*row.aiValueComputed}, ", stored ",
        std::int64_t{*row.aiValue});
  } else {
    Put(out, ": computed ", std::int64_t{*row.aiValueComputed}, ", stored none");
  }
  for (const Flag flag : row.flags) {
    out += "; ";
    AppendHtmlEscaped(out, FlagText(flag));
  }
}

}  // namespace

void AppendSvgPlot(std::string& out, const std::vector<ReportRow>& rows) {
  const Axis axis = AxisOf(rows);
  std::vector<const ReportRow*> levels[kLevels];
  for (const ReportRow& row : rows) {
    if (IsPlotted(row)) levels[*row.level - 1].push_back(&row);
  }
  Put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", kWidth, " ", kHeight,
      "\" role=\"img\" aria-label=\"aiValue by level\">");
  out += MarkStyle();
  out += Axes(axis);
  out += Legend();
  const double band = (kWidth - kRight - kLeft) / kLevels;
  for (int level = 0; level < kLevels; ++level) {
    const std::vector<const ReportRow*>& bandRows = levels[level];
    for (std::size_t k = 0; k < bandRows.size(); ++k) {
      const ReportRow& row = *bandRows[k];
      const double x = kLeft + band * level +
                       band * (static_cast<double>(k) + 0.5) / static_cast<double>(bandRows.size());
      const double computed = Y(axis, *row.aiValueComputed);
      out += IsOutlier(row) ? "<g class=\"creature outlier\"><title>"
                            : "<g class=\"creature\"><title>";
      AppendHoverText(out, row);
      out += "</title>";
      if (row.aiValue) {
        const double stored = Y(axis, *row.aiValue);
        Put(out, "<line x1=\"", x, "\" y1=\"", computed, "\" x2=\"", x, "\" y2=\"", stored,
            "\"/><rect x=\"", x - 4, "\" y=\"", stored - 4, "\" width=\"8\" height=\"8\"/>");
      }
      Put(out, "<circle cx=\"", x, "\" cy=\"", computed, "\" r=\"4.5\"/></g>");
    }
  }
  out += "</svg>";
}

std::string SvgPlot(const std::vector<ReportRow>& rows) {
  std::string svg;
  AppendSvgPlot(svg, rows);
  return svg;
}

}  // namespace quilvex::cli
