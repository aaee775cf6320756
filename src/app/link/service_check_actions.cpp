/*
 * Adds a context menu action that tries out the selected services and writes each result into its
 * row. The click reads the requests from the window on the UI thread, marks the rows as being
 * checked and starts one worker. The worker runs the checks in turn and posts each outcome back as
 * plain text, so it never touches a widget itself.
 */
#include "app/link/service_check_actions.h"

#include <QAction>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "app/generation_note.h"
#include "app/link/link_check_note.h"
#include "app/qt_text.h"
#include "app/ui_thread_post.h"
#include "catalogue/interface_columns.h"
#include "catalogue/window_controls.h"
#include "core/service_check.h"

namespace quorvel::app {
namespace {

namespace column = catalogue::interface_column;

// Holds all the worker needs for a row, read beforehand, as the controls belong to the UI thread.
struct RowRequest {
  int row;
  core::RequestDescription request;
};

struct RowOutcome {
  QString word;
  QString reason;
};

RowOutcome describe(const core::ServiceCheck& checked) {
  // Milliseconds become seconds with two decimals: 1234 reads "（用时 1.23 秒）".
  const QString took =
      QString::fromUtf8("（用时 %1 秒）").arg(static_cast<double>(checked.took.count()) / 1000, 0, 'f', 2);
  // Without a check no link could be judged, so the reason comes from the generation instead.
  if (!checked.check) {
    const QString why = describe_generation(checked.generation, QString(), checked.took).placeholder;
    return {QString::fromUtf8("失败"), why + took};
  }
  const LinkCheckNote note = describe_check(*checked.check);
  switch (checked.check->verdict) {
    case core::LinkVerdict::matches:
      return {QString::fromUtf8("可用"), note.tooltip + took};
    case core::LinkVerdict::leads_elsewhere:
      return {QString::fromUtf8("异常"), note.tooltip + took};
    case core::LinkVerdict::cannot_tell:
      break;
  }
  return {QString::fromUtf8("未核对"), note.tooltip + took};
}

void show_outcome(QTableWidget& list, int row, const RowOutcome& outcome) {
  QTableWidgetItem* item = list.item(row, column::spare);
  // A cell never filled has no item yet; the list owns the one made here.
  if (!item) {
    item = new QTableWidgetItem;
    list.setItem(row, column::spare, item);
  }
  item->setText(outcome.word);
  item->setToolTip(outcome.reason);
}

std::vector<RowRequest> selected_requests(QTableWidget& list, catalogue::WindowControls& controls,
                                          const OwnRequestLookup& own) {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows.push_back(index.row());
  // Selected rows come in no promised order; sorted, they are checked from top to bottom.
  std::ranges::sort(rows);
  std::vector<RowRequest> requests;
  for (const int row : rows) requests.push_back({row, row_request(controls, row, own)});
  return requests;
}

void check_rows(QTableWidget& list, std::vector<RowRequest> requests, const std::string& proxy) {
  // Marked before the worker starts, so a quick outcome can't be overwritten by the waiting text.
  for (const RowRequest& request : requests)
    show_outcome(list, request.row, {QString::fromUtf8("检测中…"), QString()});
  QPointer<QTableWidget> shown(&list);
  // One worker per click, the rows in turn; the window never waits for it.
  std::thread([shown, requests = std::move(requests), proxy] {
    core::GenerationOptions generation;
    // The same proxy serves both the request that makes the link and the one that checks it.
    generation.proxy = proxy;
    core::LinkRequestOptions link;
    link.proxy = proxy;
    for (const RowRequest& request : requests) {
      const RowOutcome outcome =
          describe(core::check_service(request.request, core::default_test_address, generation, link));
      // Posted after each row, so results appear one by one. If the list is gone they are dropped,
      // though the worker still goes through the remaining rows.
      post_to_ui_thread([shown, row = request.row, outcome] {
        if (shown) show_outcome(*shown, row, outcome);
      });
    }
  }).detach();
}

}  // namespace

void add_service_check_actions(QTableWidget& list, catalogue::WindowControls& controls, std::string proxy,
                               OwnRequestLookup own) {
  auto* check = new QAction(QString::fromUtf8("检测服务"), &list);
  check->setObjectName(QStringLiteral("检测服务"));
  check->setToolTip(QString::fromUtf8("用所选服务生成测试地址的短链，并核对短链的去向"));
  list.setContextMenuPolicy(Qt::ActionsContextMenu);
  list.addAction(check);
  // The list is the connection's context, so the slot goes when the list does. The controls are
  // held by reference and must live as long as the list.
  QObject::connect(
      check, &QAction::triggered, &list, [&list, &controls, proxy = std::move(proxy), own = std::move(own)] {
        std::vector<RowRequest> requests = selected_requests(list, controls, own);
        if (requests.empty()) return;
        try {
          check_rows(list, std::move(requests), proxy);
        } catch (const std::system_error&) {
          // The requests were moved into check_rows, so the rows are read from the selection again
          // to replace their waiting text.
          for (const RowRequest& request : selected_requests(list, controls, own))
            show_outcome(list, request.row, {QString::fromUtf8("失败"), QString::fromUtf8("无法开始检测")});
        }
      });
}

}  // namespace quorvel::app
