/*
 * Blocks SIGTERM and SIGINT, opens a descriptor that reports them instead, and names the one read
 * from it.
 */
#include "StopSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>

namespace {

int openStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Without the block a signal would still take its default action, descriptor or not.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}

}  // namespace

StopSignals::StopSignals() : _fd(openStopSignals()) {}

StopSignals::~StopSignals() {
    close(_fd);
}

const char* StopSignals::take() {
    signalfd_siginfo signal{};
    if (read(_fd, &signal, sizeof signal) != ssize_t(sizeof signal)) return "a signal";
    return signal.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM";
}
