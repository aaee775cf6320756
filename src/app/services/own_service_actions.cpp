/*
 * Puts the add, edit and remove actions on the table and runs the dialog or question behind each.
 * A handler looks up the entry of the current row, copies it, and lets the list read the folder
 * again after a change. Visibility follows the selected row through the same lookup.
 */
#include "app/services/own_service_actions.h"

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>

#include "app/services/own_service_dialog.h"
#include "app/services/own_service_list.h"
#include "app/services/own_service_saving.h"

namespace quorvel::app {
namespace {

void open_dialog(OwnServiceList& services, const catalogue::OwnServiceEntry* editing, QWidget& parent) {
  OwnServiceDialog dialog(services.folder(), editing, &parent);
  // Before its first showing the list does not know where the catalogue's rows end, so a refresh
  // now would fix that boundary too early.
  if (dialog.exec() == QDialog::Accepted && services.shown()) services.show_rows();
}

void remove_after_asking(OwnServiceList& services, const catalogue::OwnServiceEntry& entry, QWidget& parent) {
  const QString name = QString::fromStdString(entry.service ? entry.service->name : entry.file_name);
  const auto answer = QMessageBox::question(&parent, QString::fromUtf8("删除服务"),
                                            QString::fromUtf8("删除自建服务“%1”及其密钥？").arg(name));
  if (answer != QMessageBox::Yes) return;
  const std::string error = remove_service_with_key(services.folder(), entry);
  if (!error.empty())
    QMessageBox::warning(&parent, QString::fromUtf8("删除服务"), QString::fromStdString(error));
  // The rows are read afresh even after an error, since the document may be gone while only its
  // key remained.
  services.show_rows();
}

}  // namespace

void add_own_service_actions(QTableWidget& list, OwnServiceList& services, QWidget& dialog_parent) {
  list.setContextMenuPolicy(Qt::ActionsContextMenu);
  // The actions belong to the list and may outlast the dialog parent, so each handler checks this
  // pointer. services is captured by plain reference and must live as long as the list's signals
  // can fire.
  QPointer<QWidget> parent(&dialog_parent);
  auto* add = new QAction(QString::fromUtf8("添加服务…"), &list);
  auto* edit = new QAction(QString::fromUtf8("编辑服务…"), &list);
  auto* remove = new QAction(QString::fromUtf8("删除服务"), &list);
  for (QAction* action : {add, edit, remove}) list.addAction(action);

  QObject::connect(add, &QAction::triggered, &list, [&services, parent] {
    if (parent) open_dialog(services, nullptr, *parent);
  });
  QObject::connect(edit, &QAction::triggered, &list, [&list, &services, parent] {
    const catalogue::OwnServiceEntry* entry = services.entry_at(list.currentRow());
    if (parent && entry && entry->service) {
      const catalogue::OwnServiceEntry editing = *entry;  // the rows are shown afresh meanwhile
      open_dialog(services, &editing, *parent);
    }
  });
  QObject::connect(remove, &QAction::triggered, &list, [&list, &services, parent] {
    const catalogue::OwnServiceEntry* entry = services.entry_at(list.currentRow());
    if (parent && entry) {
      // Copied as for editing: the question runs its own event loop, where a refresh could clear
      // the map that entry points into.
      const catalogue::OwnServiceEntry removing = *entry;
      remove_after_asking(services, removing, *parent);
    }
  });

  // Edit and remove appear only on an own row.
  const auto follow_row = [&list, &services, edit, remove] {
    const catalogue::OwnServiceEntry* entry = services.entry_at(list.currentRow());
    // A damaged document has an entry but no service, so it can be removed but not edited.
    edit->setVisible(entry && entry->service);
    remove->setVisible(entry != nullptr);
  };
  QObject::connect(&list, &QTableWidget::currentCellChanged, &list, follow_row);
  QObject::connect(&list, &QTableWidget::itemSelectionChanged, &list, follow_row);
  follow_row();
}

}  // namespace quorvel::app
