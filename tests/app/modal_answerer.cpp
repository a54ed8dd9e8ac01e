#include "tests/app/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace quilvex::test {
namespace {

void Reject(QWidget& modal) {
  if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
    dialog->reject();
  } else {
    modal.close();
  }
}

// The files a person means by text typed into the dialog's name field: one name,
// or names in double quotes, each relative to dir unless absolute.
QStringList TypedFiles(const QDir& dir, const QString& text) {
  QStringList names;
  if (text.contains(QLatin1Char('"'))) {
    const QStringList tokens = text.split(QLatin1Char('"'));
    for (int i = 1; i < tokens.size(); i += 2) names << tokens[i];
  } else {
    names << text;
  }
  QStringList files;
  for (const QString& name : names) files << dir.absoluteFilePath(name);
  return files;
}

QStringList Canonical(const QStringList& files) {
  QStringList canonical;
  for (const QString& file : files) canonical << QFileInfo(file).canonicalFilePath();
  canonical.sort();
  return canonical;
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

void ModalAnswerer::Unexpected(QWidget& modal) {
  log_ << QStringLiteral("unexpected %1: %2")
              .arg(QString::fromLatin1(modal.metaObject()->className()), modal.windowTitle());
  if (auto* box = qobject_cast<QMessageBox*>(&modal)) log_ << box->text();
  Reject(modal);
}

void ModalAnswerer::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == handling_) return;
  // A box that opens while a step is still answering its own window (the dialog's
  // "file not found", say) is no step's: close it, so the test fails instead of hanging.
  if (handling_ != nullptr) {
    Unexpected(*modal);
    return;
  }
  handling_ = modal;
  if (next_ < steps_.size()) {
    steps_[next_++](*modal);
  } else {
    Unexpected(*modal);
  }
  handling_ = nullptr;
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
    // A person types into the name field once it has the focus, and presses Return
    // once the dialog shows those files selected. The dialog selects typed names
    // among the entries it has listed so far and prefers that selection to the text;
    // without the focus it even rewrites the text from the selection. So wait for
    // the focus, and type again until the selection holds every typed file.
    dialog->activateWindow();
    edit->setFocus();
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000)) {
      log_ << QStringLiteral("the name field never got the focus");
    }
    const QStringList expected = TypedFiles(dialog->directory(), text);
    const auto selected = [&] {
      edit->clear();
      edit->setText(text);
      return Canonical(dialog->selectedFiles()) == Canonical(expected);
    };
    if (!QTest::qWaitFor(selected, 5000)) {
      log_ << QStringLiteral("the dialog selected %1 for %2")
                  .arg(dialog->selectedFiles().join(QLatin1Char(' ')), text);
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

}  // namespace quilvex::test
