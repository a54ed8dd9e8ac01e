#include "app/typed_names.h"

#include <QFileInfo>
#include <QSet>

namespace quilvex::app {
namespace {

QString FullPath(const QDir& folder, const QString& name) {
  if (name == QLatin1String("~")) return QDir::homePath();
  if (name.startsWith(QLatin1String("~/"))) return QDir::homePath() + name.mid(1);
  return folder.absoluteFilePath(name);
}

}  // namespace

QStringList TypedNames(const QString& text) {
  if (!text.contains(QLatin1Char('"'))) return text.isEmpty() ? QStringList{} : QStringList{text};
  // "a" "b": every second piece between quotes is a name, the others separate them.
  const QStringList pieces = text.split(QLatin1Char('"'));
  QStringList names;
  for (qsizetype i = 1; i < pieces.size(); i += 2) {
    if (!pieces[i].isEmpty()) names << pieces[i];
  }
  return names;
}

TypedFiles FindTypedFiles(const QDir& folder, const QString& text) {
  TypedFiles files;
  QSet<QString> seen;
  for (const QString& name : TypedNames(text)) {
    const QString path = FullPath(folder, name);
    const QFileInfo info(path);
    if (!info.isFile()) {
      files.missing << path;
      continue;
    }
    // The same file typed twice would be run twice, and its backup would then
    // hold the first run's result instead of the original.
    const QString canonical = info.canonicalFilePath();
    if (seen.contains(canonical)) continue;
    seen.insert(canonical);
    files.found << path;
  }
  return files;
}

}  // namespace quilvex::app
