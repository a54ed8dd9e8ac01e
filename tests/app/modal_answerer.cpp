#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>

namespace quilvex::testing {
namespace {

void Reject(QWidget& modal) {
  if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
    dialog->reject();
  } else {
    modal.close();
  }
}

}  // namespace

QString IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::NoIcon:
      return QStringLiteral("none");
    case QMessageBox::Information:
      return QStringLiteral("information");
    case QMessageBox::Warning:
      return QStringLiteral("warning");
    case QMessageBox::Critical:
      return QStringLiteral("error");
    case QMessageBox::Question:
      return QStringLiteral("question");
  }
  return QStringLiteral("?");
}

ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Tick);
  timer_.start();
}

ModalAnswerer& ModalAnswerer::Then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

void ModalAnswerer::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || busy_) return;
  busy_ = true;
  if (next_ < steps_.size()) {
    steps_[next_++](*modal);
  } else {
    log_ << QStringLiteral("unexpected %1: %2")
                .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(modal)) log_ << box->text();
    Reject(*modal);
  }
  busy_ = false;
}

ModalAnswerer& ModalAnswerer::ThenTypeIntoFileDialog(const QString& text) {
  return Then([this, text](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (edit == nullptr) {
      log_ << QStringLiteral("expected a file dialog, met %1")
                  .arg(QString::fromLatin1(modal.metaObject()->className()));
      Reject(modal);
      return;
    }
    log_ << QStringLiteral("dialog in %1").arg(dialog->directory().absolutePath());
    edit->setFocus();
    edit->setText(text);
    // The dialog selects the typed names among the entries it lists, and takes a
    // selection over the typed text. While the folder's entries still arrive (and
    // are re-sorted), that selection can miss a name a person typed; what a person
    // typed is what must count, so the dialog is left to read the text.
    if (auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
      if (view->selectionModel() != nullptr) view->selectionModel()->clearSelection();
    }
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

ModalAnswerer& ModalAnswerer::ThenCancelFileDialog() {
  return Then([this](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (dialog == nullptr) {
      log_ << QStringLiteral("expected a file dialog, met %1")
                  .arg(QString::fromLatin1(modal.metaObject()->className()));
      Reject(modal);
      return;
    }
    log_ << QStringLiteral("dialog in %1").arg(dialog->directory().absolutePath());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

ModalAnswerer& ModalAnswerer::ThenReadMessageBox() {
  return Then([this](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (box == nullptr) {
      log_ << QStringLiteral("expected a message box, met %1")
                  .arg(QString::fromLatin1(modal.metaObject()->className()));
      Reject(modal);
      return;
    }
    QString line = QStringLiteral("box %1: %2").arg(IconName(box->icon()), box->text());
    if (!box->detailedText().isEmpty())
      line += QStringLiteral(" [details: %1]").arg(box->detailedText());
    log_ << line;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (ok == nullptr) {
      log_ << QStringLiteral("the box has no OK button");
      Reject(modal);
      return;
    }
    QTest::mouseClick(ok, Qt::LeftButton);
  });
}

}  // namespace quilvex::testing
