// The main window: long address, result box, generate button, the list of
// interfaces that the catalogue loader fills, and the tip menu.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/short_link_opening.h"
#include "catalogue/catalogue_loader.h"
#include "core/link_answer.h"
#include "core/own_request.h"
#include "history/history_store.h"

namespace quorvel::app {

class BatchWindow;
class HistoryRecorder;
class HistoryWindow;
class QtWindowControls;
class ResultBoxActions;
class OwnServiceList;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // The catalogue is read from catalogue_base only, with no fallback and no
  // proxy; a double-clicked link goes to link_opener, the desktop's browser
  // when none is given.
  explicit MainWindow(std::string_view catalogue_base, std::shared_ptr<LinkOpener> link_opener = nullptr);
  // The catalogue comes from the first of the sources that gives one, and
  // every request of the window goes through their proxy.
  explicit MainWindow(catalogue::CatalogueSources sources, std::shared_ptr<LinkOpener> link_opener = nullptr);
  ~MainWindow() override;

  catalogue::WindowControls& controls();
  // True once the catalogue loader has returned.
  bool catalogue_finished() const { return *catalogue_finished_; }
  // Copy every new short link to the clipboard as it arrives (off by default).
  void set_copy_on_success(bool on);
  // Keep each generation that gives a short link in this history, and offer
  // the history window (Ctrl+H). Without one, nothing is kept.
  void set_history(std::shared_ptr<history::Store> store);
  // The history window, once opened; null before and after.
  HistoryWindow* history_window() const;
  // Opens the history window, or brings the open one forward.
  void show_history_window();
  // Check each new short link against its long address, off the UI thread,
  // through the window's proxy (off by default).
  void set_link_check(bool on);
  // How the batch window sends: requests open at once (1 to 16) and whether
  // tracking parameters leave each address first.
  void set_batch_settings(int parallel, bool strip_tracking);
  // Opens the batch window (批量生成…, Ctrl+B) with the selected service, or brings the open one forward.
  void show_batch_window();
  // The batch window, once opened; null before and after.
  BatchWindow* batch_window() const;

  // What a shortening asked for outside the window goes through, as a click would.
  const std::string& proxy() const { return proxy_; }
  std::optional<core::OwnRequestParts> own_request_parts(int row) const;
  QPointer<HistoryRecorder> history_recorder() const { return history_; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_controls(QWidget& area);
  void build_menu();
  using CatalogueLoad = std::function<void(catalogue::WindowControls&)>;
  // own_folder: where the user's own services lie; empty for none.
  MainWindow(CatalogueLoad load, std::string proxy, std::shared_ptr<LinkOpener> link_opener,
             std::filesystem::path own_folder = {});
  void on_main_window_created(CatalogueLoad load);
  core::LinkRequestOptions link_requests() const;
  // A window listing the hops of `link`, parented to this one.
  void show_hops(const QString& link);

  std::shared_ptr<QtWindowControls> controls_;
  std::shared_ptr<LinkOpener> link_opener_;
  std::shared_ptr<std::atomic<bool>> catalogue_finished_ = std::make_shared<std::atomic<bool>>(false);
  std::string proxy_;  // host:port, "" for none
  QWidget* result_box_ = nullptr;
  QPointer<ResultBoxActions> result_box_actions_;
  QPointer<HistoryRecorder> history_;
  QPointer<HistoryWindow> history_window_;
  QAction* history_action_ = nullptr;
  QAction* batch_action_ = nullptr;
  QPointer<BatchWindow> batch_window_;
  int batch_parallel_ = 4;
  bool strip_tracking_ = false;
  bool link_check_ = false;
  std::filesystem::path own_folder_;
  QPointer<OwnServiceList> own_services_;
};

}  // namespace quorvel::app
