// Where a box goes on the screen: inside the work area of the monitor the main
// window is on, whatever its size. Both windows place their boxes by this rule.
#pragma once

namespace quilvex::app {

// A rectangle on the screen, in pixels: its top-left corner and its size.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Returns box no wider and no taller than area, moved the least distance that puts
// it wholly inside area.
ScreenRect FitInside(const ScreenRect& box, const ScreenRect& area);

// Returns whether inner lies wholly inside outer.
bool LiesInside(const ScreenRect& inner, const ScreenRect& outer);

// Returns a box of the given size centred on owner, then fitted inside area.
ScreenRect PlaceOver(const ScreenRect& owner, int width, int height, const ScreenRect& area);

}  // namespace quilvex::app
