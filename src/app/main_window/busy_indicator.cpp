/*
 * Counts nested generations in depth_ and touches the bar and the cursor only when the count
 * leaves zero or returns to it.
 */
#include "app/main_window/busy_indicator.h"

#include "app/window_look.h"

namespace quorvel::app {

BusyIndicator::BusyIndicator(QWidget& window, QWidget& area, QRect place)
    : QProgressBar(&area), window_(&window) {
  setObjectName(QStringLiteral("busy_indicator"));
  setGeometry(place);
  setRange(0, 0);  // no known end: the bar moves to and fro
  setTextVisible(false);
  setFocusPolicy(Qt::NoFocus);
  setToolTip(QString::fromUtf8("正在等待短链服务的回复"));
  name_for_screen_readers(*this, "正在生成短链", "正在等待短链服务的回复");
  hide();
}

void BusyIndicator::begin() {
  if (depth_++ > 0) return;
  show();
  if (window_) window_->setCursor(Qt::BusyCursor);
}

void BusyIndicator::end() {
  // With two scopes open, the first end() takes depth_ from 2 to 1 and returns; the second reaches
  // 0 and hides the bar.
  if (depth_ == 0 || --depth_ > 0) return;
  hide();
  if (window_) window_->unsetCursor();
}

BusyIndicator::Scope::Scope(BusyIndicator& indicator) : indicator_(&indicator) { indicator.begin(); }

BusyIndicator::Scope::~Scope() {
  if (indicator_) indicator_->end();
}

}  // namespace quorvel::app
