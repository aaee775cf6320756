// quorvel-cli browser install|uninstall: the per-user host manifests through
// which Chromium and Firefox find quorvel-native-host.
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "core/browser_host_manifests.h"

namespace quorvel::cli {
namespace {

namespace fs = std::filesystem;

// Lets a user install or uninstall the browser host manifests and turns the outcome into an exit
// status. The parser's calls fill action_ and profiles_, check() refuses a command without an
// action, and run() then goes to install() or uninstall(). Both build their list of manifests from
// the same core function and the same profiles, so an uninstall given the same --chromium-profile
// folders addresses the files an install wrote. One failed manifest is reported and remembered
// while the rest go on. Lines about files go to standard output, explanations and errors to
// standard error.
constexpr OptionHelp browser_options[] = {
    {"--chromium-profile", "DIR",
     "also the manifest of this Chromium profile (or user\n"
     "data folder): DIR/NativeMessagingHosts/ (repeatable)"},
};

constexpr int not_done_status = 1;

// The link itself is looked at, not its target, so a dangling symlink counts as present. The error
// code is ignored: a path that cannot be examined has a type other than not_found and counts as
// present too.
bool is_present(const fs::path& file) {
  std::error_code error;
  return fs::symlink_status(file, error).type() != fs::file_type::not_found;
}

constexpr CommandText browser_text{
    "browser",
    "browser install [--chromium-profile DIR]...\n"
    "browser uninstall [--chromium-profile DIR]...",
    "  browser install       write the host manifests through which Chromium and\n"
    "                        Firefox find quorvel-native-host, for your user\n"
    "  browser uninstall     remove them",
    browser_options,
    "The manifests go to $XDG_CONFIG_HOME/chromium/NativeMessagingHosts/ and\n"
    "~/.mozilla/native-messaging-hosts/, and name the quorvel-native-host\n"
    "installed beside this quorvel-cli (<prefix>/lib/quorvel/). Each file\n"
    "written or removed is printed, one per line.\n"
    "\n"
    "Exit status: 0 done; 1 a manifest could not be written or removed, the host\n"
    "or a profile folder is missing, the host's path is not UTF-8, or HOME is\n"
    "not set; 2 usage error."};

class BrowserCommand final : public Command {
 public:
  BrowserCommand() : Command(browser_text) {}

  // The option's name is ignored because this command declares a single option of its own. Each
  // use adds a folder.
  std::optional<front::UsageError> take_option(std::string_view, const std::string& value) override {
    if (value.empty()) return front::UsageError{"--chromium-profile needs a folder"};
    std::error_code error;
    // Made whole here, so what is printed says where the file is.
    fs::path profile = fs::absolute(value, error);
    if (error) return front::UsageError{"--chromium-profile " + value + ": " + error.message()};
    // Normalising works on the text alone and does not touch the disk: ../b given in /home/u/a
    // becomes /home/u/b.
    profiles_.push_back(profile.lexically_normal());
    return std::nullopt;
  }

  // The first argument must be the action; once action_ is set, a further one is refused, even a
  // repeated install.
  std::optional<front::UsageError> take_argument(std::string_view argument) override {
    if (!action_.empty()) return front::UsageError{"unexpected argument '" + std::string(argument) + "'"};
    if (argument != "install" && argument != "uninstall")
      return front::UsageError{"unknown browser action '" + std::string(argument) +
                               "' (the actions are install and uninstall)"};
    action_ = argument;
    return std::nullopt;
  }

  std::optional<front::UsageError> check(const SharedOptions& shared) const override {
    if (action_.empty()) return front::UsageError{"browser needs an action: install or uninstall"};
    if (shared.json) return front::UsageError{"browser takes no --json"};
    return std::nullopt;
  }

  // check() has let through only install and uninstall, so whatever is not install is uninstall.
  int run(const SharedOptions&, front::StandardOutput& output, front::StandardError& errors) override {
    return action_ == "install" ? install(output, errors) : uninstall(output, errors);
  }

 private:
  // The host and every profile folder are checked before the first manifest is written, so a
  // mistake in the last profile leaves nothing half installed.
  int install(front::StandardOutput& output, front::StandardError& errors) const {
    const fs::path host = core::native_host_program();
    if (host.empty()) {
      errors.report("cannot find quorvel-native-host beside quorvel-cli (in <prefix>/lib/quorvel/)");
      return not_done_status;
    }
    if (const std::string refusal = core::host_path_refusal(host); !refusal.empty()) {
      errors.report(refusal);
      return not_done_status;
    }
    for (const fs::path& profile : profiles_) {
      std::error_code error;
      // A mistyped folder would otherwise be made, and the browser never look there.
      if (!fs::is_directory(profile, error)) {
        errors.report("no such Chromium profile folder: " + profile.string());
        return not_done_status;
      }
    }
    const auto manifests = core::user_host_manifests(host, profiles_);
    // A missing home folder makes the exit status 1 but does not stop the run: the manifests of
    // the given profiles are still written.
    bool done = home_found(manifests, errors);
    errors.report("the manifests name " + host.string());
    for (const core::ManifestChange& change : core::write_host_manifests(manifests)) {
      if (!change.error.empty()) {
        errors.report(change.error);
        done = false;
      } else if (!output.write_line("wrote " + change.file.string())) {
        // Nobody can be told of further files once standard output fails, so the loop ends here
        // with status 1.
        return not_done_status;
      }
    }
    return done ? 0 : not_done_status;
  }

  // Unlike install(), this asks neither for the host program nor for existing profile folders, so
  // it still works after either has gone.
  int uninstall(front::StandardOutput& output, front::StandardError& errors) const {
    // The host may be gone already; the manifests are found by name alone.
    const auto manifests = core::user_host_manifests({}, profiles_);
    bool done = home_found(manifests, errors);
    std::vector<bool> present;
    // Presence has to be noted before the removal, because afterwards a removed file and one that
    // was not there look alike.
    for (const core::HostManifestFile& manifest : manifests) present.push_back(is_present(manifest.file));
    const auto changes = core::remove_host_manifests(manifests);
    // The index ties changes[i] to present[i]; this needs one change per manifest, in the order of
    // the manifests.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      const core::ManifestChange& change = changes[i];
      if (!change.error.empty()) {
        errors.report(change.error);
        done = false;
        continue;
      }
      const std::string line = (present[i] ? "removed " : "was not there: ") + change.file.string();
      if (!output.write_line(line)) return not_done_status;
    }
    return done ? 0 : not_done_status;
  }

  // The two in the home folder are left out without one; that is told, not passed over.
  bool home_found(const std::vector<core::HostManifestFile>& manifests, front::StandardError& errors) const {
    // Two manifests belong to the home folder and one to each profile: with two profiles the full
    // list has 4 entries, and a list of 2 means the home ones were left out.
    if (manifests.size() == profiles_.size() + 2) return true;
    errors.report("HOME is not set to a full path: the manifests in your home folder are left out");
    return false;
  }

  std::string action_;
  std::vector<fs::path> profiles_;
};

}  // namespace

std::unique_ptr<Command> make_browser_command() { return std::make_unique<BrowserCommand>(); }

}  // namespace quorvel::cli
