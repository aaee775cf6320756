// Shows that a generation is waiting for its reply: a small moving bar beside
// the generate button and a busy cursor over the window. Generations nest (a
// click while a request runs starts another), so it shows until the outermost
// one ends.
#pragma once

#include <QPointer>
#include <QProgressBar>

namespace quorvel::app {

class BusyIndicator final : public QProgressBar {
  Q_OBJECT

 public:
  // Sits at place in area, hidden until a generation begins; the cursor
  // changes over window.
  BusyIndicator(QWidget& window, QWidget& area, QRect place);

  bool busy() const { return depth_ > 0; }

  // Held for the length of one generation.
  class Scope final {
   public:
    explicit Scope(BusyIndicator& indicator);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    QPointer<BusyIndicator> indicator_;  // the window may be gone when the reply arrives
  };

 private:
  void begin();
  void end();

  QPointer<QWidget> window_;
  int depth_ = 0;
};

}  // namespace quorvel::app
