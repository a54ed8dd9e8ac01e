/*
 * Converts by asking the Win32 API for the exact length first and then filling a string of that
 * size; line breaks are expanded separately, on UTF-16 text.
 */
#include "app/win32/wide_text.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace quilvex::win32 {

std::wstring Widen(const std::string& bytes) {
  // The API rejects a length of zero, so empty text never reaches it.
  if (bytes.empty()) return {};
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw std::length_error("a text too long to show");
  }
  const int size = static_cast<int>(bytes.size());
  // The explicit size keeps embedded NULs and leaves the terminator out of the count.
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
  return text;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  // One UTF-16 unit takes at most 3 bytes (a surrogate pair 4 for two), so the byte count fits an
  // int.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3)) {
    throw std::length_error("a text too long to convert");
  }
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  // Room for one break per 16 characters; more only reallocate.
  out.reserve(text.size() + text.size() / 16);
  for (const wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

}  // namespace quilvex::win32
