/*
 * Builds the form for one service, turns the service into field texts and back, and hands the
 * result to the saving functions. Every field except the key has its problem label in a map keyed
 * by the document's member, so a refusal can be shown beside the field it concerns. Saving runs
 * from accept(), which closes the dialog only after success and otherwise leaves the typed values
 * in place.
 */
#include "app/services/own_service_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/services/own_service_saving.h"

namespace quorvel::app {
namespace {

using catalogue::OwnServiceField;

std::string utf8_of(const QString& text) { return text.trimmed().toStdString(); }

// One header line per text line; the document joins them with CRLF.
std::string header_lines(const QString& text) {
  std::string joined;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    const QString trimmed = line.trimmed();
    // SkipEmptyParts drops only lines with nothing in them; a line of blanks becomes empty after
    // trimming. So " A: 1", a blank line and "B: 2" give "A: 1\r\nB: 2", with no CRLF at the end.
    if (trimmed.isEmpty()) continue;
    if (!joined.empty()) joined += "\r\n";
    joined += trimmed.toStdString();
  }
  return joined;
}

QLabel* problem_label(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet(QStringLiteral("color: #b00020;"));
  label->setWordWrap(true);
  label->hide();
  return label;
}

}  // namespace

OwnServiceDialog::OwnServiceDialog(std::filesystem::path folder, const catalogue::OwnServiceEntry* editing,
                                   QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)) {
  // The entry is copied, so the caller's pointer is needed only during construction.
  if (editing) editing_ = *editing;
  setWindowTitle(QString::fromUtf8(editing ? "编辑服务" : "添加服务"));
  setObjectName(QStringLiteral("自建服务对话框"));
  form_ = new QFormLayout;
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

  name_ = new QLineEdit(this);
  method_ = new QComboBox(this);
  method_->addItems({QStringLiteral("GET"), QStringLiteral("POST")});
  api_path_ = new QLineEdit(this);
  api_path_->setPlaceholderText(QStringLiteral("https://example.com/api?url=$Url$"));
  data_ = new QLineEdit(this);
  data_->setPlaceholderText(QString::fromUtf8("例如 url=$Url$ 或 {\"target\": \"$Url$\"}"));
  headers_ = new QPlainTextEdit(this);
  headers_->setPlaceholderText(QString::fromUtf8("每行一个，例如 X-API-KEY: $Key$"));
  // Without this, Tab would type a tab character and keyboard users could not leave the box with
  // it.
  headers_->setTabChangesFocus(true);
  headers_->setFixedHeight(headers_->fontMetrics().lineSpacing() * 3 + 12);
  encoding_ = new QComboBox(this);
  // The caption is only for reading. The second argument is the value that fill() searches for and
  // service() reads back, so captions may change but these values must match the document's.
  encoding_->addItem(QString::fromUtf8("percent（逐字节 %XX）"), QStringLiteral("percent"));
  encoding_->addItem(QString::fromUtf8("form（表单编码，UTF-8）"), QStringLiteral("form"));
  encoding_->addItem(QString::fromUtf8("json（JSON 字符串，UTF-8）"), QStringLiteral("json"));
  reply_key_ = new QLineEdit(this);
  reply_key_->setPlaceholderText(QString::fromUtf8("例如 link；留空则按常用键查找"));
  alias_ = new QLineEdit(this);
  key_ = new QLineEdit(this);
  key_->setEchoMode(QLineEdit::Password);
  key_->setPlaceholderText(
      QString::fromUtf8(editing ? "留空则保留已存的密钥" : "存入系统密钥环，不写入文件"));

  problems_.emplace(OwnServiceField::name, add_field("名称：", name_, "服务名称"));
  problems_.emplace(OwnServiceField::method, add_field("请求方法：", method_, "请求方法"));
  problems_.emplace(OwnServiceField::api_path, add_field("接口地址：", api_path_, "接口地址"));
  problems_.emplace(OwnServiceField::data_template, add_field("数据模板：", data_, "数据模板"));
  problems_.emplace(OwnServiceField::headers, add_field("请求头：", headers_, "请求头"));
  problems_.emplace(OwnServiceField::encoding, add_field("地址编码：", encoding_, "地址编码"));
  problems_.emplace(OwnServiceField::reply_key, add_field("回复键：", reply_key_, "回复键"));
  problems_.emplace(OwnServiceField::alias, add_field("别名模板：", alias_, "别名模板"));
  // The key is no member of the document; its row shows the keyring's answer.
  key_problem_ = add_field("密钥：", key_, "密钥");
  // This label sits below the form, not beside a field. It must be in the map, because
  // show_problem() falls back to it for a field without an entry of its own.
  auto* document_problem = problem_label(this);
  problems_.emplace(OwnServiceField::document, document_problem);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setText(QString::fromUtf8("保存"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &OwnServiceDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &OwnServiceDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addWidget(document_problem);
  layout->addWidget(buttons);
  setMinimumWidth(520);
  // An entry whose document could not be read has no service, so the fields then start blank while
  // the entry itself is still kept for saving.
  if (editing_ && editing_->service) fill(*editing_->service);
}

// Stacks the field over a hidden problem label and adds both to the form as one row. The object
// name and accessible name are set from the same text, and the problem label's accessible name is
// derived from it.
QLabel* OwnServiceDialog::add_field(const char* caption, QWidget* field, const char* name) {
  field->setObjectName(QString::fromUtf8(name));
  field->setAccessibleName(QString::fromUtf8(name));
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(field);
  QLabel* problem = problem_label(this);
  problem->setAccessibleName(QString::fromUtf8(name) + QString::fromUtf8("的问题"));
  column->addWidget(problem);
  auto* label = new QLabel(QString::fromUtf8(caption), this);
  // The row holds a layout, not the field itself, so the form cannot link the caption to the field
  // and it is done by hand.
  label->setBuddy(field);
  form_->addRow(label, column);
  return problem;
}

void OwnServiceDialog::fill(const catalogue::OwnService& service) {
  name_->setText(QString::fromStdString(service.name));
  // The box is not editable, so a method that is not among its items leaves the first one, GET,
  // selected.
  method_->setCurrentText(QString::fromStdString(service.method));
  api_path_->setText(QString::fromStdString(service.api_path));
  data_->setText(QString::fromStdString(service.data_template));
  // The document separates headers with CRLF while the text box shows one per line; header_lines()
  // reverses this on saving.
  headers_->setPlainText(
      QString::fromStdString(service.headers).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // findData() gives -1 for an empty or unlisted encoding, and the first item, percent, is then
  // chosen. An empty encoding is how service() writes percent, so that choice survives a round
  // trip.
  const int encoding = encoding_->findData(QString::fromStdString(service.encoding));
  encoding_->setCurrentIndex(encoding < 0 ? 0 : encoding);
  reply_key_->setText(QString::fromStdString(service.reply_key));
  alias_->setText(QString::fromStdString(service.alias));
}

catalogue::OwnService OwnServiceDialog::service() const {
  // Members the dialog does not show stay as the document had them.
  catalogue::OwnService service =
      editing_ && editing_->service ? *editing_->service : catalogue::OwnService{};
  service.name = utf8_of(name_->text());
  service.method = utf8_of(method_->currentText());
  service.api_path = utf8_of(api_path_->text());
  // Unlike the other text fields, the template is not trimmed, so blanks at its ends stay part of
  // the data.
  service.data_template = data_->text().toStdString();
  service.headers = header_lines(headers_->toPlainText());
  const std::string encoding = encoding_->currentData().toString().toStdString();
  // Percent is stored as an empty string, while form and json are stored by name.
  service.encoding = encoding == "percent" ? std::string() : encoding;
  service.reply_key = utf8_of(reply_key_->text());
  service.alias = utf8_of(alias_->text());
  return service;
}

// Hides the labels but leaves their texts, which are replaced before a label is shown again.
void OwnServiceDialog::clear_problems() {
  for (auto& [field, label] : problems_) label->hide();
  key_problem_->hide();
}

void OwnServiceDialog::show_problem(OwnServiceField field, const QString& text) {
  const auto found = problems_.find(field);
  QLabel* label = found == problems_.end() ? problems_.at(OwnServiceField::document) : found->second;
  label->setText(text);
  label->show();
}

// Runs on each press of the save button. Old problems are hidden first, so that after a second try
// only the current reason is visible. The base class's accept() is called only once saving has
// succeeded; calling it earlier would close the dialog and lose the input.
void OwnServiceDialog::accept() {
  clear_problems();
  // A null pointer here means a new service, as in the constructor.
  const catalogue::OwnServiceEntry* editing = editing_ ? &*editing_ : nullptr;
  const ServiceSaving saving = save_service_with_key(folder_, service(), editing, key_->text().toStdString());
  if (saving.saved) {
    // The typed key is removed from its field before the dialog closes.
    key_->clear();
    QDialog::accept();
    return;
  }
  // This must be tested before the field is used: a key failure carries the document field, so its
  // message would otherwise appear below the form instead of beside the key.
  if (saving.key_failed) {
    key_problem_->setText(QString::fromUtf8("密钥无法存入密钥环，未保存：") +
                          QString::fromStdString(saving.error));
    key_problem_->show();
    return;
  }
  show_problem(saving.field, QString::fromStdString(saving.error));
}

}  // namespace quorvel::app
