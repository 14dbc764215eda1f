#pragma once

// Which program runs: quivel or its CD-label edition quivelcd. Both link the same libraries;
// the CD program sets the switch first thing in main() and nothing ever clears it, so every
// folder can ask it instead of being told by the window that happens to call.

namespace quivel::controls {

bool IsCDEdition();
void SetCDEdition(bool on);

// The running program's own name as its message windows carry it in their caption: "Quivel", or
// "Quivel CD" in the CD-label edition.
const char *ProgrammTitel();

} // namespace quivel::controls
