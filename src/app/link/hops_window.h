// "查看去向": a small window listing where a short link leads, hop by hop,
// with a button that opens the final address; nothing opens by itself.
#pragma once

#include <QWidget>
#include <memory>

#include "core/link_hops.h"
#include "text/text.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorvel::app {

class LinkOpener;

class HopsWindow final : public QWidget {
  Q_OBJECT
 public:
  // Starts following `link` (GBK) at once, off the UI thread.
  HopsWindow(const text::Text& link, core::LinkRequestOptions options, std::shared_ptr<LinkOpener> opener,
             QWidget* parent);

  // The hops as they arrived; shown by the window (public for tests).
  void show_hops(const core::LinkHops& hops);

 private:
  void open_final_address();

  std::shared_ptr<LinkOpener> opener_;
  QTableWidget* table_;
  QLabel* end_;
  QPushButton* open_;
  std::string final_address_;  // UTF-8
};

// What the end of a chain means, for the window.
QString describe_hops_end(core::HopsEnd end);

}  // namespace quorvel::app
