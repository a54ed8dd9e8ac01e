#include "app/win32/dialog_template.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace quilvex::win32 {
namespace {

// The template's words, each record starting on a DWORD boundary where it must.
class TemplateWords {
 public:
  void Word(WORD word) { words_.push_back(word); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::wstring& text) {
    for (const wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<DWORD> Dwords() const {
    std::vector<DWORD> out((words_.size() + 1) / 2, 0);
    std::memcpy(out.data(), words_.data(), words_.size() * sizeof(WORD));
    return out;
  }

 private:
  std::vector<WORD> words_;
};

}  // namespace

std::vector<DWORD> DialogTemplate(const DialogLook& look, const std::vector<DialogItem>& items) {
  if (items.size() > std::numeric_limits<WORD>::max()) {
    throw std::length_error("a dialog with too many controls");
  }
  TemplateWords words;
  // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy.
  words.Dword(look.style | DS_SETFONT);
  words.Dword(look.exStyle);
  words.Word(static_cast<WORD>(items.size()));
  for (int i = 0; i < 4; ++i) words.Word(0);
  words.Word(0);  // no menu
  words.Word(0);  // the dialog class
  words.Text(look.caption);
  words.Word(look.fontPoints);
  words.Text(look.fontFace);
  for (const DialogItem& item : items) {
    // DLGITEMTEMPLATE: style, extended style, x, y, cx, cy, id; then the class,
    // the text and no creation data.
    words.AlignToDword();
    words.Dword(item.style | WS_CHILD);
    words.Dword(item.exStyle);
    for (int i = 0; i < 4; ++i) words.Word(0);
    words.Word(item.id);
    words.Word(0xFFFF);
    words.Word(static_cast<WORD>(item.itemClass));
    words.Text(item.text);
    words.Word(0);
  }
  return words.Dwords();
}

}  // namespace quilvex::win32
