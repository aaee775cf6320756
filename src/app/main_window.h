// The main window: long address, result box, generate button, the list of
// interfaces that the catalogue loader fills, and the tip menu.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "app/short_link_opening.h"
#include "catalogue/catalogue_loader.h"

namespace quorvel::app {

class QtWindowControls;
class ResultBoxActions;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // catalogue_base is where the catalogue is read from; only tests pass another.
  explicit MainWindow(std::string_view catalogue_base = catalogue::catalogue_base_address,
                      std::shared_ptr<LinkOpener> link_opener = nullptr);
  ~MainWindow() override;

  catalogue::WindowControls& controls();
  // True once the catalogue loader has returned.
  bool catalogue_finished() const { return *catalogue_finished_; }
  // Copy every new short link to the clipboard as it arrives (off by default).
  void set_copy_on_success(bool on);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_controls(QWidget& area);
  void build_menu();
  void on_main_window_created(std::string catalogue_base);

  std::shared_ptr<QtWindowControls> controls_;
  std::shared_ptr<LinkOpener> link_opener_;
  std::shared_ptr<std::atomic<bool>> catalogue_finished_ = std::make_shared<std::atomic<bool>>(false);
  QWidget* result_box_ = nullptr;
  QPointer<ResultBoxActions> result_box_actions_;
};

}  // namespace quorvel::app
