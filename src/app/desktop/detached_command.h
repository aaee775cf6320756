// A command that returns to the shell while its process stays on: on X11 the
// clipboard lives only as long as the program that owns it, so `quorvel
// --shorten-clipboard` without a running Quorvel keeps serving the short link
// in the background after the shell has its exit status.
#pragma once

namespace quorvel::app {

// Forks before Qt or any thread starts: the parent waits until the child
// calls tell_command_status() (or ends) and exits with that status; the child
// carries on as the program.
void detach_until_told();

// The child's status for the waiting parent (once; later calls do nothing).
// Standard input and output then lead nowhere, so a caller reading them is not
// held open by the background process.
void tell_command_status(int status);

}  // namespace quorvel::app
