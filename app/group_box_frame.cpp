#include "app/group_box_frame.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOption>

namespace quilvex::app {
namespace {

constexpr int kTitleIndent = 8;  // as far in as the children stand
constexpr int kTitleGap = 2;     // free line on either side of the title

// Rows the base style leaves between the top of the rect it is given for a group
// box frame and the line it draws there (Fusion keeps room for a title above its
// line). Found by drawing the frame into an image first: styles do not report it.
int RowsAboveDrawnLine(const QStyle& style, const QStyleOptionFrame& frame, const QWidget* widget) {
  QImage image(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QStyleOptionFrame probe = frame;
  probe.rect = image.rect();
  {
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_FrameGroupBox, &probe, &painter, widget);
  }
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return y;
    }
  }
  return 0;
}

// A titled, uncheckable box is the one this style redraws; others keep the base look.
bool FrameRunsThroughTitle(const QStyleOptionComplex* option) {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  return box != nullptr && !box->text.isEmpty() &&
         !(box->subControls & QStyle::SC_GroupBoxCheckBox);
}

class FrameThroughTitleStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    if (control != CC_GroupBox || !FrameRunsThroughTitle(option) ||
        (sub != SC_GroupBoxLabel && sub != SC_GroupBoxFrame)) {
      return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    QRect label = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (option->direction == Qt::RightToLeft) {
      label.moveRight(option->rect.right() - kTitleIndent);
    } else {
      label.moveLeft(option->rect.left() + kTitleIndent);
    }
    if (sub == SC_GroupBoxLabel) return label;
    QRect frame = option->rect;
    frame.setTop(label.center().y());
    return frame;
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    if (control != CC_GroupBox || !FrameRunsThroughTitle(option) ||
        !(option->subControls & SC_GroupBoxFrame)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const auto& box = *qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    QStyleOptionFrame frame;
    frame.QStyleOption::operator=(box);
    frame.features = box.features;
    frame.lineWidth = box.lineWidth;
    frame.midLineWidth = box.midLineWidth;
    frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
    frame.rect.setTop(frame.rect.top() - RowsAboveDrawnLine(*baseStyle(), frame, widget));

    painter->save();
    const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->setClipRegion(
        QRegion(option->rect) - QRegion(title.adjusted(-kTitleGap, 0, kTitleGap, 0)),
        Qt::IntersectClip);
    baseStyle()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
    painter->restore();

    // The base style draws the title where subControlRect above puts it.
    QStyleOptionGroupBox rest = box;
    rest.subControls &= ~SC_GroupBoxFrame;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
  }
};

}  // namespace

void DrawFrameThroughTitle(QGroupBox& box) {
  auto* style = new FrameThroughTitleStyle;
  style->setParent(&box);
  box.setStyle(style);
}

}  // namespace quilvex::app
