// File paths between Qt's text and the engine's std::filesystem::path, without
// losing or changing a byte.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace quilvex::app {

// Returns the path whose bytes are the file-system encoding of text (UTF-8).
std::filesystem::path ToPath(const QString& text);

// Returns bytes (an engine message or a path's string, say) as text, as Qt's file
// dialog would report a path of those bytes; bytes that are not UTF-8 show as
// replacement characters.
QString BytesToText(const std::string& bytes);

}  // namespace quilvex::app
