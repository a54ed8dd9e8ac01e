/*
 * Configures the picker for creature files; showing it and reading the selection are left to the
 * caller.
 */
#include "app/open_dialog.h"

#include <QFileDialog>
#include <QString>

namespace quilvex::app {

QFileDialog* BuildOpenDialog(QWidget& parent) {
  auto* dialog = new QFileDialog(&parent);
  dialog->setObjectName(QStringLiteral("OpenDialog1"));
  // This mode both allows several files and refuses names that do not exist.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(QStringLiteral("JSON files of creatures (*.json)"));
  dialog->setSizeGripEnabled(true);
  return dialog;
}

}  // namespace quilvex::app
