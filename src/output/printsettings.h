#pragma once

// Print switches that the settings load sets and the printer output reads.

namespace quivel::output {

// Turn every printed page by 90 degrees (TSetupRec.Drehen90).
inline bool Druck90Grad = false;

} // namespace quivel::output
