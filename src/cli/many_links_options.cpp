/*
 * Collects the batch options of the command line, refuses combinations that clash, and then fills
 * a ManyLinks from one source. take is called per option and conflict once they are all known;
 * read_many_links comes last, since it relies on text and csv_file not both being set. Text, CSV
 * and arguments are read at once, while standard input without --text is left as a function that
 * reads on demand.
 */
#include "cli/many_links_options.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "cli/line_reader.h"
#include "core/batch_csv.h"
#include "core/link_batch.h"

namespace quorvel::cli {
namespace {

// Blanks around an address are dropped, as a terminal or a file leaves them.
std::string_view trimmed(std::string_view address) {
  // For "  a.b \r" the first other character is at 2 and the last at 4, so 4 - 2 + 1 = 3
  // characters are kept. An address of blanks alone gives an empty view.
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const std::size_t first = address.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return address.substr(first, address.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path + ": " + std::strerror(errno);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read " + path;
  return std::nullopt;
}

}  // namespace

// True means only that the option was recognised. The field is set even when its value is bad, so
// the caller must look at error before using it.
bool ManyLinksOptions::take(std::string_view option, const std::string& value, std::string& error) {
  if (option == "--text") {
    text = true;
  } else if (option == "--csv") {
    csv_file = value;
  } else if (option == "--parallel") {
    int number = 0;
    // from_chars stops at the first character that is no digit: "8x" gives 8 with end at the x,
    // which the comparison with the end of the value rejects.
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (failure != std::errc() || end != value.data() + value.size() || number < 1 ||
        number > core::most_parallel_requests)
      error = "--parallel takes a number from 1 to 16";
    parallel = number;
  } else if (option == "--format") {
    if (value != "csv") error = "--format takes csv";
    csv_output = true;
  } else if (option == "--strip-tracking") {
    strip_tracking = true;
  } else {
    return false;
  }
  return true;
}

std::string ManyLinksOptions::conflict(std::size_t arguments, bool json, bool alias) const {
  if (text && csv_file) return "--text and --csv do not go together";
  if (text && arguments > 1) return "--text reads one FILE, or standard input";
  if (csv_file && arguments > 0) return "--csv reads the addresses from its file; give no URL";
  if (csv_output && json) return "--format csv and --json do not go together";
  if (alias && for_many()) return "--alias names the link of one address, not a batch";
  return {};
}

bool ManyLinksOptions::for_many() const {
  // csv_file and parallel count by being set, so --parallel 1 also makes the run a batch.
  return text || csv_file || parallel || csv_output || strip_tracking;
}

std::optional<std::string> read_many_links(const ManyLinksSource& source, ManyLinks& run) {
  const ManyLinksOptions& options = source.options;
  if (options.text) {
    std::string text;
    if (source.arguments.empty()) {
      text = LineReader(source.input, source.wake).rest();
    } else if (auto error = read_file(source.arguments.front(), text)) {
      return error;
    }
    run.text = std::move(text);
    return std::nullopt;
  }
  if (options.csv_file) {
    std::string csv;
    if (auto error = read_file(*options.csv_file, csv)) return error;
    core::CsvAddresses read = core::read_csv_addresses(csv);
    if (!read.error.empty()) return *options.csv_file + ": " + read.error;
    run.addresses = std::move(read.addresses);
    return std::nullopt;
  }
  if (!source.arguments.empty()) {
    // A blank argument stays in the list as an empty address, unlike a blank line of standard
    // input.
    for (const std::string& argument : source.arguments) run.addresses.emplace_back(trimmed(argument));
    return std::nullopt;
  }
  // Each line goes out as it is read, so a link comes back before the input ends.
  run.lines = [reader =
                   std::make_shared<LineReader>(source.input, source.wake)]() -> std::optional<std::string> {
    // Returning nothing ends the stream, so a blank line must be passed over here. The address is
    // a view into line, which ends with this turn of the loop, hence the copy.
    while (const std::optional<std::string> line = reader->next_line()) {
      const std::string_view address = trimmed(*line);
      if (!address.empty()) return std::string(address);  // blank lines are skipped
    }
    return std::nullopt;
  };
  return std::nullopt;
}

}  // namespace quorvel::cli
