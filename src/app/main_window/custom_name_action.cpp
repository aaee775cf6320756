/*
 * Adds a context menu entry to the generate button that opens a name dialog and passes the
 * accepted name to generate_with. The validator, the OK button's state and a last test on
 * acceptance all use the same pattern, so only matching names get through. open() returns at once;
 * the generation starts later from the event loop.
 */
#include "app/main_window/custom_name_action.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/window_look.h"

namespace quorvel::app {
namespace {

// Window-modal and asynchronous: a generation in progress keeps its transfer
// going while the dialog is open.
void ask_for_name(QWidget& parent, const std::function<void(const QString&)>& generate_with) {
  auto* dialog = new QDialog(&parent);
  dialog->setObjectName(QStringLiteral("自定义短链窗口"));
  dialog->setWindowTitle(QString::fromUtf8("自定义短链"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(QString::fromUtf8("短链名称（1 到 64 个字母、数字、_ 或 -）："), dialog);
  auto* name = new QLineEdit(dialog);
  name->setObjectName(QStringLiteral("编辑框_短链名称"));
  name->setAccessibleName(QString::fromUtf8("短链名称"));
  name->setMaxLength(64);
  // The whole text has to match: "my-link_1" is acceptable, a typed space is refused, and an empty
  // field counts as unfinished.
  name->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_-]{1,64}")), name));
  label->setBuddy(name);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("生成"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  // The field starts empty and textChanged has not fired yet, so the initial state is set by hand.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
  name_for_screen_readers(*buttons, "生成或取消");
  layout->addWidget(label);
  layout->addWidget(name);
  layout->addWidget(buttons);
  QObject::connect(name, &QLineEdit::textChanged, dialog, [name, buttons] {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(name->hasAcceptableInput());
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Queued: the generation waits for its reply with events running, which
  // would delete the closing dialog under its own accept().
  QObject::connect(dialog, &QDialog::accepted, dialog, [&parent, name, generate_with] {
    if (!name->hasAcceptableInput()) return;
    // The name is copied into the call because the line edit goes away with the dialog. With the
    // window as context, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        &parent, [generate_with, chosen = name->text()] { generate_with(chosen); }, Qt::QueuedConnection);
  });
  dialog->open();
}

}  // namespace

void add_custom_name_action(QPushButton& generate, std::function<void(const QString& name)> generate_with) {
  auto* action = new QAction(QString::fromUtf8("自定义短链…"), &generate);
  action->setObjectName(QStringLiteral("自定义短链"));
  // With this policy Qt builds the menu from the button's own actions, so later addAction calls on
  // the button extend the same menu.
  generate.setContextMenuPolicy(Qt::ActionsContextMenu);
  generate.addAction(action);
  QObject::connect(action, &QAction::triggered, &generate,
                   [&generate, generate_with = std::move(generate_with)] {
                     ask_for_name(*generate.window(), generate_with);
                   });
}

}  // namespace quorvel::app
