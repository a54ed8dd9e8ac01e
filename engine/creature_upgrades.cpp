#include "engine/creature_upgrades.h"

// RapidJSON skips blanks and copies strings sixteen bytes at a time where told
// that SSE2 is there, as it is on every x86-64. Its aligned loads may read up
// to fifteen bytes past the text's end, which the copy below pads for.
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "text/json_scan.h"

namespace quilvex {
namespace {

// The texts are decoded in place, over a copy: the reader's own buffer for
// texts starts out as a null pointer that it offsets (undefined behaviour), and
// in place it never uses that buffer. Nested values it reads by recursion,
// which the handler bounds (kDeepest).
constexpr unsigned kFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                            rapidjson::kParseInsituFlag;

// Far deeper than any creature nests, far shallower than the stack allows.
constexpr int kDeepest = 256;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUpgrades = "upgrades";

// Takes the members of the top object and the texts of their "upgrades"
// lists (and of the top object's own) from the reader's events.
class UpgradesHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, UpgradesHandler> {
 public:
  bool Default() {
    TopValue();
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    TopValue();
    if (list_ != nullptr && depth_ == listDepth_) list_->emplace_back(text, length);
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    const std::string_view key(text, length);
    if (depth_ == 1) {
      lastKey_ = key;
      upgradesKey_ = key == kUpgrades;
    } else if (depth_ == 2) {
      upgradesKey_ = key == kUpgrades && inMember_;
    }
    return true;
  }
  bool StartObject() {
    if (depth_ == 0) topObject_ = true;
    if (depth_ == 1 && topObject_) {
      members_.push_back(CreatureUpgrades{std::move(lastKey_), {}});
      inMember_ = true;
    }
    return Open();
  }
  bool StartArray() {
    TopValue();
    if (upgradesKey_ && topObject_ && (depth_ == 1 || depth_ == 2)) {
      if (depth_ == 1) {
        own_.upgrades.clear();  // a later list replaces an earlier one, as a later key does
        list_ = &own_.upgrades;
      } else {
        members_.back().upgrades.clear();
        list_ = &members_.back().upgrades;
      }
      listDepth_ = depth_ + 1;
    }
    upgradesKey_ = false;
    return Open();
  }
  bool EndObject(rapidjson::SizeType) {
    if (--depth_ == 1) inMember_ = false;
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    if (depth_-- == listDepth_) list_ = nullptr;
    return true;
  }

  std::vector<CreatureUpgrades> Take() {
    if (ownSeen_) members_.insert(members_.begin(), std::move(own_));
    return std::move(members_);
  }

 private:
  bool Open() { return ++depth_ <= kDeepest; }

  // A value of the top object that is no object: the top object is a creature
  // itself (its "level", its "upgrades"), not a list of them.
  void TopValue() {
    if (depth_ == 1 && topObject_) ownSeen_ = true;
  }

  int depth_ = 0;
  int listDepth_ = -1;  // the depth of the texts of the list being read
  std::vector<std::string>* list_ = nullptr;
  std::string lastKey_;
  bool upgradesKey_ = false;  // the last key was "upgrades", where a creature holds it
  bool inMember_ = false;
  bool topObject_ = false;
  bool ownSeen_ = false;
  CreatureUpgrades own_;
  std::vector<CreatureUpgrades> members_;
};

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  return bytes;
}

}  // namespace

std::vector<CreatureUpgrades> UpgradesForRows(std::string_view bytes, bool oneCreature) {
  if (MayHoldKey(bytes, "upgrades")) return ReadUpgrades(bytes);
  if (!oneCreature) return {};
  if (const auto key = OneMemberKey(WithoutByteOrderMark(bytes))) {
    return {CreatureUpgrades{std::string(*key), {}}};
  }
  return ReadUpgrades(bytes);
}

std::vector<CreatureUpgrades> ReadUpgrades(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  // The reader stops at a NUL, as at the end of the text; the padding holds its
  // sixteen-byte loads.
  constexpr std::size_t kPadding = 16;
  std::string text;
  text.reserve(bytes.size() + kPadding);
  text.assign(bytes);
  text.append(kPadding, '\0');
  rapidjson::InsituStringStream stream(text.data());
  UpgradesHandler handler;
  rapidjson::Reader reader;
  reader.Parse<kFlags>(stream, handler);
  return handler.Take();
}

}  // namespace quilvex
