// 设置…: every key of quorvel.conf in one dialog, checked before anything is
// written, saved into the file with its other lines and comments kept.
#pragma once

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <functional>

#include "core/settings.h"

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace quorvel::app {

class SettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  using Applied = std::function<void(const core::Settings&)>;
  // service_names: the list's services, for the default service.
  // applied runs with the new settings once they are written.
  SettingsDialog(const core::Settings& current, const QStringList& service_names, std::filesystem::path file,
                 Applied applied, QWidget* parent);

  // Checks and writes; false, with the reason shown in the dialog, when either fails.
  bool save();
  // Why the shortcut does not work now (another program holds it); "" for nothing to tell.
  void set_shortcut_note(const QString& note);

 private:
  core::Settings entered() const;
  QString check(const core::Settings& settings) const;

  core::Settings current_;
  std::filesystem::path file_;
  Applied applied_;
  QLineEdit* catalogue_;
  QLineEdit* proxy_;
  QCheckBox* copy_on_success_;
  QCheckBox* verify_;
  QCheckBox* history_;
  QComboBox* default_service_;
  QSpinBox* parallel_;
  QCheckBox* strip_tracking_;
  QKeySequenceEdit* shortcut_;
  QCheckBox* tray_;
  QCheckBox* autostart_;
  QLabel* shortcut_note_;
  QLabel* problem_;
};

}  // namespace quorvel::app
