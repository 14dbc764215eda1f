#pragma once

// What the CD program installs of the CD drawing, sheet-format window, print run and editor,
// after the shared hooks of the full program (the label store's preview sizing among them), so
// that its own versions take their place; and the CD print run as the panel starts it.

namespace quivel::shell {
struct DruckLaufEinstellungen;
}

namespace quivel::cdedition {

// Installs the CD edition's sheet-format chooser (for every caller of ChooseEtikettenformat),
// its label preview behind the label store's preview sizing, and the mask editor's CD outline
// and window set-up. Call it after shell::InstallProgrammHooks() (which installs the ordinary
// preview sizing).
void InstallCDAusgabeHooks();

// The CD panel's print run: the print form over the main window with the window's mode and
// print range, StartSpalte, StartZeile and Anzahl from the run, RunDruckCD direct or as a
// preview shown modally; freed afterwards, also when the run throws.
void RunDruckvorschauCD(const shell::DruckLaufEinstellungen &run);

} // namespace quivel::cdedition
