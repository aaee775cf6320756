// The user's own services as rows of the interface list, after the
// catalogue's, numbered on; a damaged document as a row with its number, its
// file name and a tooltip saying what is wrong. Lives on the user-interface thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <map>
#include <optional>

#include "catalogue/own_service_folder.h"
#include "catalogue/window_controls.h"
#include "core/own_request.h"

class QLabel;
class QTableWidget;

namespace quorvel::app {

class OwnServiceList final : public QObject {
  Q_OBJECT

 public:
  // controls carries each row's request charset, as for the catalogue's rows.
  OwnServiceList(QTableWidget& list, QLabel& count_label, catalogue::WindowControls& controls,
                 std::filesystem::path folder, QObject* parent);

  // Called once the catalogue has loaded, from whichever source; later calls
  // show the folder afresh.
  void show_rows();
  bool shown() const { return shown_; }
  const std::filesystem::path& folder() const { return folder_; }

  // The own service of a row; nothing for a catalogue row.
  const catalogue::OwnServiceEntry* entry_at(int row) const;
  // What a generation through the row adds to its request; nothing for a catalogue row.
  std::optional<core::OwnRequestParts> request_parts(int row) const;
  std::vector<catalogue::OwnServiceEntry> entries() const;

 private:
  void append_row(const catalogue::OwnServiceEntry& entry);
  void describe_count(int own_rows);

  QPointer<QTableWidget> list_;
  QPointer<QLabel> count_label_;
  catalogue::WindowControls& controls_;
  std::filesystem::path folder_;
  std::map<int, catalogue::OwnServiceEntry> rows_;  // by row position
  int first_row_ = 0;
  bool shown_ = false;
  QString count_tooltip_;  // the label's tooltip before own services were counted on it
};

// From the catalogue loader's thread once it is done: shows the own rows on
// the user-interface thread and returns when they are there. Nothing when
// the list is gone.
void show_own_rows_after_load(QPointer<OwnServiceList> services);

}  // namespace quorvel::app
