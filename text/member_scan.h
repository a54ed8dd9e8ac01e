// The top-level members of a text that is one JSON object, found by lines. Mods
// keep several creatures in one file, and patches of other mods' creatures too;
// each member is told apart by the lines it stands on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/creature_text.h"

namespace quilvex {

struct Member {
  std::string key;        // the bytes between the key's quotes, escapes as written
  std::size_t firstLine;  // index of the line where the key begins, from 0
  std::size_t lastLine;   // index of the line where the value ends
};

struct MemberScan {
  std::vector<Member> members;  // in the order of the text; empty when fault is set
  std::string fault;  // why the text is not one object, e.g. "line 9: text after the object"
};

// Reads text as one JSON object: a UTF-8 byte-order mark, blanks and "//"
// comments may stand around its members; strings (with their escapes) must end
// on the line they begin on; braces and brackets must pair up. Values are not
// checked beyond that.
MemberScan ScanMembers(const CreatureText& text);

}  // namespace quilvex
