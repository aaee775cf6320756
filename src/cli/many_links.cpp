/*
 * Sends many addresses through the core's batch and turns its answers into lines, CSV, JSON or a
 * rewritten text. run_many_links picks the source, completes the batch options and gives the core
 * a callback into ManyLinksPrinter, which writes results as they arrive. A rewritten text is the
 * exception: tell only collects its replacements, and finish writes the whole text once the batch
 * has ended. The printer is therefore called in the order start, tell, finish. Its two flags, one
 * for the links and one for the output, decide the exit status unless the run was interrupted.
 */
#include "cli/many_links.h"

#include "cli/interruption.h"
#include "cli/shorten_batch.h"
#include "core/batch_csv.h"
#include "core/link_finder.h"
#include "front/check_outcome.h"
#include "front/failure_reason.h"
#include "front/terminal_text.h"

namespace quorvel::cli {
namespace {

// What the error column and standard error say of a link not made; "" for one made.
std::string failure_of(const core::BatchLink& link) {
  switch (link.state) {
    case core::LinkState::made:
      return {};
    case core::LinkState::refused:
      return link.refusal;
    case core::LinkState::not_sent:
      return "not sent: the run was interrupted";
    case core::LinkState::failed:
      break;
  }
  // A failed link may still have a short link, when its check found fault with it; then the
  // check's text is the reason. Otherwise the generation gives the reason, so a failed link must
  // carry one.
  if (link.generation->has_short_link() && link.check) return front::check_text(*link.check);
  std::string reason = front::failure_reason(*link.generation);
  if (link.asked_again) reason += " (the service was busy; asked again after its Retry-After)";
  return reason;
}

std::string shown_link(const core::BatchLink& link) {
  return link.generation && link.generation->has_short_link() ? front::terminal_text(link.generation->shown)
                                                              : std::string();
}

class ManyLinksPrinter {
 public:
  // total: the count of addresses; nothing while they are still being read.
  ManyLinksPrinter(const ManyLinks& run, std::optional<std::size_t> total, front::StandardOutput& output,
                   front::StandardError& errors)
      : run_(run),
        total_(total),
        output_(output),
        errors_(errors),
        replacements_(run.text ? total.value_or(0) : 0) {}

  void start() {
    if (run_.output == ManyLinksOutput::csv) write(core::csv_row({"long", "short", "check", "error"}));
  }

  void tell(const core::BatchLink& link) {
    // The index counts from 0: index 2 of 10 addresses shows "shortened 3 of 10", and just
    // "shortened 3" while the input is still being read.
    errors_.progress("shortened " + std::to_string(link.index + 1) +
                     (total_ ? " of " + std::to_string(*total_) : std::string()));
    const std::string failure = failure_of(link);
    if (!failure.empty()) all_made_ = false;
    // A repeated address was told at its first place.
    if (!link.is_repeat() && link.state != core::LinkState::not_sent) report(link, failure);
    if (link.generation && link.generation->has_short_link() && !link.is_repeat() && run_.on_made)
      run_.on_made(link);
    const std::string short_link = shown_link(link);
    switch (run_.output) {
      case ManyLinksOutput::lines:
        if (run_.text) {
          // Only a made link replaces its address. One that failed its check leaves the slot empty
          // here, though the plain lines below still print it.
          if (link.state == core::LinkState::made) replacements_[link.index] = short_link;
        } else if (!short_link.empty()) {
          write_line(short_link);
        }
        break;
      case ManyLinksOutput::csv: {
        const std::string_view check = link.check ? core::verdict_word(link.check->verdict) : "";
        write(core::csv_row({link.given, short_link, check, failure}));
        break;
      }
      case ManyLinksOutput::json:
        // As plain shorten --json: a link that leads elsewhere is a link, its check says where.
        write_line(shorten_json(link.given, *run_.service, link.generation ? &*link.generation : nullptr,
                                short_link.empty() ? failure : std::string(), link.check));
        break;
    }
  }

  // The text with what was made replaced: nothing of it is lost, whatever failed.
  void finish(std::string_view text, const std::vector<core::LinkSpan>& spans) {
    if (run_.text && run_.output == ManyLinksOutput::lines)
      write(core::replace_links(text, spans, replacements_));
    errors_.clear_progress();
  }

  bool all_made() const { return all_made_; }
  bool written() const { return written_; }

 private:
  // A check is told even when failure is empty, so a made link can have a line on standard error
  // too.
  void report(const core::BatchLink& link, const std::string& failure) {
    if (link.check && link.generation->has_short_link())
      errors_.report(shown_link(link) + ": " + front::check_text(*link.check));
    else if (!failure.empty())
      errors_.report(front::quoted_input(link.given) + ": " + failure);
  }
  // The write stands before && so that it is still tried after an earlier one failed; written_
  // never goes back to true.
  void write(std::string_view bytes) { written_ = output_.write(bytes) && written_; }
  void write_line(std::string_view line) { written_ = output_.write_line(line) && written_; }

  const ManyLinks& run_;
  std::optional<std::size_t> total_;
  front::StandardOutput& output_;
  front::StandardError& errors_;
  // One slot per link found in the text, at the link's index; stays empty when the input is not a
  // text.
  std::vector<std::optional<std::string>> replacements_;
  bool all_made_ = true;
  bool written_ = true;
};

}  // namespace

int run_many_links(const ManyLinks& run, front::StandardOutput& output, front::StandardError& errors) {
  std::vector<core::LinkSpan> spans;
  std::vector<std::string> text_addresses;
  if (run.text) {
    spans = core::find_links(*run.text);
    for (const core::LinkSpan& span : spans) text_addresses.emplace_back(span.in(*run.text));
  }
  const std::vector<std::string>& addresses = run.text ? text_addresses : run.addresses;
  // A text wins over lines, and lines win over addresses. A streamed run has no total, so the size
  // check below sees only the empty list.
  const bool streamed = !run.text && run.lines;
  if (const std::string refusal = core::batch_size_refusal(addresses.size()); !refusal.empty()) {
    errors.report(refusal);
    return 1;
  }

  // The copy keeps run unchanged, and the fields set below replace whatever the caller put there.
  // The two lambdas refer to run and output, so the options must not outlive this call.
  core::BatchOptions options = run.options;
  options.request = run.service->request();
  options.generation.address_form = core::AddressForm::utf8;
  options.refusal = [&run](std::string_view address) { return unsendable(address, *run.service); };
  // A closed pipe stops the sending too: nothing more would arrive.
  options.cancelled = [&output] { return interrupted() || output.reader_gone(); };

  ManyLinksPrinter printer(run, streamed ? std::nullopt : std::optional(addresses.size()), output, errors);
  printer.start();
  const auto tell = [&printer](const core::BatchLink& link) { printer.tell(link); };
  if (streamed)
    core::run_link_stream(run.lines, options, tell);
  else
    core::run_link_batch(addresses, options, tell);
  printer.finish(run.text ? std::string_view(*run.text) : std::string_view(), spans);
  // Asked first, so an interrupted run gives its own status even when links failed or output was
  // lost.
  if (interrupted()) return interrupted_exit_status;
  return printer.all_made() && printer.written() ? 0 : 1;
}

}  // namespace quorvel::cli
