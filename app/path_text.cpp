/*
 * Converts in both directions with QFile's file-name encoding, so the two functions mirror each
 * other.
 */
#include "app/path_text.h"

#include <QByteArray>
#include <QFile>
#include <string>

namespace quilvex::app {

std::filesystem::path ToPath(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  // The explicit size copies the bytes without searching for a terminating null.
  return std::filesystem::path(
      std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString BytesToText(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

}  // namespace quilvex::app
