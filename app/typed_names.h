// The names a person typed into the open-file dialog's name field. The dialog
// itself selects only the typed names that it has already listed and drops the
// others without a word, so the window reads the field for itself.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace quilvex::app {

// Returns the names in text: several names each in double quotes ("a.json"
// "b.json"), or else the whole text as one name. Nothing for an empty text.
QStringList TypedNames(const QString& text);

// The typed names as full paths, in typed order.
struct TypedFiles {
  QStringList found;    // existing files, each file once
  QStringList missing;  // names of no existing file
};

// Splits text into names (TypedNames) and makes each a full path: an absolute
// name as typed, "~" and "~/..." in the home folder, any other in folder.
TypedFiles FindTypedFiles(const QDir& folder, const QString& text);

}  // namespace quilvex::app
