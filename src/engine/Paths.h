#pragma once
#include <string>

namespace engine {

// The user's data directory: the given one, else $XDG_DATA_HOME/drawfix, else
// ~/.local/share/drawfix. Created when missing; empty with an error logged when
// it cannot be created.
std::string ResolveDataDirectory(const std::string& requested);

} // namespace engine
