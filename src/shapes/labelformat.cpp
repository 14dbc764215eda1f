/*
 * Determines the paper size of a label by looking up its format name in the format files. A sheet
 * format yields only a paper kind, which PapierArtMM turns into millimetres, whereas a card format
 * carries its own size. The first name that is not empty decides: when its look-up fails, no other
 * choice is tried.
 */
#include "shapes/labelformat.h"

#include "logbook/catalogue.h"
#include "logbook/papersizes.h"
#include "recordstore/ifd_errors.h"

#include <string>

namespace quivel::shapes {

namespace rs = quivel::recordstore;
using logbook::DateiEintrag;
using logbook::Dateien;

namespace {

// The key of a format: its name padded with blanks to 30 characters.
std::string formatKey(const std::string &name) {
  // Longer names are cut as well, so that the key has exactly 30 characters.
  std::string key = name.substr(0, std::min<std::size_t>(name.size(), 30));
  key.resize(30, ' ');
  return key;
}

bool beginsWithEigene(const std::string &name) {
  return name.rfind("Eigene", 0) == 0;
}

// Looks the format up in one file (opened for the look-up, counted) and hands its record to
// take; false when the file cannot be opened or holds no such format.
template <typename Rec, typename Take>
bool lookUp(bool (*open)(), void (*close)(), DateiEintrag &entry, const std::string &name,
            Take take) {
  if (!open())
    return false;
  bool found = false;
  if (entry.F != nullptr && entry.Buf != nullptr) {
    // The search reports through the global IfdErrorClass, where 0 means found. take gets the
    // record inside the entry's buffer and has to copy what it needs, because the file is closed
    // right afterwards.
    entry.F->SearchRecord(1, formatKey(name));
    if (rs::IfdErrorClass == 0) {
      take(*entry.rec<Rec>());
      found = true;
    }
  }
  close();
  return found;
}

} // namespace

void PapierArtMM(uint8_t art, double areaBreiteMM, double areaHoeheMM, double &breiteMM,
                 double &hoeheMM) {
  // The table works in centimetres, hence the division and multiplication by 10: 21 x 29.7 cm
  // comes out as 210 x 297 mm.
  const auto g = logbook::PapierFormatGroesse(art, areaBreiteMM / 10, areaHoeheMM / 10);
  breiteMM = g ? g->BreiteCm * 10 : 0;
  hoeheMM = g ? g->HoeheCm * 10 : 0;
}

FormatPapier FormatPapierVonLabel(const logbook::TLabelRec &label, double areaBreiteMM,
                                  double areaHoeheMM) {
  FormatPapier f;
  const std::string sheet = label.Etikettenformat.str();
  const std::string card = label.Kartenformat.str();
  if (!sheet.empty()) {
    uint8_t art = 0;
    const auto take = [&](const logbook::TEtikettenformatRec &rec) { art = rec.BlattFormat; };
    const bool found =
        beginsWithEigene(sheet)
            ? lookUp<logbook::TEtikettenformatRec>(logbook::OpenKEVA1EE1, logbook::CloseKEVA1EE1,
                                                   Dateien.KEVA1EE1, sheet, take)
            : lookUp<logbook::TEtikettenformatRec>(logbook::OpenKEVA1001, logbook::CloseKEVA1001,
                                                   Dateien.KEVA1001, sheet, take);
    if (found) {
      f.Blattformat = true;
      f.PapierArt = art;
      PapierArtMM(art, areaBreiteMM, areaHoeheMM, f.BreiteMM, f.HoeheMM);
    }
    // Also reached when the sheet format was not found: the size stays 0 x 0 and the card name is
    // not consulted.
    return f;
  }
  if (!card.empty()) {
    const auto take = [&](const logbook::TKartenformatRec &rec) {
      f.BreiteMM = rec.Breite * 10;
      f.HoeheMM = rec.Hoehe * 10;
    };
    // The result of lookUp can be ignored, since take fills the size only on success and f starts
    // at 0 x 0.
    if (beginsWithEigene(card))
      lookUp<logbook::TKartenformatRec>(logbook::OpenKEVA1EE2, logbook::CloseKEVA1EE2,
                                        Dateien.KEVA1EE2, card, take);
    else
      lookUp<logbook::TKartenformatRec>(logbook::OpenKEVA1002, logbook::CloseKEVA1002,
                                        Dateien.KEVA1002, card, take);
    return f;
  }
  f.BreiteMM = label.EMailArt == 3 ? 280 : 140;
  f.HoeheMM = 90;
  return f;
}

} // namespace quivel::shapes
