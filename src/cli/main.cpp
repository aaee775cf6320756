// quorvel-cli: the catalogue and the generation of Quorvel from a terminal or a script.
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <span>

#include "catalogue/own_service_folder.h"
#include "cli/batch_history.h"
#include "cli/check_outcome.h"
#include "cli/cli_arguments.h"
#include "cli/cli_catalogue.h"
#include "cli/cli_settings.h"
#include "cli/expand_command.h"
#include "cli/history_command.h"
#include "cli/interruption.h"
#include "cli/line_reader.h"
#include "cli/list_output.h"
#include "cli/many_links.h"
#include "cli/many_links_options.h"
#include "cli/own_service_commands.h"
#include "cli/own_service_rows.h"
#include "cli/service_check.h"
#include "cli/service_choice.h"
#include "cli/shorten_batch.h"
#include "cli/standard_streams.h"
#include "cli/terminal_question.h"
#include "core/data_paths.h"
#include "core/history_record.h"

namespace {

using namespace quorvel::cli;

constexpr int usage_status = 2;
constexpr int no_catalogue_status = 3;

std::filesystem::path own_folder() {
  return quorvel::catalogue::own_services_folder(quorvel::core::user_config_folder());
}

int usage_error(StandardError& errors, const UsageError& error) {
  errors.report(error.message + "; try quorvel-cli --help");
  return usage_status;
}

int list_interfaces(const Arguments& arguments, const LoadedCatalogue& catalogue, StandardOutput& output) {
  if (arguments.json) return output.write_line(interface_json(catalogue.interfaces)) ? 0 : 1;
  for (const std::string& line : interface_lines(catalogue.interfaces)) {
    if (!output.write_line(line)) return 1;
  }
  return 0;
}

// Each link printed goes into the history, with its check's outcome.
std::function<void(std::string_view, const quorvel::core::Generation&,
                   const std::optional<quorvel::core::LinkCheck>&)>
recorder(BatchHistory& history, const InterfaceEntry& service) {
  return [&history, &service](std::string_view address, const quorvel::core::Generation& generation,
                              const std::optional<quorvel::core::LinkCheck>& check) {
    auto entry = quorvel::core::history_entry(address, quorvel::core::AddressForm::utf8,
                                              {service.name(), service.method(), service.api_path()},
                                              generation, quorvel::core::history_time_now());
    if (!entry) return;
    if (check) entry->verification = std::string(quorvel::core::verdict_word(check->verdict));
    history.keep(std::move(*entry));
  };
}

// The addresses as one batch of the core: a text, a CSV file, or several at a time.
int shorten_many(const Arguments& arguments, const RunSettings& settings, const InterfaceEntry& service,
                 BatchHistory& history, StandardOutput& output, StandardError& errors) {
  const ManyLinksOptions& options = arguments.many_links;
  ManyLinks run;
  run.service = &service;
  if (auto error =
          read_many_links({options, arguments.addresses, STDIN_FILENO, interruption_descriptor()}, run)) {
    errors.report(*error);
    return 1;
  }
  if (interrupted()) return interrupted_exit_status;
  run.options.generation = settings.generation;
  run.options.verify = settings.verify;
  run.options.link_requests = settings.link_requests;
  run.options.strip_tracking = options.strip_tracking || settings.strip_tracking;
  // Addresses given one by one keep going one after the other unless asked otherwise.
  run.options.parallel = options.parallel.value_or(options.text || options.csv_file ? settings.parallel : 1);
  run.output = options.csv_output ? ManyLinksOutput::csv
               : arguments.json   ? ManyLinksOutput::json
                                  : ManyLinksOutput::lines;
  run.on_made = [record = recorder(history, service)](const quorvel::core::BatchLink& link) {
    record(link.sent, *link.generation, link.check);
  };
  return run_many_links(run, output, errors);
}

int shorten(const Arguments& arguments, const RunSettings& settings, const LoadedCatalogue& catalogue,
            BatchHistory& history, StandardOutput& output, StandardError& errors) {
  const auto service = choose_service(catalogue.interfaces, arguments.service);
  if (const auto* error = std::get_if<UsageError>(&service)) return usage_error(errors, *error);
  if (arguments.many_links.as_batch(settings.strip_tracking))
    return shorten_many(arguments, settings, *std::get<const InterfaceEntry*>(service), history, output,
                        errors);

  Batch batch;
  batch.service = std::get<const InterfaceEntry*>(service);
  batch.options = settings.generation;
  batch.verify = settings.verify;
  if (arguments.alias) batch.options.custom_name = *arguments.alias;
  batch.link_requests = settings.link_requests;
  batch.json = arguments.json;
  batch.on_printed = recorder(history, *batch.service);
  LineReader input(STDIN_FILENO, interruption_descriptor());
  std::size_t next = 0;
  if (arguments.addresses.empty()) {
    batch.skip_blank = true;
    batch.next_address = [&input] { return input.next_line(); };
  } else {
    batch.total = arguments.addresses.size();
    batch.next_address = [&]() -> std::optional<std::string> {
      if (next == arguments.addresses.size()) return std::nullopt;
      return arguments.addresses[next++];
    };
  }
  return run_batch(batch, output, errors);
}

int expand(const Arguments& arguments, const RunSettings& settings, StandardOutput& output,
           StandardError& errors) {
  return run_expand({arguments.addresses, arguments.max_hops, settings.link_requests, arguments.json}, output,
                    errors);
}

int check_services(const Arguments& arguments, const RunSettings& settings, const LoadedCatalogue& catalogue,
                   StandardOutput& output, StandardError& errors) {
  ServiceCheckRun run;
  if (arguments.service) {
    const auto service = choose_service(catalogue.interfaces, arguments.service);
    if (const auto* error = std::get_if<UsageError>(&service)) return usage_error(errors, *error);
    run.services.push_back(std::get<const InterfaceEntry*>(service));
  } else {
    for (const InterfaceEntry& entry : catalogue.interfaces) run.services.push_back(&entry);
  }
  if (arguments.test_address) run.address = *arguments.test_address;
  run.generation = settings.generation;
  run.link_requests = settings.link_requests;
  run.json = arguments.json;
  return run_service_check(run, output, errors);
}

int history_command(const Arguments& arguments, const RunSettings& settings, StandardOutput& output,
                    StandardError& errors) {
  if (!settings.keep_history) {
    errors.report("the history is off (history=off in quorvel.conf, or --no-history)");
    return 1;
  }
  if (arguments.clear && !arguments.yes && !standard_input_is_terminal()) {
    return usage_error(errors,
                       UsageError{"history --clear needs --yes when standard input is not a terminal"});
  }
  quorvel::history::Store store(quorvel::core::history_file());
  return run_history(arguments, store, output, errors, [](std::int64_t links) {
    return ask_yes("remove all " + std::to_string(links) + " link(s) from the history? [y/N] ");
  });
}

int run(std::span<const char* const> argument_list) {
  StandardError errors;
  StandardOutput output(errors);
  const auto parsed = parse_arguments(argument_list);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return usage_error(errors, *error);
  const Arguments& arguments = std::get<Arguments>(parsed);
  if (arguments.command == Command::help) return output.write_line(help_text()) ? 0 : 1;
  if (arguments.command == Command::version) return output.write_line(version_text()) ? 0 : 1;

  if (arguments.command == Command::service)
    return run_service_command(arguments.service_command, own_folder(), STDIN_FILENO, output, errors);

  const auto resolved = resolve_settings(arguments);
  if (const auto* error = std::get_if<UsageError>(&resolved)) return usage_error(errors, *error);
  const RunSettings& settings = std::get<RunSettings>(resolved);
  for (const std::string& warning : settings.warnings) errors.report(warning);
  if (arguments.command == Command::history) return history_command(arguments, settings, output, errors);
  if (arguments.command == Command::expand) return expand(arguments, settings, output, errors);

  // A batch's history is opened on its writer's thread while the catalogue loads.
  std::optional<quorvel::history::Store> history;
  std::optional<BatchHistory> history_writer;
  if (arguments.command == Command::shorten) {
    history.emplace(quorvel::core::history_file(), settings.keep_history);
    history_writer.emplace(*history, errors);
  }
  LoadedCatalogue catalogue = load_interfaces(settings.catalogue, errors);
  if (catalogue.from_fallback && arguments.command != Command::list) errors.report(catalogue.source);
  if (interrupted()) return interrupted_exit_status;
  if (!catalogue.failure.empty()) {
    errors.report(catalogue.failure);
    return no_catalogue_status;
  }
  const std::size_t catalogue_rows = catalogue.interfaces.size();
  append_own_services(catalogue.interfaces, own_folder());
  if (arguments.command == Command::list) {
    errors.report(catalogue.source);
    if (catalogue.interfaces.size() > catalogue_rows)
      errors.report("own services from " + std::to_string(catalogue_rows + 1) + " on (" +
                    std::to_string(catalogue.interfaces.size() - catalogue_rows) + ")");
    return list_interfaces(arguments, catalogue, output);
  }
  if (arguments.command == Command::check)
    return check_services(arguments, settings, catalogue, output, errors);
  return shorten(arguments, settings, catalogue, *history_writer, output, errors);
}

}  // namespace

int main(int argc, char** argv) {
  watch_for_interruption();
  // A closed pipe shows as a failed write, which ends the run quietly.
  signal(SIGPIPE, SIG_IGN);
  const int status = run(std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0));
  // Only now: every link printed has been kept before run returns.
  return interrupted() ? interruption_exit_status() : status;
}
