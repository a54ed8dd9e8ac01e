// The per-level tables of balancing: the limits of a creature's figures and its
// adventure-map amount range. They stand for the standard creatures of each level.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace quilvex {

// A bound that a level may lack; kNoBound leaves only the general clamps.
using Bound = std::optional<std::int32_t>;
inline constexpr Bound kNoBound = std::nullopt;

struct Bounds {
  Bound lower;
  Bound upper;
};

struct LevelLimit {
  std::int32_t level;
  Bounds attack;
  Bounds defense;
  Bounds damageMax;
  Bound damageMinFloor;
  Bounds hitPoints;
};

// Each pair is {lower, upper}; the damage minimum has only a floor.
// clang-format off
inline constexpr std::array<LevelLimit, 7> LevelLimits{{
    // level  attack           defense          damageMax        damageMin  hitPoints
    {1,       {kNoBound, 7},   {kNoBound, 7},   {kNoBound, 4},   kNoBound,  {kNoBound, 11}},
    {2,       {4, 10},         {2, 7},          {2, 5},          2,         {9, 16}},
    {3,       {6, 11},         {3, 11},         {1, 8},          1,         {16, 38}},
    {4,       {6, 14},         {6, 13},         {1, 13},         1,         {18, 66}},
    {5,       {7, 17},         {7, 17},         {3, 22},         3,         {27, 77}},
    {6,       {11, 19},        {11, 19},        {9, 33},         9,         {63, 132}},
    {7,       {15, 33},        {15, 33},        {23, 66},        23,        {135, 330}},
}};
// clang-format on

struct AmountRange {
  std::int32_t min;
  std::int32_t max;
};

struct AdvMapAmountRow {
  std::int32_t level;
  AmountRange withoutUpgrades;
  AmountRange withUpgrades;
};

// clang-format off
inline constexpr std::array<AdvMapAmountRow, 7> AdvMapAmountRanges{{
    // level  without upgrades  with upgrades
    {1,       {20, 30},         {20, 50}},
    {2,       {16, 25},         {25, 30}},
    {3,       {12, 20},         {12, 25}},
    {4,       {10, 16},         {10, 20}},
    {5,       {8, 12},          {8, 16}},
    {6,       {5, 10},          {5, 12}},
    {7,       {3, 8},           {4, 10}},
}};
// clang-format on

// Returns the limits of level, or nothing when level is outside 1 to 7.
std::optional<LevelLimit> FindLevelLimit(std::int32_t level);

// Returns the adventure-map amount range of level, or nothing outside 1 to 7.
std::optional<AmountRange> FindAdvMapAmount(std::int32_t level, bool hasUpgrades);

}  // namespace quilvex
