// Where a box goes: inside the work area, however large it is and wherever its
// owner stands.
#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quilvex::app {

void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

namespace {

// A 1024x768 screen whose task bar takes the bottom 40 pixels.
constexpr ScreenRect kWorkArea{0, 0, 1024, 728};

struct FitCase {
  const char* name;
  ScreenRect box;
  ScreenRect expected;
};

const FitCase kFitCases[] = {
    // inside already: left as it is
    {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
    {"filling the work area", {0, 0, 1024, 728}, {0, 0, 1024, 728}},
    // sticking out: moved in, its size kept
    {"past the right edge (a box grown by its details)", {443, 200, 1024, 300}, {0, 200, 1024, 300}},
    {"past the right edge by a little", {800, 200, 300, 200}, {724, 200, 300, 200}},
    {"past the bottom, above the task bar", {100, 600, 300, 200}, {100, 528, 300, 200}},
    {"left of the screen and above it", {-8, -8, 285, 400}, {0, 0, 285, 400}},
    // larger than the work area: cut to it and placed at its corner
    {"taller than the work area", {100, -8, 285, 804}, {100, 0, 285, 728}},
    {"wider and taller", {443, 100, 1400, 900}, {0, 0, 1024, 728}},
};

TEST(FitInside, PutsTheBoxInsideTheWorkArea) {
  for (const FitCase& c : kFitCases) {
    const ScreenRect fitted = FitInside(c.box, kWorkArea);
    EXPECT_EQ(fitted, c.expected) << c.name;
    EXPECT_TRUE(LiesInside(fitted, kWorkArea)) << c.name;
  }
}

TEST(FitInside, KeepsToAWorkAreaAwayFromTheOrigin) {
  // A second monitor to the right of the first, its task bar at the top.
  const ScreenRect second{1024, 30, 1280, 994};
  EXPECT_EQ(FitInside({2100, 900, 400, 300}, second), (ScreenRect{1904, 724, 400, 300}));
  EXPECT_EQ(FitInside({100, 100, 400, 300}, second), (ScreenRect{1024, 100, 400, 300}));
  EXPECT_EQ(FitInside({100, 0, 1500, 300}, second), (ScreenRect{1024, 30, 1280, 300}));
}

TEST(LiesInside, CountsTheEdgesAsInside) {
  EXPECT_TRUE(LiesInside({0, 0, 1024, 728}, kWorkArea));
  EXPECT_FALSE(LiesInside({1, 0, 1024, 728}, kWorkArea));
  EXPECT_FALSE(LiesInside({0, -1, 10, 10}, kWorkArea));
  EXPECT_FALSE(LiesInside({0, 0, 10, 729}, kWorkArea));
}

TEST(PlaceOver, CentresOnTheOwnerInsideTheWorkArea) {
  // The main window at 404,114 with its frame, 311x319.
  const ScreenRect form{404, 114, 311, 319};
  EXPECT_EQ(PlaceOver(form, 201, 119, kWorkArea), (ScreenRect{459, 214, 201, 119}));
  EXPECT_EQ(PlaceOver(form, 1000, 500, kWorkArea), (ScreenRect{24, 24, 1000, 500}));
  EXPECT_EQ(PlaceOver({900, 600, 311, 319}, 400, 300, kWorkArea), (ScreenRect{624, 428, 400, 300}));
  EXPECT_EQ(PlaceOver(form, 1100, 900, kWorkArea), (ScreenRect{0, 0, 1024, 728}));
}

}  // namespace
}  // namespace quilvex::app
