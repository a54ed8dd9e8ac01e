/*
 * Answers modal windows from inside the event loop that the blocked caller runs, driven by a
 * repeating timer. The Then methods queue steps, and Tick hands a modal window to the next step in
 * the order they were added. The ready-made steps go through ReadFileDialog or ReadBox first,
 * which log what was met and turn away a window of the wrong kind. Waits inside a step spin the
 * event loop, so Tick can be entered again before the step ends; handling_ marks the window being
 * answered and separates its own ticks from a second window's.
 */
#include "tests/app/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "app/typed_names.h"

namespace quilvex::test {
namespace {

// reject() ends a dialog's exec() with the rejected result; close() serves a modal widget that has
// no such result.
void Reject(QWidget& modal) {
  if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
    dialog->reject();
  } else {
    modal.close();
  }
}

// The typed names that stand for existing entries of dir itself.
QStringList ListedNamesToWaitFor(const QDir& dir, const QString& text) {
  QStringList names;
  for (const QString& file : app::FindTypedFiles(dir, text).found) {
    const QFileInfo info(file);
    // A file found elsewhere is dropped because the list never shows it and the wait would run its
    // full 10 s. With the dialog in /t, the found files /t/a.json and /u/b.json leave just a.json.
    if (info.absoluteDir() == dir) names << info.fileName();
  }
  return names;
}

// Whether the list shows an entry of each name.
bool Lists(const QListView& list, const QStringList& names) {
  const QAbstractItemModel* model = list.model();
  QStringList shown;
  // A file system model is a tree and the view displays the children of its root index, so rows
  // are counted and read under that index.
  for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
    shown << model->index(row, 0, list.rootIndex()).data().toString();
  }
  // With no names to look for the answer is true at once, so a text that names nothing in this
  // folder causes no wait.
  for (const QString& name : names) {
    if (!shown.contains(name)) return false;
  }
  return true;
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
      // Tests compare this word in log lines such as "box error: ...", and it differs from the
      // enumerator's name.
      return QStringLiteral("error");
    case QMessageBox::Question:
      return QStringLiteral("question");
  }
  return QStringLiteral("?");
}

// Ticks arrive only while an event loop runs, so steps chained on right after construction are in
// place before the first one.
ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent) {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Tick);
  timer_.start();
}

QString ModalAnswerer::Report() const {
  QStringList lines = log_;
  // The two lists keep no common order, so problems follow the whole log instead of standing where
  // they arose.
  for (const QString& problem : problems_) lines << QStringLiteral("problem: ") + problem;
  return lines.join(QLatin1Char('\n'));
}

ModalAnswerer& ModalAnswerer::Then(Step step) {
  // Add steps before their windows open, not from within a step: Tick calls the step in place in
  // this vector, and growth would move it.
  steps_.push_back(std::move(step));
  return *this;
}

// Neither next_ nor problems_ changes here, so AllStepsTaken() and problems() do not reveal the
// extra window; a test notices it by comparing the log.
void ModalAnswerer::Unexpected(QWidget& modal) {
  log_ << QStringLiteral("unexpected %1: %2")
              .arg(QString::fromLatin1(modal.metaObject()->className()), modal.windowTitle());
  if (auto* box = qobject_cast<QMessageBox*>(&modal)) log_ << box->text();
  Reject(modal);
}

void ModalAnswerer::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  // The second condition covers a tick that fires while a step waits with its own window still on
  // top.
  if (modal == nullptr || modal == handling_) return;
  // A box that opens while a step is still answering its own window (the dialog's
  // "file not found", say) is no step's: close it, so the test fails instead of hanging.
  if (handling_ != nullptr) {
    Unexpected(*modal);
    return;
  }
  handling_ = modal;
  if (next_ < steps_.size()) {
    // The index moves before the step's body runs, so a step counts as taken once it begins, even
    // if it then rejects its window.
    steps_[next_++](*modal);
  } else {
    Unexpected(*modal);
  }
  // The same dialog may still be open, as after a typed folder, or be shown again later. With the
  // mark cleared, the next tick passes it to the next step.
  handling_ = nullptr;
}

ModalAnswerer& ModalAnswerer::ThenTypeIntoFileDialog(const QString& text) {
  return Then([this, text](QWidget& modal) {
    QFileDialog* dialog = ReadFileDialog(modal);
    if (dialog == nullptr) return;
    // These are object names inside Qt's own dialog widget, so the step depends on a dialog that
    // is not native.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (edit == nullptr || list == nullptr) {
      log_ << QStringLiteral("the file dialog has no name field or no list");
      Reject(modal);
      return;
    }
    // A person types into the name field once it has the focus (without it the
    // dialog rewrites the text from its selection) and once the list shows the
    // folder's files: the dialog selects only typed names it has listed.
    dialog->activateWindow();
    edit->setFocus();
    // A wait that runs out is noted and the typing goes on, so the window still gets its answer.
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000)) {
      problems_ << QStringLiteral("the name field never got the focus");
    }
    // The folder is read now, so a text typed after a folder step is looked up in the new folder.
    const QStringList names = ListedNamesToWaitFor(dialog->directory(), text);
    if (!QTest::qWaitFor([&] { return Lists(*list, names); }, 10000)) {
      problems_ << QStringLiteral("the dialog never listed %1").arg(names.join(QLatin1Char(' ')));
    }
    edit->setText(text);
    // Return on a folder's path moves the dialog there and leaves it open, and the following step
    // meets the same window.
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

ModalAnswerer& ModalAnswerer::ThenClickInFileDialog(const QString& name) {
  return Then([this, name](QWidget& modal) {
    QFileDialog* dialog = ReadFileDialog(modal);
    if (dialog == nullptr) return;
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (list == nullptr || buttons == nullptr ||
        buttons->button(QDialogButtonBox::Open) == nullptr) {
      log_ << QStringLiteral("the file dialog has no list or no Open button");
      Reject(modal);
      return;
    }
    if (!QTest::qWaitFor([&] { return Lists(*list, {name}); }, 10000)) {
      problems_ << QStringLiteral("the dialog never listed %1").arg(name);
      // Without the entry there is nothing to click, so here a wait that runs out ends the step,
      // unlike in the typing step.
      Reject(modal);
      return;
    }
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
      const QModelIndex entry = model->index(row, 0, list->rootIndex());
      if (entry.data().toString() != name) continue;
      // The entry must be scrolled into view first: visualRect gives viewport coordinates, and the
      // click goes to that point of the viewport.
      list->scrollTo(entry);
      list->setFocus(Qt::MouseFocusReason);  // where a click puts the focus
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    }
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
  });
}

ModalAnswerer& ModalAnswerer::ThenCancelFileDialog() {
  return Then([this](QWidget& modal) {
    QFileDialog* dialog = ReadFileDialog(modal);
    if (dialog == nullptr) return;
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

ModalAnswerer& ModalAnswerer::ThenReadMessageBox() {
  return Then([this](QWidget& modal) {
    QMessageBox* box = ReadBox(modal);
    if (box == nullptr) return;
    // ReadBox has already rejected a box without an OK button, so the pointer is not null here.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
}

ModalAnswerer& ModalAnswerer::ThenPressOnMessageBox(Qt::Key key, bool showDetailsFirst,
                                                    std::function<void(QMessageBox&)> look) {
  return Then([this, key, showDetailsFirst, look](QWidget& modal) {
    QMessageBox* box = ReadBox(modal);
    if (box == nullptr) return;
    // A person's keys go to the widget with the focus, which reaches a new box a
    // moment after it is shown.
    const auto focusInBox = [box] {
      const QWidget* focused = QApplication::focusWidget();
      // The focus is usually on a child such as a button, so its window is compared and not the
      // widget itself.
      return focused != nullptr && focused->window() == box;
    };
    if (!QTest::qWaitFor(focusInBox, 10000)) {
      problems_ << QStringLiteral("the box never got the focus");
    }
    if (showDetailsFirst) {
      QAbstractButton* details = nullptr;
      for (QAbstractButton* button : box->buttons()) {
        // Qt gives its details button the action role.
        if (box->buttonRole(button) == QMessageBox::ActionRole) details = button;
      }
      if (details == nullptr) {
        log_ << QStringLiteral("the box has no details button");
      } else {
        // The text is logged before the click because the click changes it to the hiding label.
        log_ << QStringLiteral("pressed %1").arg(details->text());
        QTest::mouseClick(details, Qt::LeftButton);
      }
    }
    // Runs after the details are unfolded, so look can measure the view that shows them.
    if (look) look(*box);
    // The details click or look may have moved the focus, and the key below needs a focused widget
    // inside the box.
    if (!focusInBox()) {
      problems_ << QStringLiteral("the focus left the box");
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      return;
    }
    QTest::keyClick(QApplication::focusWidget(), key);
    // The box can still be asked after the key closed it: this step runs within the box's own
    // event loop, which cannot return before the step does.
    if (box->isVisible()) {
      log_ << QStringLiteral("the box stayed open");
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    } else {
      // Qt records the escape button as clicked when Escape closes a box, so that key also gives
      // "closed by OK" here.
      log_ << QStringLiteral("closed by %1")
                  .arg(box->clickedButton() ? box->clickedButton()->text()
                                            : QStringLiteral("nothing"));
    }
  });
}

QFileDialog* ModalAnswerer::ReadFileDialog(QWidget& modal) {
  auto* dialog = qobject_cast<QFileDialog*>(&modal);
  if (dialog == nullptr) {
    log_ << QStringLiteral("expected a file dialog, met %1")
                .arg(QString::fromLatin1(modal.metaObject()->className()));
    Reject(modal);
    return nullptr;
  }
  // This is the folder before the step acts, so the effect of typing a folder shows in the next
  // step's line.
  log_ << QStringLiteral("dialog in %1").arg(dialog->directory().absolutePath());
  return dialog;
}

QMessageBox* ModalAnswerer::ReadBox(QWidget& modal) {
  auto* box = qobject_cast<QMessageBox*>(&modal);
  if (box == nullptr) {
    log_ << QStringLiteral("expected a message box, met %1")
                .arg(QString::fromLatin1(modal.metaObject()->className()));
    Reject(modal);
    return nullptr;
  }
  QString line = QStringLiteral("box %1: %2").arg(IconName(box->icon()), box->text());
  if (!box->detailedText().isEmpty())
    line += QStringLiteral(" [details: %1]").arg(box->detailedText());
  // Logged before the OK check, so a box turned away below still leaves its text behind.
  log_ << line;
  if (box->button(QMessageBox::Ok) == nullptr) {
    log_ << QStringLiteral("the box has no OK button");
    Reject(modal);
    return nullptr;
  }
  return box;
}

}  // namespace quilvex::test
