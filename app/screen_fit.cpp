#include "app/screen_fit.h"

#include <algorithm>

namespace quilvex::app {
namespace {

// The start of a span of length size inside [start, start + room): moved in from
// the far end first, so that a span longer than the room keeps its start visible.
int FitSpan(int at, int size, int start, int room) {
  at = std::min(at, start + room - size);
  return std::max(at, start);
}

}  // namespace

ScreenRect FitInside(const ScreenRect& box, const ScreenRect& area) {
  ScreenRect fitted = box;
  fitted.width = std::clamp(box.width, 0, std::max(area.width, 0));
  fitted.height = std::clamp(box.height, 0, std::max(area.height, 0));
  fitted.left = FitSpan(box.left, fitted.width, area.left, area.width);
  fitted.top = FitSpan(box.top, fitted.height, area.top, area.height);
  return fitted;
}

bool LiesInside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

ScreenRect PlaceOver(const ScreenRect& owner, int width, int height, const ScreenRect& area) {
  const ScreenRect centred{owner.left + (owner.width - width) / 2,
                           owner.top + (owner.height - height) / 2, width, height};
  return FitInside(centred, area);
}

}  // namespace quilvex::app
