/*
 * Fills a form from a copy of the current settings and, on Save, turns the widgets back into a
 * settings value that is checked, compared with the old one and written as a list of changes. The
 * path is current_ to the widgets in the constructor, then entered(), check(), changes() and
 * core::write_settings() inside save(). current_ is the baseline of the comparison and moves
 * forward only after a successful write, so a failed save can be tried again with the same
 * differences. The callback runs last, and a failure at an earlier step stays visible in the
 * dialog, which remains open.
 */
#include "app/settings/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "catalogue/catalogue_location.h"
#include "core/link_batch.h"
#include "core/settings_writer.h"

namespace quorvel::app {
namespace {

// The parent owns the box. Its object name is the same word changes() uses as the setting's key,
// and it is plain Latin-1, while the label is UTF-8.
QCheckBox* check_box(const char* name, const char* text, bool on, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

// An unset value gives an empty box, which lets the placeholder show through; unless_empty() is
// the way back, from an empty box to an unset value.
QLineEdit* line_edit(const char* name, const std::optional<std::string>& value, const char* hint,
                     QWidget* parent) {
  auto* edit = new QLineEdit(QString::fromStdString(value.value_or("")), parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setPlaceholderText(QString::fromUtf8(hint));
  // Wide enough for the whole hint, which says what the box takes.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 24);
  return edit;
}

// Blanks around the text are dropped before the test, so "  " counts as unset and " host:80 "
// becomes "host:80".
std::optional<std::string> unless_empty(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed.toStdString());
}

const char* on_off(bool on) { return on ? "on" : "off"; }

// Only keys whose value changed are written, so a key never set stays unset and follows its default.
std::vector<core::SettingChange> changes(const core::Settings& before, const core::Settings& after) {
  // The list follows a fixed order and is empty when nothing differs. A new setting needs a line
  // here as well as in the constructor and entered(), or its edits are never written.
  std::vector<core::SettingChange> out;
  // For the optional settings a cleared box passes on nullopt, not an empty string, as the value
  // of the change.
  if (before.catalogue != after.catalogue) out.push_back({"catalogue", after.catalogue});
  if (before.proxy != after.proxy) out.push_back({"proxy", after.proxy});
  // Spelled true or false, unlike the other switches, which go through on_off().
  if (before.copy_on_success != after.copy_on_success)
    out.push_back({"copy_on_success", after.copy_on_success ? "true" : "false"});
  if (before.verify != after.verify) out.push_back({"verify", on_off(after.verify)});
  if (before.history != after.history) out.push_back({"history", on_off(after.history)});
  if (before.parallel != after.parallel) out.push_back({"parallel", std::to_string(after.parallel)});
  if (before.strip_tracking != after.strip_tracking)
    out.push_back({"strip_tracking", on_off(after.strip_tracking)});
  if (before.default_service != after.default_service)
    out.push_back({"default_service", after.default_service});
  if (before.shortcut != after.shortcut) out.push_back({"shortcut", after.shortcut});
  if (before.tray != after.tray) out.push_back({"tray", on_off(after.tray)});
  if (before.autostart != after.autostart) out.push_back({"autostart", on_off(after.autostart)});
  return out;
}

}  // namespace

// The settings are copied, so later edits of the caller's object do not reach an open dialog.
// Widgets are created with the dialog as parent, which deletes them, so the raw pointers kept in
// the fields need no cleanup.
SettingsDialog::SettingsDialog(const core::Settings& current, const QStringList& service_names,
                               std::filesystem::path file, Applied applied, QWidget* parent)
    : QDialog(parent), current_(current), file_(std::move(file)), applied_(std::move(applied)) {
  setObjectName(QStringLiteral("settings_dialog"));
  setWindowTitle(QString::fromUtf8("设置"));
  catalogue_ = line_edit("catalogue", current.catalogue, "默认：内置的目录地址", this);
  proxy_ = line_edit("proxy", current.proxy, "host:port 或 http://host:port；空：不用代理", this);
  copy_on_success_ = check_box("copy_on_success", "生成后把短链复制到剪贴板", current.copy_on_success, this);
  verify_ = check_box("verify", "核对每个新短链的去向", current.verify, this);
  history_ = check_box("history", "保留历史记录", current.history, this);
  parallel_ = new QSpinBox(this);
  parallel_->setObjectName(QStringLiteral("parallel"));
  // The range comes before the value because a spin box clamps what it is given: a stored 0 shows
  // as 1, and since that differs from current_, the next save writes 1.
  parallel_->setRange(1, core::most_parallel_requests);
  parallel_->setValue(current.parallel);
  parallel_->setToolTip(QString::fromUtf8("批量生成和缩短剪贴板中的多个链接时"));
  strip_tracking_ = check_box("strip_tracking", "去掉跟踪参数 (utm_* 等)", current.strip_tracking, this);
  strip_tracking_->setToolTip(QString::fromUtf8("批量生成和缩短剪贴板中的多个链接时，发送前从网址中去掉"));
  default_service_ = new QComboBox(this);
  default_service_->setObjectName(QStringLiteral("default_service"));
  // The first entry carries an empty string as its data, which entered() turns into an unset
  // default service. The entries after it carry their own name as data, because the data and not
  // the visible text is read back.
  default_service_->addItem(QString::fromUtf8("窗口中选中的服务"), QString());
  for (const QString& name : service_names) default_service_->addItem(name, name);
  if (current.default_service) {
    const QString name = QString::fromStdString(*current.default_service);
    // A configured service that is missing from the list is added at the end. Without it
    // findData() would give -1, no entry would be selected, and saving some other setting would
    // also clear this one.
    if (default_service_->findData(name) < 0) default_service_->addItem(name, name);
    default_service_->setCurrentIndex(default_service_->findData(name));
  }
  // fromString() reads the portable format by default, the same one entered() writes, so an
  // untouched shortcut in that spelling is not seen as a change.
  shortcut_ = new QKeySequenceEdit(QKeySequence::fromString(QString::fromStdString(current.shortcut)), this);
  shortcut_->setObjectName(QStringLiteral("shortcut"));
  auto* clear_shortcut = new QPushButton(QString::fromUtf8("不用快捷键"), this);
  // Clearing leaves an empty key sequence, which entered() stores as "".
  connect(clear_shortcut, &QPushButton::clicked, shortcut_, &QKeySequenceEdit::clear);
  auto* shortcut_row = new QHBoxLayout;
  shortcut_row->addWidget(shortcut_);
  shortcut_row->addWidget(clear_shortcut);
  tray_ = check_box("tray", "在系统托盘显示图标（关闭窗口时只隐藏）", current.tray, this);
  autostart_ = check_box("autostart", "登录桌面时在托盘中启动", current.autostart, this);

  auto* form = new QFormLayout;
  form->addRow(QString::fromUtf8("目录位置："), catalogue_);
  form->addRow(QString::fromUtf8("代理："), proxy_);
  form->addRow(QString(), copy_on_success_);
  form->addRow(QString(), verify_);
  form->addRow(QString(), history_);
  form->addRow(QString::fromUtf8("同时发送的请求数："), parallel_);
  form->addRow(QString(), strip_tracking_);
  form->addRow(QString::fromUtf8("默认短链服务："), default_service_);
  form->addRow(QString::fromUtf8("缩短剪贴板的快捷键："), shortcut_row);
  shortcut_note_ = new QLabel(this);
  shortcut_note_->setObjectName(QStringLiteral("shortcut_note"));
  shortcut_note_->setWordWrap(true);
  // Takes no room in the form until set_shortcut_note() gives it text.
  shortcut_note_->hide();
  form->addRow(QString(), shortcut_note_);
  form->addRow(QString(), tray_);
  form->addRow(QString(), autostart_);

  auto* restart_note =
      new QLabel(QString::fromUtf8("目录位置、代理和保留历史记录在下次启动时生效；已打开的批量生成窗口"
                                   "在重新打开后使用新的请求数和跟踪参数设置；其余设置立即生效。"),
                 this);
  restart_note->setWordWrap(true);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
  problem_->setStyleSheet(QStringLiteral("color: #c00000"));
  problem_->setWordWrap(true);
  problem_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setText(QString::fromUtf8("保存"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  // The dialog closes only after a successful save; otherwise it stays open with the user's
  // entries intact and the reason in problem_.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(restart_note);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

// An empty note hides the label as well, so no blank row is left in the form.
void SettingsDialog::set_shortcut_note(const QString& note) {
  shortcut_note_->setText(note);
  shortcut_note_->setVisible(!note.isEmpty());
}

// Starts from a copy of current_, so a setting without a widget here keeps its value and never
// shows up as a change. Nothing is validated yet; that is left to check().
core::Settings SettingsDialog::entered() const {
  core::Settings settings = current_;
  settings.catalogue = unless_empty(catalogue_->text());
  settings.proxy = unless_empty(proxy_->text());
  settings.copy_on_success = copy_on_success_->isChecked();
  settings.verify = verify_->isChecked();
  settings.history = history_->isChecked();
  settings.parallel = parallel_->value();
  settings.strip_tracking = strip_tracking_->isChecked();
  settings.default_service = unless_empty(default_service_->currentData().toString());
  settings.shortcut = shortcut_->keySequence().toString(QKeySequence::PortableText).toStdString();
  settings.tray = tray_->isChecked();
  settings.autostart = autostart_->isChecked();
  return settings;
}

// Returns the first problem found, or an empty string when the settings may be written. Unset
// catalogue and proxy values skip their parsers, since leaving them empty is allowed.
QString SettingsDialog::check(const core::Settings& settings) const {
  if (settings.catalogue) {
    const catalogue::ParsedLocation location = catalogue::parse_catalogue_location(*settings.catalogue);
    if (!location.location)
      return QString::fromUtf8("目录位置不可用：%1").arg(QString::fromStdString(location.error));
  }
  if (settings.proxy) {
    const core::ParsedProxy proxy = core::parse_proxy(*settings.proxy);
    if (!proxy.proxy) return QString::fromUtf8("代理不可用：%1").arg(QString::fromStdString(proxy.error));
  }
  // The widget is asked because it knows the number of combinations: "Ctrl+K, Ctrl+S" counts 2 and
  // is refused, while an empty sequence counts 0 and passes as no shortcut.
  if (shortcut_->keySequence().count() > 1) return QString::fromUtf8("快捷键只能是一个组合键");
  return {};
}

bool SettingsDialog::save() {
  const core::Settings settings = entered();
  QString problem = check(settings);
  if (problem.isEmpty()) {
    // Reached only when the check found nothing, so a bad value in one box keeps the other changes
    // from being written too.
    const std::string error = core::write_settings(file_, changes(current_, settings));
    if (!error.empty()) problem = QString::fromUtf8("设置未能保存：%1").arg(QString::fromStdString(error));
  }
  // Set on success as well, which clears the message of an earlier failed attempt.
  problem_->setText(problem);
  problem_->setVisible(!problem.isEmpty());
  if (!problem.isEmpty()) return false;
  // Becomes the new baseline before the callback runs, so another save compares with what was just
  // written. An empty callback is allowed and skipped, as calling it would throw.
  current_ = settings;
  if (applied_) applied_(settings);
  return true;
}

}  // namespace quorvel::app
