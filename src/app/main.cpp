// Quorvel: turns a long web address into a short link through one of the
// shortening services listed in a catalogue read at every start.
#include <QApplication>
#include <cstdio>
#include <span>

#include "app/bus/single_instance.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/detached_command.h"
#include "app/main_window/main_window.h"
#include "app/qt_translations.h"
#include "app/run_until_closed.h"
#include "app/ui_event_pump.h"
#include "app/window_command_line.h"
#include "app/window_resources.h"
#include "core/catalogue_choice.h"
#include "core/data_paths.h"
#include "core/settings.h"
#include "core/standard_descriptors.h"

namespace {

void print_error(const std::string& line) { std::fprintf(stderr, "quorvel: %s\n", line.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (!quorvel::core::open_closed_standard_descriptors()) return 1;
  // The command line is read before Qt sees it; Qt gets only the program name.
  const auto arguments =
      quorvel::app::parse_window_arguments(std::span<char* const>(argv, argc).subspan(argc > 0));
  if (!arguments.error.empty()) {
    print_error(arguments.error);
    return 2;
  }
  if (arguments.help) {
    std::fputs(quorvel::app::window_help_text().c_str(), stdout);
    return 0;
  }
  const quorvel::core::SettingsRead settings = quorvel::core::read_settings(quorvel::core::settings_file());
  for (const std::string& warning : settings.warnings) print_error(warning);
  const quorvel::core::CatalogueChoice choice = quorvel::core::choose_catalogue(
      arguments.catalogue, arguments.proxy, settings.settings.catalogue, settings.settings.proxy);
  for (const std::string& warning : choice.warnings) print_error(warning);
  if (!choice.sources) {
    print_error(choice.error);
    return 2;
  }
  // Before Qt starts any thread: the shell gets its status while the clipboard's owner stays.
  if (arguments.shorten_clipboard) quorvel::app::detach_until_told();

  int qt_argc = argc > 0 ? 1 : 0;
  QApplication application(qt_argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(quorvel::app::desktop_id));
  if (!arguments.new_instance && quorvel::app::hand_over_to_running(arguments.shorten_clipboard)) {
    quorvel::app::tell_command_status(0);
    return 0;
  }
  // Without it Qt's own texts stay English; the window works all the same.
  quorvel::app::install_qt_translations();
  quorvel::app::keep_ui_thread_responsive();
  // Never destroyed: the process ends under it.
  auto* window = new quorvel::app::MainWindow(*choice.sources);
  window->set_copy_on_success(settings.settings.copy_on_success);
  window->set_history(std::make_shared<quorvel::history::Store>(
      quorvel::core::history_file(), settings.settings.history && !arguments.no_history));
  const bool link_check = settings.settings.verify && !arguments.no_verify;
  window->set_link_check(link_check);
  window->set_batch_settings(settings.settings.parallel, settings.settings.strip_tracking);
  // Shown first, so that what the session sets up on the bus waits for the first frame.
  if (!arguments.background && !arguments.shorten_clipboard) window->show();
  auto* session =
      new quorvel::app::DesktopSession(*window, settings.settings, link_check, !arguments.new_instance);
  if (arguments.shorten_clipboard) session->serve_clipboard_command();
  quorvel::app::run_until_closed(*window, false);
}
