// Ctrl-C, kill and a closed terminal end the program like any terminal
// program, but through the normal way out: the signal handler only notes
// the signal; the terminal sees the note at its next poll and throws
// TerminationRequested, so every screen closes its files and main restores
// the terminal before the signal is raised again.
#pragma once

namespace kyn {

struct TerminationRequested {
  int signal_number;
};

// Handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT.
void install_termination_handlers();
// The signal noted since start-up, or 0.
int pending_termination_signal();
// Ends the process with `signal_number` after the terminal was restored, so
// the parent sees how it ended.
[[noreturn]] void raise_again(int signal_number);

}  // namespace kyn
