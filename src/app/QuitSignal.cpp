#include "app/QuitSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int signal) {
    g_signal = signal;
    // The next one is not waited for: a run stuck in its ending can still be stopped.
    std::signal(signal, SIG_DFL);
}

} // namespace

void InstallQuitSignals() {
    g_signal = 0;
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

int QuitSignal() { return g_signal; }
