// A shortening asked for outside the window (over D-Bus, from the clipboard):
// the same generation, check and history as the generate button, through a
// row of the window's list, while the window itself stays as it is.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace quorvel::app {

class MainWindow;

struct OutsideOutcome {
  QString link;         // the short link; "" when there is none
  QString verdict;      // the check's outcome as the history keeps it; "" when not checked
  QString check_words;  // what the check found, as the window's tooltip says it
  QString error;        // why there is no link, as the window says it; "" with a link
};

class OutsideShortening final : public QObject {
  Q_OBJECT

 public:
  // default_service: the service of an empty `service`, by its name in the
  // list; nothing: the row selected in the window, else the first row.
  OutsideShortening(MainWindow& window, std::optional<std::string> default_service, bool link_check,
                    QObject* parent);

  // `address` is shortened off the window's thread; `then` runs on this
  // object's thread. The catalogue is waited for when it is still loading.
  void shorten(const QString& address, const QString& service,
               std::function<void(const OutsideOutcome&)> then);

  void set_default_service(std::optional<std::string> name) { default_service_ = std::move(name); }
  void set_link_check(bool on) { link_check_ = on; }

 private:
  void shorten_when_listed(const QString& address, const QString& service,
                           std::function<void(const OutsideOutcome&)> then, int waits_left);
  // The row of the list the shortening goes through, or why there is none.
  std::optional<int> chosen_row(const QString& service, QString& error) const;

  QPointer<MainWindow> window_;
  std::optional<std::string> default_service_;
  bool link_check_;
};

}  // namespace quorvel::app
