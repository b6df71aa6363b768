/*
 * The handler only stores the signal number, which normal code polls; raise_again then ends the
 * process through the signal's default action.
 */
#include "console/termination_signal.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace kyn {
namespace {

volatile std::sig_atomic_t noted_signal = 0;

void note_signal(int signal_number) {
  noted_signal = signal_number;
}

}  // namespace

void install_termination_handlers() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaction(signal_number, &action, nullptr);
}

int pending_termination_signal() {
  return noted_signal;
}

void raise_again(int signal_number) {
  struct sigaction action {};
  // Without the default action back in place, raise would only run note_signal again.
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
  // Reached only if raise returns, as when the signal is blocked; SIGTERM (15) then exits with
  // 143.
  _exit(128 + signal_number);
}

}  // namespace kyn
