/*
 * Builds the fixed-size main window and connects its button, menus and result box to the code that
 * generates, records, checks and opens short links. The constructor builds the menus, then the
 * controls, and last starts a detached worker that fills the service list through controls_. A
 * click hands the current proxy, history and row lookup to run_generation. The history and batch
 * windows are made on demand and held by QPointer, so a null pointer means that the next request
 * creates a new one.
 */
#include "app/main_window/main_window.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <system_error>
#include <thread>

#include "app/batch/batch_services.h"
#include "app/batch/batch_window.h"
#include "app/desktop_link_opener.h"
#include "app/history/history_recorder.h"
#include "app/history/history_window.h"
#include "app/link/hops_window.h"
#include "app/link/service_check_actions.h"
#include "app/main_window/busy_indicator.h"
#include "app/main_window/custom_name_action.h"
#include "app/main_window/generation_run.h"
#include "app/main_window/qt_window_controls.h"
#include "app/main_window/report_list_view.h"
#include "app/main_window/result_box_actions.h"
#include "app/qt_text.h"
#include "app/services/own_service_actions.h"
#include "app/services/own_service_list.h"
#include "app/tip/tip_window.h"
#include "app/window_look.h"
#include "app/window_resources.h"
#include "catalogue/interface_columns.h"
#include "catalogue/own_service_folder.h"
#include "core/data_paths.h"

namespace quorvel::app {
namespace {

// The client area below the menu bar; the controls were placed for it.
constexpr QSize client_area(648, 280);

// The hint gives a thin dialog border on Windows only; the size itself is held by the layout
// constraint set in the constructor.
constexpr Qt::WindowFlags fixed_frame = captioned_frame | Qt::MSWindowsFixedSizeDialogHint;

// An array entry left out would be zero-initialised, and its width of 0 would hide that column.
struct Column {
  const char* title;
  int width;  // 0: holds data the user does not see
};
// In the order of catalogue::interface_column.
constexpr std::array<Column, catalogue::interface_column::count> interface_columns{{
    {"序号", 55},
    {"短网址", 80},
    {"类型", 50},
    {"作者", 75},
    {"版本", 58},
    {"数据", 0},
    {"接口地址", 0},
    {"", 50},
}};

// Creates the empty service table. Its columns come from interface_columns, so a column's index
// here is the index that other code uses to read a cell.
QTableWidget* add_interface_list(QWidget& area) {
  auto* list = place(new ReportListView(0, static_cast<int>(interface_columns.size()), &area), "超级列表框1",
                     QRect(274, 2, 368, 192));
  QStringList titles;
  for (const Column& column : interface_columns) titles << QString::fromUtf8(column.title);
  list->setHorizontalHeaderLabels(titles);
  for (int i = 0; i < list->columnCount(); ++i) {
    if (interface_columns[i].width == 0) {
      list->setColumnHidden(i, true);
    } else {
      // The visible widths, 55 + 80 + 50 + 75 + 58 + 50, add up to 368, the full width of the
      // list.
      list->setColumnWidth(i, interface_columns[i].width);
    }
  }
  list->verticalHeader()->hide();
  // Row height follows the font: a font 14 pixels high gives rows of 20.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list->horizontalHeader()->setHighlightSections(false);
  list->horizontalHeader()->setStretchLastSection(false);
  list->setShowGrid(true);
  list->setWordWrap(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected for the service check, while a generation uses the single row
  // that selected_row reports.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Services are looked up by row number, as in own_request_parts(row), so the rows have to stay
  // in the order in which they were added.
  list->setSortingEnabled(false);
  list->setTabKeyNavigation(false);  // Tab leaves the list instead of walking its cells

  // The selection stays as visible while the list does not have the focus.
  QPalette palette = list->palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  list->setPalette(palette);
  return list;
}

}  // namespace

// The address is copied into a std::string because the load runs on another thread, after the
// caller's string_view may have expired. No own-services folder is passed, so this window has no
// own services.
MainWindow::MainWindow(std::string_view catalogue_base, std::shared_ptr<LinkOpener> link_opener)
    : MainWindow([base = std::string(catalogue_base)](
                     catalogue::WindowControls& controls) { catalogue::load_catalogue(controls, base); },
                 "", std::move(link_opener)) {}

// The lambda takes its own copy of the sources for the worker thread, and their proxy is also kept
// for the window's later requests.
MainWindow::MainWindow(catalogue::CatalogueSources sources, std::shared_ptr<LinkOpener> link_opener)
    : MainWindow(
          [sources](catalogue::WindowControls& controls) {
            catalogue::load_catalogue_from_sources(controls, sources);
          },
          sources.proxy, std::move(link_opener), core::own_services_path()) {}

// Both public constructors end here; they differ in the load function, the proxy and the
// own-services folder.
MainWindow::MainWindow(CatalogueLoad load, std::string proxy, std::shared_ptr<LinkOpener> link_opener,
                       std::filesystem::path own_folder)
    : QMainWindow(nullptr, fixed_frame),
      controls_(std::make_shared<QtWindowControls>(this)),
      link_opener_(link_opener ? std::move(link_opener) : std::make_shared<DesktopLinkOpener>()),
      proxy_(std::move(proxy)),
      own_folder_(std::move(own_folder)) {
  register_window_resources();
  setWindowTitle(QStringLiteral("Quorvel v1.0 By:ZR407"));
  setWindowIcon(window_icon());
  // Set before any control exists: the children inherit it, and the service list computes its row
  // height from it.
  setFont(interface_font());

  // Has to come before build_controls, which adds batch_action_ to the generate button.
  build_menu();
  auto* area = new QWidget(this);
  area->setFixedSize(client_area);
  setCentralWidget(area);
  build_controls(*area);
  // Ties the window to its layout's size hint, that is, the fixed client area plus the menu bar,
  // so the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  close_on_escape(*this);

  adjustSize();
  centre_on_screen(*this);
  // Comes last because the worker writes into controls that must already exist, and because it
  // takes a copy of own_services_, which build_controls sets.
  on_main_window_created(std::move(load));
}

MainWindow::~MainWindow() = default;

catalogue::WindowControls& MainWindow::controls() { return *controls_; }

void MainWindow::set_copy_on_success(bool on) { result_box_actions_->set_copy_on_success(on); }

// The flag is kept as well as passed on, because show_batch_window reads it when it creates its
// window. An empty optional turns the check off.
void MainWindow::set_link_check(bool on) {
  link_check_ = on;
  result_box_actions_->set_link_check(on ? std::optional(link_requests()) : std::nullopt);
}

void MainWindow::show_hops(const QString& link) {
  (new HopsWindow(to_gbk(link), link_requests(), link_opener_, this))->show();
}

std::optional<core::OwnRequestParts> MainWindow::own_request_parts(int row) const {
  return own_services_ ? own_services_->request_parts(row) : std::nullopt;
}

// Built afresh for each use, with only the proxy set. Link checks, the hops window and the batch
// window all get their options here.
core::LinkRequestOptions MainWindow::link_requests() const {
  core::LinkRequestOptions options;
  options.proxy = text::Text(proxy_);
  return options;
}

void MainWindow::build_menu() {
  name_for_screen_readers(*menuBar(), "菜单栏");
  QMenu* menu = menuBar()->addMenu(QString::fromUtf8("赞 赏 码"));
  name_for_screen_readers(*menu, "赞 赏 码");
  menu->addAction(QString::fromUtf8("打赏不犹豫"), this, [] { show_tip_window(); });
  QMenu* history_menu = menuBar()->addMenu(QString::fromUtf8("历史记录"));
  name_for_screen_readers(*history_menu, "历史记录");
  history_action_ =
      history_menu->addAction(QString::fromUtf8("查看历史…"), this, [this] { show_history_window(); });
  history_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  history_action_->setEnabled(false);  // until there is a history
  QMenu* batch_menu = menuBar()->addMenu(QString::fromUtf8("批量"));
  name_for_screen_readers(*batch_menu, "批量");
  batch_action_ =
      batch_menu->addAction(QString::fromUtf8("批量生成…"), this, [this] { show_batch_window(); });
  batch_action_->setObjectName(QStringLiteral("批量生成"));
  batch_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
}

// Only stores the values. They are read when the batch window is created, so one that is already
// open keeps its earlier options.
void MainWindow::set_batch_settings(int parallel, bool strip_tracking) {
  batch_parallel_ = parallel;
  strip_tracking_ = strip_tracking;
}

BatchWindow* MainWindow::batch_window() const { return batch_window_; }

// The options and the selected row are taken once, when the window is created. A second call while
// it exists only brings it forward, so a row picked in the meantime is not passed on.
void MainWindow::show_batch_window() {
  if (!batch_window_) {
    core::BatchOptions options;
    options.generation.proxy = text::Text(proxy_);
    options.verify = link_check_;
    options.link_requests = link_requests();
    options.parallel = batch_parallel_;
    options.strip_tracking = strip_tracking_;
    const auto own = [this](int row) {
      return own_services_ ? own_services_->request_parts(row) : std::nullopt;
    };
    batch_window_ =
        new BatchWindow(list_services(*controls_, own),
                        controls_->selected_row(catalogue::control::interface_list), options, history_, this);
  }
  batch_window_->show();
  batch_window_->raise();
  batch_window_->activateWindow();
}

void MainWindow::set_history(std::shared_ptr<history::Store> store) {
  // Deleting null is harmless on the first call. A generation still waiting holds a QPointer to
  // the old recorder, which turns null, so its link is not recorded.
  delete history_;
  history_ = new HistoryRecorder(std::move(store), this);
  history_action_->setEnabled(true);
}

HistoryWindow* MainWindow::history_window() const { return history_window_; }

void MainWindow::show_history_window() {
  // The menu action is disabled without a history, but this method is public and can be called
  // directly.
  if (!history_) return;
  if (!history_window_) {
    history_window_ = new HistoryWindow(*history_, link_opener_, this);
    // Made once for each new window, inside the creation branch, so one request does not open
    // several hops windows.
    connect(history_window_, &HistoryWindow::hops_requested, this, &MainWindow::show_hops);
  }
  history_window_->show();
  history_window_->raise();
  history_window_->activateWindow();
}

// Creates and places the controls, then connects them. The names given to place() and add_label()
// identify the controls to code outside this class, so changing one can break a lookup.
void MainWindow::build_controls(QWidget& area) {
  add_label(area, "透明标签2", QRect(14, 6, 80, 32), QString::fromUtf8("长长长链："));
  auto* long_address =
      place(new QLineEdit(QStringLiteral("http://www.baidu.com"), &area), "编辑框1", QRect(11, 35, 245, 62));
  name_for_screen_readers(*long_address, "长网址", "要缩短的网址");
  add_label(area, "透明标签1", QRect(14, 100, 80, 32), QString::fromUtf8("短短短链："));

  auto* short_link = place(new QLineEdit(&area), "编辑框2", QRect(11, 128, 245, 62));
  short_link->setReadOnly(true);
  short_link->setFocusPolicy(Qt::ClickFocus);  // selectable and copyable, but no Tab stop
  // Double clicks on the box are handled in eventFilter, which recognises it by comparing with
  // result_box_.
  short_link->installEventFilter(this);
  name_for_screen_readers(*short_link, "短链", "生成的短链，只读；双击在浏览器中打开");
  result_box_ = short_link;
  // Left of the button, where nothing else sits.
  auto* outcome_mark = place(new QLabel(&area), "outcome_mark", QRect(11, 201, 47, 39));
  name_for_screen_readers(*outcome_mark, "生成失败");
  result_box_actions_ = new ResultBoxActions(*short_link, *this, *outcome_mark);
  connect(result_box_actions_, &ResultBoxActions::hops_requested, this, &MainWindow::show_hops);

  auto* generate =
      place(new QPushButton(QString::fromUtf8("生成短链"), &area), "按钮_生成", QRect(64, 201, 136, 39));
  name_for_screen_readers(*generate, "生成短链",
                          "用选中的短链服务缩短长网址；结果在短链框中，Ctrl+Shift+L 转到短链框");
  auto* busy = new BusyIndicator(*this, area, QRect(206, 215, 44, 12));
  // Created before own_services_ is set further down. That works because own_request_parts reads
  // the member at each call and gives nullopt while it is null.
  const auto own_lookup = [this](int row) { return own_request_parts(row); };
  connect(generate, &QPushButton::clicked, this, [this, busy, own_lookup] {
    run_generation(*controls_, *busy, result_box_actions_, proxy_, history_, own_lookup);
  });
  add_custom_name_action(*generate, [this, busy, own_lookup](const QString& name) {
    run_generation(*controls_, *busy, result_box_actions_, proxy_, history_, own_lookup, name.toStdString());
  });

  // The same QAction as in the menu bar, so its text, shortcut and enabled state are shared. It
  // appears on a right click because add_custom_name_action has set the button's context menu
  // policy.
  generate->addAction(batch_action_);

  QTableWidget* list = add_interface_list(area);
  name_for_screen_readers(*list, "短链服务", "每行一个短链服务；选中一行，再按“生成短链”");
  add_service_check_actions(*list, *controls_, proxy_, own_lookup);
  // Named by its purpose while empty; the loader's writes name it by their whole text.
  QLabel* count = add_label(area, "标签_接口数量", QRect(271, 196, 369, 31), QString());
  name_for_screen_readers(*count, "服务数量", "已载入的短链服务数量");
  // Without a folder own_services_ stays null, and each row is then treated as having no request
  // parts of its own.
  if (!own_folder_.empty()) {
    own_services_ = new OwnServiceList(*list, *count, *controls_, own_folder_, this);
    add_own_service_actions(*list, *own_services_, *this);
  }
  add_label(area, "标签3", QRect(102, 248, 466, 24),
            QString::fromUtf8("仅用于学习和交流，切勿违法使用，后果自行承担，严谨倒卖，永久免费 by:ZR407"));

  // Tab goes from the long address to the button and then to the list; the result box is left out
  // because it takes focus by click only.
  setTabOrder(long_address, generate);
  setTabOrder(generate, list);
  long_address->setFocus();
}

void MainWindow::on_main_window_created(CatalogueLoad load) {
  controls_->write_text(catalogue::control::window, "Quorvel v1.0 LumoBy:ZR407");
  try {
    // The thread is detached and shares ownership of the controls object and the flag, so both
    // stay alive even if the window is destroyed during the load. The flag is set last, after the
    // load and the call for the user's own rows have returned.
    std::thread([controls = controls_, finished = catalogue_finished_, load = std::move(load),
                 own = own_services_] {
      load(*controls);
      show_own_rows_after_load(own);
      *finished = true;
    }).detach();
  } catch (const std::system_error&) {
    // Without the worker the list stays empty and the rest of the window works.
  }
}

// The base class handles the event before closed() goes out, so listeners run while the window
// object still exists.
void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  emit closed();
}

// The event goes on to the base class even after the link is opened, so a double click keeps its
// usual effect of selecting text in the box.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == result_box_ && event->type() == QEvent::MouseButtonDblClick)
    open_short_link(*controls_, *link_opener_);
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvel::app
