// The dialog that adds or edits a service of the user's own: every member of
// its document, and its key in a password field (left empty, the stored key
// stays). What is wrong is said next to its field before anything is saved.
#pragma once

#include <QDialog>
#include <filesystem>
#include <map>
#include <optional>

#include "catalogue/own_service_folder.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvel::app {

class OwnServiceDialog final : public QDialog {
  Q_OBJECT

 public:
  // editing: the service to change; nullptr adds a new one.
  OwnServiceDialog(std::filesystem::path folder, const catalogue::OwnServiceEntry* editing, QWidget* parent);

  // Checks and saves; stays open with the reasons beside the fields when it cannot.
  void accept() override;

 private:
  // A labelled row with the field over its problem line; returns the problem line.
  QLabel* add_field(const char* caption, QWidget* field, const char* name);
  void fill(const catalogue::OwnService& service);
  catalogue::OwnService service() const;
  void show_problem(catalogue::OwnServiceField field, const QString& text);
  void clear_problems();

  std::filesystem::path folder_;
  std::optional<catalogue::OwnServiceEntry> editing_;
  QLineEdit* name_;
  QComboBox* method_;
  QLineEdit* api_path_;
  QLineEdit* data_;
  QPlainTextEdit* headers_;
  QComboBox* encoding_;
  QLineEdit* reply_key_;
  QLineEdit* alias_;
  QLineEdit* key_;
  QLabel* key_problem_ = nullptr;
  std::map<catalogue::OwnServiceField, QLabel*> problems_;
  QFormLayout* form_;
};

}  // namespace quorvel::app
