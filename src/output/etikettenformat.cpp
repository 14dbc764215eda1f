/*
 * Supplies what the label-sheet formats need apart from a window: list captions, the paper size
 * behind a list item, and the import of further formats from a text file. Captions and paper sizes
 * share one index, the paper kind, so a list position can go to BlattPapierGroesse as it is. The
 * import splits the file into lines, lets LeseEtikettenformatZeile fill a record and copies that
 * record into the buffer of KEVA1001 before adding it.
 */
#include "output/etikettenformat.h"

#include "logbook/catalogue.h"
#include "logbook/papersizes.h"
#include "output/formatcsv.h"
#include "platform/files.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

std::vector<std::string> BlattFormatCaptions(bool mitEtikettendrucker) {
  // Indexed by the paper kinds of the one paper-size table.
  static const char *const captions[] = {
      "USLetter (8,5 x 11 in)", // lb::paLetter
      "USLetter Querformat (11 x 8,5 in)",
      "A4 (210 x 297 mm)",
      "A4 Querformat (297 x 210 mm)",
      "A5 (148 x 210 mm)",
      "A5 Querformat (210 x 148 mm)",
      "B5 (182 x 257 mm)",
      "B5 Querformat (257 x 182 mm)",
      "Mini (4,25 x 5 in)",
      "endlos",           // lb::paEndlos
      "Etikettendrucker", // lb::paEtikettDrucker
  };
  // The list needs one caption more than the number of its last kind, 11 for kinds 0 to 10;
  // otherwise the build stops here.
  static_assert(std::size(captions) == lb::paEtikettDrucker + 1);
  std::vector<std::string> items(std::begin(captions), std::end(captions));
  // The label printer has to stay the last caption for this, so that items 0 to 9 keep their
  // positions.
  if (!mitEtikettendrucker)
    items.pop_back();
  return items;
}

std::vector<std::string> CDBlattArtCaptions() {
  return {"Standard-CD", "Mini-CD", "rechteckige Karten-CD", "halbrunde Karten-CD"};
}

bool BlattPapierGroesse(int item, double endlosBreite, double breite, double hoehe,
                        double &papierBreite, double &papierHoehe) {
  // Checked before the cast to uint8_t, which would turn -1, a combo box without a selection, into
  // 255. On false both results stay untouched.
  if (item < 0 || item > lb::paEtikettDrucker)
    return false;
  const double flaeche = item == lb::paEndlos ? endlosBreite : breite;
  const auto groesse = lb::PapierFormatGroesse(static_cast<uint8_t>(item), flaeche, hoehe);
  if (!groesse)
    return false;
  papierBreite = groesse->BreiteCm;
  papierHoehe = groesse->HoeheCm;
  return true;
}

bool ImportEtikettenListe(const std::string &path, std::string &meldung) {
  if (platform::fileExists(path) != 0)
    return true;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return true;
  const std::string inhalt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lb::DateiEintrag &e = lb::Dateien.KEVA1001;
  if (!e.isOpen())
    return true;

  std::size_t start = 0;
  int zeile = 0;
  while (start < inhalt.size()) {
    // A last line without a line feed ends at the end of the text: for "a\nb" the second round
    // finds none, takes position 3 as the end and sets the next start to 4, which ends the loop.
    std::size_t ende = inhalt.find('\n', start);
    if (ende == std::string::npos)
      ende = inhalt.size();
    const std::string_view line(inhalt.data() + start, ende - start);
    start = ende + 1;
    // Skipped lines count too, so the number in the message matches the line in the file.
    ++zeile;

    lb::TEtikettenformatRec rec;
    int feld = 0;
    const FormatZeile r = LeseEtikettenformatZeile(line, rec, &feld);
    if (r == FormatZeile::Uebersprungen)
      continue;
    if (r == FormatZeile::Fehler) {
      const std::string wo = std::string(EtikettenNeuDatei) + ", " +
                             text::SelectLangText("Zeile ", "line ") + std::to_string(zeile) +
                             ", " + text::SelectLangText("Feld ", "field ") + std::to_string(feld);
      meldung = text::SelectLangText("Die Etikettenformate konnten nicht vollst\xE4ndig "
                                     "eingelesen werden: keine Zahl in ",
                                     "The label formats could not be read completely: no "
                                     "number in ") +
                wo + ".";
      return false;
    }
    e.F->ClearRecord();
    std::memcpy(e.Buf, &rec, sizeof rec);
    // A format already stored is refused by the keys; the import goes on with the next line.
    e.F->AddRecord();
  }
  return true;
}

} // namespace quivel::output
