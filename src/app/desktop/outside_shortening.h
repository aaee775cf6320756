// A shortening asked for outside the window (over D-Bus, from the clipboard):
// the same generation, check and history as the generate button, through a
// row of the window's list, while the window itself stays as it is. A text's
// links go as one batch, as the batch window sends them. Addresses take turns
// on as many threads as a batch has requests open, texts one at a time; what
// comes beyond a bounded queue is turned away at once.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/link_batch.h"

class QThreadPool;

namespace quorvel::app {

class MainWindow;

struct OutsideOutcome {
  QString link;         // the short link; "" when there is none
  QString verdict;      // the check's outcome as the history keeps it; "" when not checked
  QString check_words;  // what the check found, as the window's tooltip says it
  QString error;        // why there is no link, as the window says it; "" with a link
};

struct OutsideTextOutcome {
  QString text;  // the text with each link made replaced; as given when none was
  std::size_t made = 0;
  std::size_t failed = 0;
  QString first_failure;  // why the first link not made was not; "" when all were made
  QString error;          // why nothing was sent; "" when the links were sent
  QStringList links;      // the short links made, in the text's order
};

// Whether a shortening was taken; when it was not, its `then` never runs.
enum class Admission {
  taken,
  busy,     // as many as the queue holds are open or waiting already
  closing,  // the program is ending
};

class OutsideShortening final : public QObject {
  Q_OBJECT

 public:
  // Shortenings taken beyond those open at once; more are turned away.
  static constexpr int most_waiting = 64;

  // default_service: the service of an empty `service`, by its name in the
  // list; nothing: the row selected in the window, else the first row.
  OutsideShortening(MainWindow& window, std::optional<std::string> default_service, bool link_check,
                    QObject* parent);

  // `address` is shortened off the window's thread; `then` runs on this
  // object's thread. The catalogue is waited for when it is still loading.
  Admission shorten(const QString& address, const QString& service,
                    std::function<void(const OutsideOutcome&)> then);

  // Every http and https link of `text` through the default service, several
  // at a time; `then` runs on this object's thread once the last has ended.
  Admission shorten_links_in(const QString& text, std::function<void(const OutsideTextOutcome&)> then);

  // Takes nothing more and sends no new request of a text; `then` runs once
  // every shortening taken has been answered, at once when none is open.
  void finish_open(std::function<void()> then);
  bool closing() const { return closing_; }
  // Shortenings taken and not answered yet.
  int open() const { return open_; }

  void set_default_service(std::optional<std::string> name) { default_service_ = std::move(name); }
  void set_link_check(bool on) { link_check_ = on; }
  // How a text's links are sent: requests open at once (1 to 16), and
  // whether each address goes without its tracking parameters.
  void set_batch_settings(int parallel, bool strip_tracking);

 private:
  using Go = std::function<void(int row)>;
  using Fail = std::function<void(const QString& error)>;
  // Runs `go` with the row of `service` once the catalogue is in, else `fail` with why there is none.
  void when_listed(const QString& service, Go go, Fail fail, int waits_left);
  void send(const QString& address, int row, std::function<void(const OutsideOutcome&)> then);
  void send_text(const QString& text, int row, std::function<void(const OutsideTextOutcome&)> then);
  // The row of the list the shortening goes through, or why there is none.
  std::optional<int> chosen_row(const QString& service, QString& error) const;
  Admission admit();
  void answered();

  QPointer<MainWindow> window_;
  std::optional<std::string> default_service_;
  bool link_check_;
  int parallel_ = core::default_parallel_requests;
  bool strip_tracking_ = false;
  int open_ = 0;
  bool closing_ = false;
  std::function<void()> all_answered_;
  std::shared_ptr<std::atomic<bool>> stop_texts_ = std::make_shared<std::atomic<bool>>(false);
  QThreadPool* address_threads_;  // `parallel_` threads
  QThreadPool* text_threads_;     // one: a text's batch has `parallel_` requests open of its own
};

}  // namespace quorvel::app
