#pragma once

// The seed of a new data directory, written from the text files in the source tree's data/
// folder through the data-file catalogue:
//   KEVA1001  the standard label-sheet formats of "Etiketten_neu.csv" (the 15-field list),
//   KEVA1002  the standard card formats of "Kartenformate.csv" (brand;name;width;height, cm),
//   KEVAIH    the list of known logging programs with the built-in program names,
//   QVPREFIX  the DXCC prefix list of "QVPREFIX.csv"
//             (prefix;range start;DXCC prefix;CQ zone;ITU zone;country),
//   QVLABELV, QVLABENV, KEVA1004  the shipped templates with their notes and the shipped
//             symbols, built in code (editor/shippeddesigns.h; needs a QApplication),
//   help/     the help pages.
// Lines starting with "#" in the card and prefix lists are comments.

#include <string>
#include <vector>

namespace quivel::shell {

// The logging programs whose logbooks the program recognises by its own rules.
const std::vector<std::string> &EingebauteProgramme();

// Writes the seed from dataDir into outDir (created). The record store must not be running:
// the seed starts and stops it. False with a reason in fehler when something could not be
// written.
bool SchreibeSeed(const std::string &dataDir, const std::string &outDir, std::string &fehler);

} // namespace quivel::shell
