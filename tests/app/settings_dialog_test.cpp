// 设置…: what the dialog saves, what it refuses, and the file's other lines.
#include "app/settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/qt_test_application.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

// Binary mode keeps line endings as they are, so the comparisons are byte for byte. A file that
// cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One dialog and one file go through all the steps in order, so each step starts from what the
// last successful save left.
TEST(SettingsDialog, SavesWhatChangedKeepsTheRestOfTheFileAndRefusesWhatCannotWork) {
  testing::qt_application();
  const testing::TempFolder folder;
  const auto file = folder.path() / "quorvel.conf";
  const std::string original =
      "# my settings\n; the proxy at work\nproxy=127.0.0.1:3128\nparallel=2\n[other]\nx=1\n";
  testing::write_file(file, original);
  const core::SettingsRead read = core::read_settings(file);
  // Holds a value only after the callback has run, so it shows both whether settings were applied
  // and which.
  std::optional<core::Settings> applied;
  SettingsDialog dialog(
      read.settings, {QStringLiteral("is.gd"), QStringLiteral("v.gd")}, file,
      [&](const core::Settings& settings) { applied = settings; }, nullptr);

  // Saving what was read writes nothing new.
  ASSERT_TRUE(dialog.save());
  EXPECT_EQ(read_file(file), original);

  dialog.findChild<QCheckBox*>(QStringLiteral("tray"))->setChecked(true);
  auto* service = dialog.findChild<QComboBox*>(QStringLiteral("default_service"));
  service->setCurrentIndex(service->findData(QStringLiteral("v.gd")));
  dialog.findChild<QKeySequenceEdit*>(QStringLiteral("shortcut"))
      ->setKeySequence(QKeySequence(QStringLiteral("Meta+Shift+L")));
  dialog.findChild<QLineEdit*>(QStringLiteral("proxy"))->setText(QStringLiteral("http://127.0.0.1:8080/"));
  // The box holds no more requests than the file accepts.
  dialog.findChild<QSpinBox*>(QStringLiteral("parallel"))->setValue(17);
  dialog.findChild<QCheckBox*>(QStringLiteral("strip_tracking"))->setChecked(true);
  ASSERT_TRUE(dialog.save());
  // Changed keys are rewritten in place, here proxy and parallel, with 17 cut to 16 by the spin
  // box. New keys go to the end under a [quorvel] heading, because lines added after [other] would
  // belong to that section.
  EXPECT_EQ(read_file(file),
            "# my settings\n; the proxy at work\nproxy=http://127.0.0.1:8080/\nparallel=16\n[other]\nx=1\n"
            "[quorvel]\nstrip_tracking=on\ndefault_service=v.gd\nshortcut=Meta+Shift+L\ntray=on\n");
  ASSERT_TRUE(applied.has_value());
  EXPECT_TRUE(applied->tray);
  EXPECT_EQ(applied->default_service, "v.gd");
  EXPECT_EQ(applied->parallel, 16);
  EXPECT_TRUE(applied->strip_tracking);
  const core::SettingsRead again = core::read_settings(file);
  EXPECT_EQ(again.warnings, read.warnings);  // the [other] section's key, as before
  EXPECT_EQ(again.settings.shortcut, "Meta+Shift+L");
  EXPECT_EQ(again.settings.parallel, 16);
  EXPECT_TRUE(again.settings.strip_tracking);

  const std::string saved = read_file(file);
  for (const auto& [name, text] :
       {std::pair{"proxy", "socks5://127.0.0.1:1"}, std::pair{"catalogue", "file:///etc"}}) {
    SCOPED_TRACE(name);
    // Cleared so that the value from the last successful save is not mistaken for a new call.
    applied.reset();
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    const QString before = edit->text();
    edit->setText(QString::fromLatin1(text));
    EXPECT_FALSE(dialog.save());
    EXPECT_FALSE(applied.has_value());
    EXPECT_EQ(read_file(file), saved);
    // The dialog is never shown, so isVisible() would be false for the label in either case;
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("problem"))->isHidden());
    // The accepted text goes back, so the next round and the final save are judged by their own
    // field alone.
    edit->setText(before);
  }
  // No shortcut at all is a choice of its own, written as an empty value.
  dialog.findChild<QKeySequenceEdit*>(QStringLiteral("shortcut"))->clear();
  ASSERT_TRUE(dialog.save());
  EXPECT_EQ(core::read_settings(file).settings.shortcut, "");
}

}  // namespace
}  // namespace quorvel::app
