#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "report/report_formats.h"
#include "report/report_order.h"

namespace quilvex::cli {
namespace {

constexpr double kWidth = 1200;
constexpr double kHeight = 560;
constexpr double kLeft = 80;
constexpr double kRight = 20;
constexpr double kTop = 56;  // room for the legend
constexpr double kBottom = 56;
constexpr int kLowest = 1;  // the levels every plot has a column for
constexpr int kHighest = 7;

// The marks' colours; the tests count them in the browser's picture.
constexpr const char* kNormal = "#1f5fa8";
constexpr const char* kFar = "#d0342c";
constexpr const char* kNoAdvMap = "#d98c00";
constexpr const char* kAiZero = "#7b3fa0";
constexpr const char* kOutside = "#efebe2";  // a column of a level outside 1-7
constexpr const char* kInk = "#333333";
constexpr const char* kGrid = "#dddddd";
constexpr const char* kName = "#8a1c14";

// What a label takes at the plot's 12 px: DejaVu Sans, the widest of the fonts
// the page asks for, averages under 7 px a character in names of creatures.
constexpr double kCharWidth = 7.2;
constexpr double kLabelHeight = 14;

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

// The plot's columns, left to right: the levels below 1 that the rows hold,
// 1 to 7 always, then the levels above 7 that they hold.
struct Column {
  std::int32_t level = 0;
  std::vector<std::size_t> rows;  // the plotted rows of that level, in the rows' order
};

std::vector<Column> ColumnsOf(const std::vector<ReportRow>& rows) {
  std::vector<std::int32_t> levels;
  for (std::int32_t level = kLowest; level <= kHighest; ++level) levels.push_back(level);
  for (const ReportRow& row : rows) {
    if (IsPlotted(row)) levels.push_back(*row.level);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<Column> columns(levels.size());
  for (std::size_t c = 0; c < levels.size(); ++c) columns[c].level = levels[c];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!IsPlotted(rows[i])) continue;
    const auto at = std::lower_bound(levels.begin(), levels.end(), *rows[i].level);
    columns[static_cast<std::size_t>(at - levels.begin())].rows.push_back(i);
  }
  return columns;
}

bool IsOutside(std::int32_t level) { return level < kLowest || level > kHighest; }

bool Has(const ReportRow& row, Flag flag) {
  return std::find(row.flags.begin(), row.flags.end(), flag) != row.flags.end();
}

// A creature's marks take their colours from its group's class, so that ten
// thousand of them do not each repeat them.
std::string MarkStyle() {
  const std::string normal = kNormal;
  const std::string far = kFar;
  return "<style>.creature line{stroke:" + normal +
         ";stroke-width:1.5}.creature circle{fill:" + normal +
         "}.creature rect{fill:none;stroke:" + normal + ";stroke-width:2}.far line{stroke:" + far +
         "}.far circle{fill:" + far + "}.far rect{stroke:" + far + "}.no-adv{fill:" + kNoAdvMap +
         "}.ai-zero{fill:" + kAiZero + "}.name{font-size:12px;fill:" + kName +
         ";stroke:#ffffff;stroke-width:3px;paint-order:stroke}.ref{font-size:11px;fill:#ffffff;"
         "font-weight:bold}.creature .ref-box{fill:" +
         kName + ";stroke:none}</style>";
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
  return "<rect x=\"" + N(x - 5) + "\" y=\"" + N(y - 5) + "\" width=\"10\" height=\"10\" fill=\"" +
         colour + "\"/>";
}

// The marks of the flags other than being far off, each centred on (x, y).
std::string NoAdvMapMark(double x, double y, const char* extra = "class=\"no-adv\"") {
  return "<path " + std::string(extra) + " d=\"M" + N(x) + " " + N(y - 5) + "L" + N(x + 5) + " " +
         N(y + 4) + "L" + N(x - 5) + " " + N(y + 4) + "Z\"/>";
}

std::string AiZeroMark(double x, double y, const char* extra = "class=\"ai-zero\"") {
  return "<path " + std::string(extra) + " d=\"M" + N(x) + " " + N(y - 5) + "L" + N(x + 5) + " " +
         N(y) + "L" + N(x) + " " + N(y + 5) + "L" + N(x - 5) + " " + N(y) + "Z\"/>";
}

// How wide a label's text is, by its characters (not its UTF-8 bytes).
double TextWidth(std::string_view text) {
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<double>(characters) * kCharWidth + 2;
}

std::string Legend() {
  struct Entry {
    std::string mark;
    const char* text;
  };
  const double rows[] = {18, 38};
  const Entry entries[] = {
      {Computed(0, 0, kInk), "computed aiValue"},
      {Stored(0, 0, kInk), "stored aiValue"},
      {Swatch(0, 0, kNormal), "within 3\u00d7 of its figures"},
      {Swatch(0, 0, kFar), "over 3\u00d7 off its figures (fightValue or aiValue), named"},
      {NoAdvMapMark(0, 0, ("fill=\"" + std::string(kNoAdvMap) + "\"").c_str()), "no advMapAmount"},
      {AiZeroMark(0, 0, ("fill=\"" + std::string(kAiZero) + "\"").c_str()), "aiValue 0"},
      {"<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" fill=\"" + std::string(kOutside) +
           "\" stroke=\"" + kGrid + "\"/>",
       "level outside 1\u20137: a column at the edge"},
  };
  std::string svg;
  double x = kLeft + 6;
  std::size_t row = 0;
  for (const Entry& entry : entries) {
    const double width = 14 + TextWidth(entry.text) + 22;
    if (x + width > kWidth - kRight && row + 1 < std::size(rows)) {
      x = kLeft + 6;
      ++row;
    }
    const double y = rows[row];
    svg += "<g transform=\"translate(" + N(x) + " " + N(y - 4) + ")\">" + entry.mark + "</g>";
    svg += Text(x + 12, y, "start", entry.text);
    x += width;
  }
  return svg;
}

struct Layout {
  std::vector<Column> columns;
  double band = 0;  // a column's width
};

double ColumnLeft(const Layout& layout, std::size_t c) {
  return kLeft + layout.band * static_cast<double>(c);
}

std::string Axes(const Axis& axis, const Layout& layout) {
  const double bottom = kHeight - kBottom;
  const double right = kWidth - kRight;
  std::string svg;
  for (std::size_t c = 0; c < layout.columns.size(); ++c) {
    if (!IsOutside(layout.columns[c].level)) continue;
    svg += "<rect x=\"" + N(ColumnLeft(layout, c)) + "\" y=\"" + N(kTop) + "\" width=\"" +
           N(layout.band) + "\" height=\"" + N(bottom - kTop) + "\" fill=\"" + kOutside + "\"/>";
  }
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
  for (std::size_t c = 0; c < layout.columns.size(); ++c) {
    const double x = ColumnLeft(layout, c);
    const double middle = x + layout.band / 2;
    if (c > 0) svg += Line(x, kTop, x, bottom, kGrid, 1);
    svg += Line(middle, bottom, middle, bottom + 5, kInk, 1);
    svg += Text(middle, bottom + 20, "middle", std::to_string(layout.columns[c].level));
  }
  svg += Line(kLeft, kTop, kLeft, bottom, kInk, 1.5);
  svg += Line(kLeft, bottom, right, bottom, kInk, 1.5);
  svg += Text(kLeft + (right - kLeft) / 2, bottom + 44, "middle", "level");
  svg += Text(18, kTop + (bottom - kTop) / 2, "middle", "aiValue (logarithmic)",
              " transform=\"rotate(-90 18 " + N(kTop + (bottom - kTop) / 2) + ")\"");
  return svg;
}

void AppendHoverText(std::string& out, const ReportRow& row) {
  AppendHtmlEscaped(out, row.key);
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

// Where the labels stand, in cells of 4 px: a label goes only where no other
// label and no far-off creature's mark is, so that every name can be read.
class Room {
 public:
  Room() : taken_(kColumns * kRows, false) {}

  // Whether the box lies in the plot and on nothing taken.
  bool Free(double left, double top, double right, double bottom) const {
    if (left < kLeft + 2 || right > kWidth - kRight - 2 || top < kTop ||
        bottom > kHeight - kBottom) {
      return false;
    }
    bool free = true;
    Each(left, top, right, bottom, [&](std::size_t cell) { free = free && !taken_[cell]; });
    return free;
  }

  void Take(double left, double top, double right, double bottom) {
    Each(left, top, right, bottom, [&](std::size_t cell) { taken_[cell] = true; });
  }

 private:
  static constexpr double kCell = 4;
  static constexpr std::size_t kColumns = static_cast<std::size_t>(kWidth / kCell);
  static constexpr std::size_t kRows = static_cast<std::size_t>(kHeight / kCell);

  template <typename Visit>
  static void Each(double left, double top, double right, double bottom, Visit visit) {
    const auto Cell = [](double at, std::size_t count) {
      return std::clamp<double>(std::floor(at / kCell), 0, static_cast<double>(count - 1));
    };
    const auto x0 = static_cast<std::size_t>(Cell(left, kColumns));
    const auto x1 = static_cast<std::size_t>(Cell(right, kColumns));
    const auto y0 = static_cast<std::size_t>(Cell(top, kRows));
    const auto y1 = static_cast<std::size_t>(Cell(bottom, kRows));
    for (std::size_t y = y0; y <= y1; ++y) {
      for (std::size_t x = x0; x <= x1; ++x) visit(y * kColumns + x);
    }
  }

  std::vector<bool> taken_;
};

// A far-off creature's marks: its computed point, and its stored one when it has one.
struct FarPoint {
  std::size_t row = 0;
  double x = 0;
  double computed = 0;
  std::optional<double> stored;
};

// A label's text at its place.
struct Label {
  double x = 0;
  double y = 0;  // the baseline
  const char* anchor = "start";
  bool named = false;  // the name, else the number
  double left = 0;     // the box the text takes, from left
  double width = 0;
};

// Finds a place for a label of width beside the point's marks: right or left
// of either end, a little above or below, or over the upper end and under the
// lower one; further off, up to reach, for a number.
std::optional<Label> Place(const Room& room, const FarPoint& point, double width, double reach) {
  const double upper = point.stored ? std::min(point.computed, *point.stored) : point.computed;
  const double lower = point.stored ? std::max(point.computed, *point.stored) : point.computed;
  std::vector<double> ends = {point.computed};
  if (point.stored) ends.push_back(*point.stored);
  for (double shift = 0; shift <= reach; shift += kLabelHeight) {
    for (const double sign : {1.0, -1.0}) {
      if (shift == 0 && sign < 0) continue;
      for (const double end : ends) {
        const double y = end + 4 + sign * shift;
        if (room.Free(point.x + 8, y - 11, point.x + 8 + width, y + 3)) {
          return Label{point.x + 8, y, "start"};
        }
        if (room.Free(point.x - 8 - width, y - 11, point.x - 8, y + 3)) {
          return Label{point.x - 8, y, "end"};
        }
      }
    }
    const double above = upper - 9 - shift;
    if (room.Free(point.x - width / 2, above - 11, point.x + width / 2, above + 3)) {
      return Label{point.x, above, "middle"};
    }
    const double below = lower + 17 + shift;
    if (room.Free(point.x - width / 2, below - 11, point.x + width / 2, below + 3)) {
      return Label{point.x, below, "middle"};
    }
  }
  return std::nullopt;
}

// The labels of the far-off creatures, by their numbers (the first, the
// farthest off, placed first): the name where it fits, else the number, which
// the table shows beside the name.
std::vector<std::optional<Label>> FarLabels(const std::vector<ReportRow>& rows,
                                            const std::vector<FarPoint>& points,
                                            const std::vector<std::size_t>& numbers) {
  Room room;
  for (const FarPoint& point : points) {
    room.Take(point.x - 6, point.computed - 6, point.x + 6, point.computed + 6);
    if (point.stored) room.Take(point.x - 6, *point.stored - 6, point.x + 6, *point.stored + 6);
  }
  std::vector<std::size_t> byNumber(points.size());
  std::iota(byNumber.begin(), byNumber.end(), std::size_t{0});
  std::sort(byNumber.begin(), byNumber.end(), [&](std::size_t a, std::size_t b) {
    return numbers[points[a].row] < numbers[points[b].row];
  });
  std::vector<std::optional<Label>> labels(points.size());
  for (const std::size_t p : byNumber) {
    const FarPoint& point = points[p];
    const double nameWidth = TextWidth(rows[point.row].key);
    std::optional<Label> label = Place(room, point, nameWidth, kLabelHeight);
    double width = nameWidth;
    if (label) {
      label->named = true;
    } else {
      width = TextWidth(std::to_string(numbers[point.row])) + 4;
      label = Place(room, point, width, 3 * kLabelHeight);
      // Crowded beyond any free place: the number stands beside the point anyway.
      if (!label) label = Label{point.x + 8, point.computed + 4, "start"};
    }
    const std::string_view anchor = label->anchor;
    label->width = width;
    label->left = anchor == "start" ? label->x
                  : anchor == "end" ? label->x - width
                                    : label->x - width / 2;
    room.Take(label->left, label->y - 11, label->left + width, label->y + 3);
    labels[p] = label;
  }
  return labels;
}

}  // namespace

void AppendSvgPlot(std::string& out, const std::vector<ReportRow>& rows,
                   const std::vector<std::size_t>& farNumbers) {
  const Axis axis = AxisOf(rows);
  Layout layout{ColumnsOf(rows), 0};
  layout.band = (kWidth - kRight - kLeft) / static_cast<double>(layout.columns.size());
  Put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", kWidth, " ", kHeight,
      "\" role=\"img\" aria-label=\"aiValue by level\">");
  out += MarkStyle();
  out += Axes(axis, layout);
  out += Legend();
  // Where each far-off creature stands, for its label; their labels are placed
  // before any creature is drawn, each group holding its own.
  std::vector<FarPoint> points;
  std::vector<std::size_t> pointOf(rows.size(), 0);
  const auto X = [&](std::size_t c, std::size_t k) {
    const double count = static_cast<double>(layout.columns[c].rows.size());
    return ColumnLeft(layout, c) + layout.band * (static_cast<double>(k) + 0.5) / count;
  };
  for (std::size_t c = 0; c < layout.columns.size(); ++c) {
    const std::vector<std::size_t>& columnRows = layout.columns[c].rows;
    for (std::size_t k = 0; k < columnRows.size(); ++k) {
      const ReportRow& row = rows[columnRows[k]];
      if (!IsFar(row)) continue;
      pointOf[columnRows[k]] = points.size();
      FarPoint point{columnRows[k], X(c, k), Y(axis, *row.aiValueComputed), std::nullopt};
      if (row.aiValue) point.stored = Y(axis, *row.aiValue);
      points.push_back(point);
    }
  }
  const std::vector<std::optional<Label>> labels = FarLabels(rows, points, farNumbers);
  for (std::size_t c = 0; c < layout.columns.size(); ++c) {
    const std::vector<std::size_t>& columnRows = layout.columns[c].rows;
    for (std::size_t k = 0; k < columnRows.size(); ++k) {
      const ReportRow& row = rows[columnRows[k]];
      const bool far = IsFar(row);
      const double x = X(c, k);
      const double computed = Y(axis, *row.aiValueComputed);
      out += far ? "<g class=\"creature far\"><title>" : "<g class=\"creature\"><title>";
      AppendHoverText(out, row);
      out += "</title>";
      if (row.aiValue) {
        const double stored = Y(axis, *row.aiValue);
        Put(out, "<line x1=\"", x, "\" y1=\"", computed, "\" x2=\"", x, "\" y2=\"", stored,
            "\"/><rect x=\"", x - 4, "\" y=\"", stored - 4, "\" width=\"8\" height=\"8\"/>");
      }
      Put(out, "<circle cx=\"", x, "\" cy=\"", computed, "\" r=\"4.5\"/>");
      // The other flags' marks stand over the computed point, one above the other.
      double above = computed - 12;
      if (Has(row, Flag::kNoAdvMapAmount)) {
        out += NoAdvMapMark(x, above);
        above -= 12;
      }
      if (Has(row, Flag::kAiValueZero)) out += AiZeroMark(x, above);
      if (far) {
        const Label& label = *labels[pointOf[columnRows[k]]];
        // A number stands white on the colour of the table's number, as its badge does.
        if (label.named) {
          Put(out, "<text class=\"name\" x=\"", label.x, "\" y=\"", label.y, "\" text-anchor=\"");
          out += label.anchor;
          out += "\">";
          AppendHtmlEscaped(out, row.key);
        } else {
          Put(out, "<rect class=\"ref-box\" x=\"", label.left, "\" y=\"", label.y - 11,
              "\" width=\"", label.width, "\" height=\"", kLabelHeight,
              "\" rx=\"3\"/><text class=\"ref\" x=\"", label.left + label.width / 2, "\" y=\"",
              label.y - 1, "\" text-anchor=\"middle\">", std::int64_t(farNumbers[columnRows[k]]));
        }
        out += "</text>";
      }
      out += "</g>";
    }
  }
  out += "</svg>";
}

std::string SvgPlot(const std::vector<ReportRow>& rows) {
  std::string svg;
  AppendSvgPlot(svg, rows, FarNumbers(rows, TableOrder(rows)));
  return svg;
}

}  // namespace quilvex::cli
