// A real main window whose catalogue comes from an empty loopback catalogue
// and whose links go to a recording opener.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "app/main_window/main_window.h"
#include "app/qt_test_application.h"
#include "app/recording_opener.h"
#include "support/loopback_catalogue.h"

namespace quorvel::testing {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qt_application();
    window = std::make_unique<app::MainWindow>(catalogue.base_address(), opener);
    // The loader starts by emptying the list; rows a test adds must come after.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->catalogue_finished(); }));
  }

  void show_active() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  template <typename Control>
  Control* control(const char* name) const {
    return window->findChild<Control*>(QString::fromUtf8(name));
  }

  LoopbackCatalogue catalogue{{}};
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::unique_ptr<app::MainWindow> window;
};

}  // namespace quorvel::testing
