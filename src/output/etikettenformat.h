#pragma once

// The label-sheet formats apart from their window: the items of the paper-format list over the
// one paper-size table, the paper a sheet preview shows for an item, and the import of further
// standard formats from the list "Etiketten_neu.csv" in the program directory.

#include <string>
#include <vector>

namespace quivel::output {

// The list of further standard formats, looked up in the program directory.
inline constexpr const char *EtikettenNeuDatei = "Etiketten_neu.csv";

// The item "endlos" (continuous paper) and the item "Etikettendrucker" (label printer).
inline constexpr int BlattFormatEndlos = 9;
inline constexpr int BlattFormatEtikettendrucker = 10;
// The item a shown format takes when it has none of its own (A4).
inline constexpr int BlattFormatStandard = 2;

// The captions of the paper-format list, index = the record's BlattFormat: items 0..9, and
// item 10 "Etikettendrucker" when asked for (UTF-8).
std::vector<std::string> BlattFormatCaptions(bool mitEtikettendrucker);
// The CD edition's sheet kinds, which replace the list there (UTF-8).
std::vector<std::string> CDBlattArtCaptions();

// The paper (width x height in cm) of a paper item, as the previews draw it: items 0..8 the
// fixed sizes, 9 the continuous width x 29.7, 10 one label W x H. False for an item outside
// the list (no item selected).
bool BlattPapierGroesse(int item, double endlosBreite, double breite, double hoehe,
                        double &papierBreite, double &papierHoehe);

// Adds every format of the list file to KEVA1001 (which must be open): one format per line,
// read by the format list's line reader; a line with an empty brand is skipped and an add the
// keys refuse is passed over. A line that does not read ends the import there: the lines
// before it stay stored and `meldung` names the file, the line and the field. A missing file
// adds nothing. The file itself is left as it is. False only when a line did not read.
bool ImportEtikettenListe(const std::string &path, std::string &meldung);

} // namespace quivel::output
