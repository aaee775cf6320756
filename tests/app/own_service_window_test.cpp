// The user's own services in the main window: appended after the catalogue's
// rows with the count label's text unchanged, a damaged document as a row
// that says what is wrong, and the dialog refusing what cannot be saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/services/own_service_dialog.h"
#include "catalogue/interface_columns.h"
#include "catalogue/own_service_folder.h"
#include "support/loopback_catalogue.h"
#include "support/temp_folder.h"

namespace quorvel::app {
namespace {

namespace column = catalogue::interface_column;
namespace fs = std::filesystem;

// A service with every field filled in, so that it can be saved as it is; tests vary the name
// only.
catalogue::OwnService own_service(std::string name) {
  catalogue::OwnService service;
  service.name = std::move(name);
  service.author = "我";
  service.version = "1";
  service.method = "POST";
  service.api_path = "http://127.0.0.1:9/api";
  service.data_template = "url=$Url$";
  return service;
}

// Each test gets a fresh configuration folder and a loopback catalogue of two interfaces. The
// window is told only where the catalogue is, so it has to find the user's services through the
// environment variable, which must be set before the window is made.
class OwnServiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::qt_application();
    // Never the user's own folder.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // Derived from the same folder the environment variable names, so files written here are the
  // ones the window reads.
  fs::path folder() const { return catalogue::own_services_folder(config.path()); }

  QTableWidget* list(MainWindow& window) const {
    return window.findChild<QTableWidget*>(QString::fromUtf8("超级列表框1"));
  }

  quorvel::testing::TempFolder config;
  quorvel::testing::LoopbackCatalogue catalogue{
      {{"Catalogue One", "GET", "$Url$", "http://127.0.0.1:9/?u=", ""},
       {"Catalogue Two", "GET", "$Url$", "http://127.0.0.1:9/?u=", ""}}};
};

TEST_F(OwnServiceWindow, RowsFollowTheCatalogueNumberedOn) {
  ASSERT_TRUE(catalogue::save_own_service(folder(), own_service("Kutt 自建")).done);
  ASSERT_TRUE(catalogue::save_own_service(folder(), own_service("Shlink")).done);
  // An object nested inside API makes the document unusable; the row for it is checked below by
  // its file name and its tooltip.
  quorvel::testing::write_file(folder() / "z-broken.json", R"({"Name":"x","API":{"API":{}}})");

  catalogue::CatalogueSources sources;
  sources.chosen = {catalogue::CatalogueLocation::Kind::remote, catalogue.base_address()};
  MainWindow window(sources);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogue_finished(); }));

  QTableWidget* rows = list(window);
  // Two catalogue rows, two saved services and the damaged document, which takes a row of its own.
  ASSERT_EQ(rows->rowCount(), 5);
  EXPECT_EQ(rows->item(1, column::name)->text(), "Catalogue Two");
  // Numbers start at 1 and run on across both sources: row index 2 shows 3, the first after the
  // catalogue's two.
  EXPECT_EQ(rows->item(2, column::number)->text(), "3");
  EXPECT_EQ(rows->item(2, column::name)->text(), QString::fromUtf8("Kutt 自建"));
  EXPECT_EQ(rows->item(2, column::author)->text(), QString::fromUtf8("我"));
  EXPECT_EQ(rows->item(3, column::name)->text(), "Shlink");
  EXPECT_EQ(rows->item(4, column::number)->text(), "5");
  EXPECT_EQ(rows->item(4, column::name)->text(), "z-broken.json");
  EXPECT_TRUE(rows->item(4, column::name)->toolTip().contains("not flat"))
      << rows->item(4, 1)->toolTip().toStdString();

  auto* count = window.findChild<QLabel*>(QString::fromUtf8("标签_接口数量"));
  // The label counts the catalogue's two rows only; the tooltip adds the three others, the damaged
  // one among them.
  EXPECT_EQ(count->text(), QString::fromUtf8("ZR407已为您添加2个接口"));
  EXPECT_TRUE(count->toolTip().contains(QString::fromUtf8("另添加了3个自建接口")))
      << count->toolTip().toStdString();

  const QStringList actions = [&] {
    QStringList texts;
    for (const QAction* action : rows->actions()) texts << action->text();
    return texts;
  }();
  EXPECT_TRUE(actions.contains(QString::fromUtf8("添加服务…")));
}

TEST_F(OwnServiceWindow, WithoutOwnServicesNothingChanges) {
  catalogue::CatalogueSources sources;
  sources.chosen = {catalogue::CatalogueLocation::Kind::remote, catalogue.base_address()};
  MainWindow window(sources);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.catalogue_finished(); }));
  EXPECT_EQ(list(window)->rowCount(), 2);
  // Nothing was saved in this test's folder, so the tooltip must stay empty instead of reporting
  // zero services.
  EXPECT_EQ(window.findChild<QLabel*>(QString::fromUtf8("标签_接口数量"))->toolTip(), QString());
}

TEST_F(OwnServiceWindow, TheDialogSaysWhatIsWrongBesideTheFieldAndSavesNothing) {
  ASSERT_TRUE(catalogue::save_own_service(folder(), own_service("Taken")).done);
  OwnServiceDialog dialog(folder(), nullptr, nullptr);
  // Finds an edit box by its object name, which is the field's Chinese caption.
  const auto field = [&](const char* name) { return dialog.findChild<QLineEdit*>(QString::fromUtf8(name)); };
  // Problem labels are told apart by accessible name: the field's name followed by 的问题. The result
  // is null when none matches, and the checks below use it directly, so that naming has to be
  // kept.
  const auto problem = [&](const char* name) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->accessibleName() == QString::fromUtf8(name) + QString::fromUtf8("的问题")) return label;
    return static_cast<QLabel*>(nullptr);
  };

  // Differs from the saved "Taken" only in case and must still count as the same name. The other
  // two fields are valid, so the name alone stops the save.
  field("服务名称")->setText("taken");
  field("接口地址")->setText("http://127.0.0.1:9/api");
  field("数据模板")->setText("url=$Url$");
  // Called directly, without exec, so a refusal simply returns and the test can correct the fields
  // and try again.
  dialog.accept();
  EXPECT_FALSE(problem("服务名称")->isHidden());
  EXPECT_TRUE(problem("服务名称")->text().contains("already exists"));

  field("服务名称")->setText("New");
  // The name is now free but the address is not http or https, so the complaint has to move from
  // one field to the other.
  field("接口地址")->setText("ftp://127.0.0.1/");
  dialog.accept();
  EXPECT_TRUE(problem("服务名称")->isHidden());
  EXPECT_FALSE(problem("接口地址")->isHidden());
  // Still just "Taken": neither attempt left a file behind.
  EXPECT_EQ(catalogue::read_own_services(folder()).size(), 1u);
  // Rejected is also a dialog's initial result, so this shows that accept never completed.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace quorvel::app
