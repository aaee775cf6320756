/*
 * Appends the services read from the folder to a table that already holds the catalogue's rows,
 * and keeps a map from row position to entry. The first showing records where the catalogue's rows
 * end; each later one cuts the table back to that point and rebuilds rows and map together.
 * Lookups and request building go through the map, so a row absent from it counts as the
 * catalogue's. A loader on another thread enters through the function at the end, which moves the
 * work to the application's thread.
 */
#include "app/services/own_service_list.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTableWidget>
#include <QThread>

#include "catalogue/interface_columns.h"
#include "core/own_service_request.h"
#include "keyring/service_keys.h"
#include "text/code_page.h"

namespace quorvel::app {
namespace {

namespace column = catalogue::interface_column;

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

void set_cell(QTableWidget& list, int row, int column, const QString& text, const QString& tooltip = {}) {
  auto* item = new QTableWidgetItem(text);
  // Leaving out the editable flag keeps the user from typing into the cell.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (!tooltip.isEmpty()) item->setToolTip(tooltip);
  list.setItem(row, column, item);
}

// Returns a function that reads the keyring when it is called, not now. The name is captured by
// value because the entry it came from may be gone by then. A missing key and an unreachable
// keyring both give no key, but with different reasons.
core::KeySource keyring_source(const std::string& name) {
  return [name]() -> core::KeyLookup {
    keyring::KeyReading reading = keyring::read_service_key(name);
    if (reading.state == keyring::KeyState::found) return {std::move(reading.key), {}};
    if (reading.state == keyring::KeyState::absent)
      return {std::nullopt, "no key is stored for this service"};
    return {std::nullopt, reading.error};
  };
}

}  // namespace

OwnServiceList::OwnServiceList(QTableWidget& list, QLabel& count_label, catalogue::WindowControls& controls,
                               std::filesystem::path folder, QObject* parent)
    : QObject(parent),
      list_(&list),
      count_label_(&count_label),
      controls_(controls),
      folder_(std::move(folder)) {}

void OwnServiceList::show_rows() {
  if (!list_) return;
  // Only the first call may measure: later the count would include own rows. With 100 catalogue
  // rows and 3 own ones, first_row_ stays 100, and each refresh cuts the table from 103 back to
  // 100 before adding.
  if (!shown_) {
    first_row_ = list_->rowCount();
    count_tooltip_ = count_label_ ? count_label_->toolTip() : QString();
  }
  list_->setRowCount(first_row_);
  rows_.clear();
  // Set even when there is no folder, so shown() tells that the boundary is known, not that own
  // rows exist.
  shown_ = true;
  if (folder_.empty()) return;
  for (const catalogue::OwnServiceEntry& entry : catalogue::read_own_services(folder_)) append_row(entry);
  describe_count(static_cast<int>(rows_.size()));
}

void OwnServiceList::append_row(const catalogue::OwnServiceEntry& entry) {
  const int row = list_->rowCount();
  list_->insertRow(row);
  // Positions start at 0 and shown numbers at 1, so the row at position 100 reads 101.
  set_cell(*list_, row, column::number, QString::number(row + 1));
  if (entry.service) {
    const catalogue::OwnService& service = *entry.service;
    const QString tooltip = QString::fromUtf8("自建接口（%1）").arg(text_of(entry.file_name));
    set_cell(*list_, row, column::name, text_of(service.name), tooltip);
    set_cell(*list_, row, column::method, text_of(service.method));
    set_cell(*list_, row, column::author, text_of(service.author));
    set_cell(*list_, row, column::version, text_of(service.version));
    set_cell(*list_, row, column::data_template, text_of(service.data_template));
    set_cell(*list_, row, column::api_path, text_of(service.api_path));
    // The service's texts are UTF-8, while the window controls are given GBK.
    if (!service.charset.empty())
      controls_.write_request_charset(catalogue::control::interface_list, row,
                                      text::utf8_to_gbk(service.charset));
    if (!service.alias.empty())
      controls_.write_request_alias(catalogue::control::interface_list, row,
                                    text::utf8_to_gbk(service.alias));
  } else {
    const QString tooltip = QString::fromUtf8("自建接口文件 %1 无法使用：%2")
                                .arg(text_of(entry.file_name), text_of(entry.problem));
    // The number cell was created above, so item() is not null here.
    list_->item(row, column::number)->setToolTip(tooltip);
    set_cell(*list_, row, column::name, text_of(entry.file_name), tooltip);
  }
  rows_.emplace(row, entry);
}

void OwnServiceList::describe_count(int own_rows) {
  if (!count_label_) return;
  // The label keeps its text; only its tooltip tells of the own services.
  QString tooltip = count_tooltip_;
  // Starting from the remembered tooltip keeps the line from piling up on each refresh, and with
  // no own rows the original text returns. Damaged documents are counted too.
  if (own_rows > 0) {
    if (!tooltip.isEmpty()) tooltip += '\n';
    tooltip += QString::fromUtf8("另添加了%1个自建接口").arg(own_rows);
  }
  count_label_->setToolTip(tooltip);
}

// The pointer leads into the map and is valid only until the next show_rows(); copy the entry to
// keep it longer.
const catalogue::OwnServiceEntry* OwnServiceList::entry_at(int row) const {
  const auto found = rows_.find(row);
  return found == rows_.end() ? nullptr : &found->second;
}

std::optional<core::OwnRequestParts> OwnServiceList::request_parts(int row) const {
  const catalogue::OwnServiceEntry* entry = entry_at(row);
  if (!entry || !entry->service) return std::nullopt;
  return core::own_request_parts(*entry->service, keyring_source(entry->service->name));
}

std::vector<catalogue::OwnServiceEntry> OwnServiceList::entries() const {
  std::vector<catalogue::OwnServiceEntry> all;
  for (const auto& [row, entry] : rows_) all.push_back(entry);
  return all;
}

void show_own_rows_after_load(QPointer<OwnServiceList> services) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  // The pointer is tested when this runs, on the application's thread, since the list may be
  // destroyed while the call is queued.
  const auto show = [services] {
    if (services) services->show_rows();
  };
  // A blocking queued call to one's own thread would wait for itself forever, so that case runs
  // directly.
  if (QThread::currentThread() == application->thread()) {
    show();
  } else {
    QMetaObject::invokeMethod(application, show, Qt::BlockingQueuedConnection);
  }
}

}  // namespace quorvel::app
