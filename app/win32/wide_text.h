// Text between the engine's UTF-8 bytes and the UTF-16 of the Win32 API.
#pragma once

#include <string>

namespace quilvex::win32 {

// Returns bytes as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(const std::string& bytes);

// Returns text as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(const std::wstring& text);

// Returns text with every "\n" turned into "\r\n", the line break of an edit control.
std::wstring WithCrLf(const std::wstring& text);

}  // namespace quilvex::win32
