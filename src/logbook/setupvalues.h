#pragma once

// Values of the settings record that the data layer and the windows above it read without
// depending on the application shell: the sibling program's directory. The shell loads it from
// the settings.

#include <string>

namespace quivel::logbook {

// Directory of the sibling program's executable, without a trailing separator; empty = not
// set. Loaded from TSetupRec.ZentrellaVerzeichnis and written back by the settings save.
inline std::string ZentrellaVerzeichnis;

} // namespace quivel::logbook
