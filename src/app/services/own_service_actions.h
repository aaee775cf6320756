// The interface list's context menu entries for the user's own services:
// "添加服务…" everywhere, "编辑服务…" and "删除服务" on an own row.
#pragma once

class QTableWidget;
class QWidget;

namespace quorvel::app {

class OwnServiceList;

// Adds the entries as actions of the list (its context menu shows its actions).
void add_own_service_actions(QTableWidget& list, OwnServiceList& services, QWidget& dialog_parent);

}  // namespace quorvel::app
