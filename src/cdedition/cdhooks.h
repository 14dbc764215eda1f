#pragma once

// What the CD program installs at start, after the shared hooks of the full program (the
// label store's preview sizing among them), so that its own versions take their place.

namespace quivel::cdedition {

// Installs the CD edition's sheet-format chooser (for every caller of ChooseEtikettenformat),
// its label preview behind the label store's preview sizing, and the mask editor's CD outline
// and window set-up. Call it after output::InstallVorschauHooks().
void InstallCDHooks();

} // namespace quivel::cdedition
