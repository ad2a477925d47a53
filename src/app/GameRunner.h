#pragma once
#include "app/Options.h"

// Sets up the engine, the SDK and the two scenes, and runs frames until the
// limit or until the game asks to quit. Returns the process exit code.
int RunGame(const Options& options);
