// A web page rendered by a real browser: Debian's headless Chromium takes a
// screenshot of a file, and the test reads the PNG's pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quilvex::test {

// The headless Chromium on PATH (chromium-headless-shell, else chromium), or
// empty when there is none.
std::string BrowserPath();

// Renders the page at html to png at width x height CSS pixels; fails the test
// (with the browser's own output) when the browser does not make the picture.
// The browser's profile, cache and settings live in a temporary folder.
void Screenshot(const std::filesystem::path& html, const std::filesystem::path& png, int width,
                int height);

// The page's document as the browser holds it once loaded, its scripts run,
// serialised (--dump-dom); fails the test when the browser fails.
std::string DumpDom(const std::filesystem::path& html);

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row after row, three bytes a pixel
};

// Reads a PNG; fails the test when it cannot.
Pixels ReadPng(const std::filesystem::path& png);

// How many pixels are within tolerance (per channel) of the colour 0xRRGGBB.
std::size_t CountColour(const Pixels& pixels, std::uint32_t colour, int tolerance = 0);

}  // namespace quilvex::test
