#pragma once
#include "app/Options.h"

// Sets up the engine, the SDK and the two scenes, and runs frames until the
// limit or until the game asks to quit. Returns the process exit code. Nothing
// above it catches, so it is noexcept: in the browser each frame's yield to the
// page must reach the loop through calls that cannot throw (see Frontend::EndFrame).
int RunGame(const Options& options) noexcept;
