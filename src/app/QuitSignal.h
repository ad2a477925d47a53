#pragma once
// SIGINT and SIGTERM end a run the orderly way at the end of the frame they
// arrive in, windowed or headless, whatever the run was doing. A second signal
// while the run is ending stops the process at once.

// Installs the handlers; before any library that would take the signals (SDL).
void InstallQuitSignals();
// The signal that asked the run to end, or 0.
int QuitSignal();
