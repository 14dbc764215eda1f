#include "import/readlogbuch.h"

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "editor/labelstore.h"
#include "import/adif.h"
#include "import/dbfspalten.h"
#include "import/feldzuordnung.h"
#include "import/logbuchsuche.h"
#include "import/spaltenformat.h"
#include "import/textspalten.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/eigennamen.h"
#include "logbook/logbuchumbau.h"
#include "logbook/rowfields.h"
#include "logbook/setupvalues.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/codepages.h"
#include "text/texthelpers.h"

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

void ReadLogbuchHooks::reset() {
  runImportAssistent = nullptr;
  chooseDatendatei = nullptr;
  nummeriereLabelUm = nullptr;
}

ReadLogbuchHooks &readLogbuchHooks() {
  static ReadLogbuchHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("import", ReadLogbuchHooks, readLogbuchHooks, runImportAssistent,
                   chooseDatendatei, nummeriereLabelUm);

namespace {

std::size_t slotIndex(int feld) {
  return static_cast<std::size_t>(lb::FieldMapSlotOf(feld) - lb::kFieldMap.data());
}

std::size_t slotIndexAt(std::size_t offset) {
  return static_cast<std::size_t>(lb::FieldMapSlotAt(offset) - lb::kFieldMap.data());
}

// A logbook's path as the user chose it or a record keeps it (see text::StoredPath).
std::string withSlashes(std::string s) {
  return text::StoredPath(std::move(s));
}

// Whether a read of a logbook of that kind may replace the shared import file or the print list:
// every kind read into rows, and, read from scratch, an own data file and the sibling's newer
// logbook, whose QSOs go into the print list (another logbook's there leave it).
bool ersetztZeilen(bool update, uint8_t art) {
  const bool inZeilen = art == lb::laDBase || art == lb::laTextGetrennt || art == lb::laTextFest ||
                        art == lb::laBinaer || art == lb::laAdif;
  return inZeilen || (!update && (art == lb::laEingabeDatei || art == lb::laZentrellaLogbuch));
}

bool dateiDa(const std::string &name) {
  return !name.empty() && platform::fileExists(withSlashes(name)) == 0;
}

// The layout of a dBase table's rows: the columns' widths (the deletion mark before them), the
// types and formats its dates and times are read by, and the code page its letters are read in.
bool gleicheZeilen(const lb::TLogbuchDefRec &a, const lb::TLogbuchDefRec &b) {
  if (a.DbfSprache != b.DbfSprache)
    return false;
  for (std::size_t i = 0; i < 52; ++i)
    if (a.Spalten[i].Breite != b.Spalten[i].Breite || a.Spalten[i].Typ != b.Spalten[i].Typ ||
        a.Spalten[i].Format.view() != b.Spalten[i].Format.view())
      return false;
  return true;
}

// A kept copy's letters, made in the code page the table was read in (`alt`), in the bytes the
// page it is read in now (`neu`) has for them, so that they print as they were chosen. A value
// whose letters the new page cannot write (or a page that is no single-byte one) is not.
class CodepageWechsel {
public:
  CodepageWechsel(uint8_t alt, uint8_t neu) : alt_(alt), neu_(neu) {
    rueck_.fill(-1);
    if (alt == neu)
      return;
    // The lowest byte of the new page that reads as each letter.
    for (int b = 255; b >= 0; --b) {
      const std::string c = text::DbfTextToCp1252(neu, std::string(1, static_cast<char>(b)));
      if (c.size() == 1)
        rueck_[static_cast<uint8_t>(c[0])] = b;
    }
  }
  bool noetig() const { return alt_ != neu_; }
  std::optional<std::string> wert(std::string_view bytes) const {
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      return std::string(bytes);
    const std::string text = text::DbfTextToCp1252(alt_, bytes);
    if (text.size() != bytes.size())
      return std::nullopt;
    std::string out(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int b = rueck_[static_cast<uint8_t>(text[i])];
      // A letter the old page left as '?' is no letter to carry over.
      if (b < 0 || (text[i] == '?' && bytes[i] != '?'))
        return std::nullopt;
      out[i] = static_cast<char>(b);
    }
    return out;
  }

private:
  uint8_t alt_, neu_;
  std::array<int, 256> rueck_{};
};

// A description built anew of a dBase table whose rows the files hold as another label's
// description laid them out (`zeilen`): numbered as those rows are, each column on its field (by
// the name the table gives it), the fields the table gained since appended, the field map
// following, as a read again numbers a label's own columns; so both labels list and print the
// same rows, and the QSOs chosen under either. A column of the rows whose field the table lost
// since keeps its place, as in the other label, and reads blank; the new label uses none of it.
// Only where each other column of the rows finds its field still, read as it was; otherwise the
// description stays as built.
bool wieDieZeilen(const LogbuchDatei &f, const lb::TLogbuchDefRec &zeilen,
                  lb::TLogbuchDefRec &def) {
  const auto alt = std::make_unique<lb::TLogbuchDefRec>(zeilen);
  // The field map built anew names the file's order: none of it is the rows' numbering.
  for (const lb::FieldMapSlot &slot : lb::kFieldMap)
    lb::WriteFieldMap(*alt, slot, 0);
  if (!DieselbeDbfTabelle(*alt, def))
    return false;
  const DbfSpaltenAbgleich a = GleicheDbfSpaltenAb(f, *alt);
  if (!a.typGeaendert.empty() || !a.unentschieden.empty() || !a.ersetzt.empty())
    return false;
  BehalteDbfSpaltennummern(f, *alt, def);
  // No column narrower than the rows hold it (a field the table narrowed since): the copies in
  // the print list keep their values whole, and the other label is brought to the rows the read
  // lays out.
  for (std::size_t c = 0; c < 52 && alt->Spalten[c].Breite != 0; ++c)
    def.Spalten[c].Breite = std::max(def.Spalten[c].Breite, alt->Spalten[c].Breite);
  return true;
}

// The print list's copies as stored, read with the keys of the description they were made by
// (`alt`), each its fixed part and as many bytes of its data as `daten` says; the print list is
// emptied. Nothing when the print list is open (the server mode's, whose keys stay as they are).
std::optional<std::vector<std::string>>
nimmKopien(const lb::TLogbuchDefRec &alt,
           const std::function<std::size_t(const uint8_t *satz)> &daten) {
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  if (lb::GetLogbuchFile(2, lb::lsAuswahl) != nullptr)
    return std::nullopt;
  const auto neu = std::make_unique<lb::TLogbuchDefRec>(def);
  std::memcpy(static_cast<void *>(&def), &alt, sizeof def);
  std::vector<std::string> kopien;
  if (lb::OpenLogbuch(2, lb::lsAuswahl)) {
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
    const uint8_t *buf = lb::Dateien.KEVAQSO.Buf;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      kopien.emplace_back(reinterpret_cast<const char *>(buf),
                          lb::LogbuchRecFixedSize +
                              std::min(daten(buf), lb::LogbuchRecSize - lb::LogbuchRecFixedSize));
    rs::IfdErrorClass = 0;
    if (!kopien.empty())
      lb::EmptyLogbuch(2, lb::lsAuswahl);
    lb::CloseLogbuch(2, lb::lsAuswahl);
  }
  std::memcpy(static_cast<void *>(&def), neu.get(), sizeof def);
  return kopien;
}

// Adds the copies again with the current label's description, each its fixed part as it was and
// the data part `daten` makes of it, and stores the label with their count. False, with a message
// naming the logbook (`genannt`), when not every copy could be written (a full disk): the read is
// then not taken over.
bool schreibeKopien(const std::vector<std::string> &kopien,
                    const std::function<std::string(const std::string &kopie)> &daten,
                    const std::string &genannt) {
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  int32_t geschrieben = 0;
  int64_t platz = 0;
  if (lb::OpenLogbuch(2, lb::lsAuswahl)) {
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
    uint8_t *buf = lb::Dateien.KEVAQSO.Buf;
    for (const std::string &kopie : kopien) {
      const std::string zeile = daten(kopie);
      if (!PlatzFuerSatz(f->FullName, platz, lb::LogbuchRecFixedSize + zeile.size()))
        break;
      f->ClearRecord();
      std::memcpy(buf, kopie.data(), lb::LogbuchRecFixedSize);
      std::memcpy(buf + lb::LogbuchRecFixedSize, zeile.data(), zeile.size());
      f->SetVarRecLength(static_cast<uint16_t>(lb::LogbuchRecFixedSize + zeile.size()));
      f->AddRecord();
      if (rs::IfdErrorClass != 0)
        break;
      ++geschrieben;
      lb::UmbauSchritt();
    }
    rs::IfdErrorClass = 0;
    lb::CloseLogbuch(2, lb::lsAuswahl);
  }
  def.AuswahlAnzahl = geschrieben;
  lb::StoreAktLabel();
  if (static_cast<std::size_t>(geschrieben) == kopien.size())
    return true;
  // A guarded read is put back whole, the print list with it (logbuchumbau.h).
  platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                   "Von den " + std::to_string(kopien.size()) +
                       " Datens\xE4tzen der Datenauswahl konnten nur " +
                       std::to_string(geschrieben) + " in die neuen Spalten der " + genannt +
                       " \xFC"
                       "bernommen werden" +
                       (lb::UmbauLaeuft() ? ". " + NichtUebernommen()
                                          : "; die \xFC"
                                            "brigen fehlen in der Datenauswahl."));
  return false;
}

// The print list's copies of a dBase table's rows, made in the layout the description had before
// the read (`alt`), are written again in the layout it has now (the current label's): each
// column's bytes where the column lies now, blank-padded to its width (a column is never
// narrower than it was), a column the table gained blank; a date or a time written as the column
// now reads it, whatever its type or format became (WertImNeuenFormat). A value the column cannot
// take so is kept as it stands and named in a message. Letters follow a change of the table's code
// page (CodepageWechsel); a value the new page cannot write is kept and named so too.
// The user's choice stays as it was, and no copy is read at another column's offset or by
// another column's format. The file is emptied and filled anew, so that its index holds the keys
// the columns give now. Nothing when the print list is open (the server mode's, whose keys stay as
// they are) or holds nothing. False when not every copy could be written again (a full disk):
// the read is then not taken over.
bool passeDrucklisteAn(const lb::TLogbuchDefRec &alt) {
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  const std::size_t altSatz = static_cast<uint16_t>(alt.SatzGroesse);
  const std::optional<std::vector<std::string>> kopien =
      nimmKopien(alt, [altSatz](const uint8_t *) { return altSatz; });
  if (!kopien || kopien->empty())
    return true;
  // Per column: the values of copies the column cannot take in its new form.
  std::array<std::vector<std::string>, 52> verloren;
  const CodepageWechsel codepage(alt.DbfSprache, def.DbfSprache);
  const std::size_t satz = static_cast<uint16_t>(def.SatzGroesse);
  const auto neueZeile = [&](const std::string &kopie) {
    std::string umgeschrieben;
    std::string zeile(1, kopie.size() > lb::LogbuchRecFixedSize ? kopie[lb::LogbuchRecFixedSize]
                                                                : ' ');
    std::size_t von = lb::LogbuchRecFixedSize + 1;
    for (std::size_t i = 0; i < 52 && def.Spalten[i].Breite != 0; ++i) {
      const std::size_t breite = def.Spalten[i].Breite;
      std::string_view wert;
      if (alt.Spalten[i].Breite != 0 && von < kopie.size())
        wert = std::string_view(kopie).substr(von,
                                              std::min<std::size_t>(alt.Spalten[i].Breite, breite));
      const KopienWert neuerWert = WertImNeuenFormat(wert, alt.Spalten[i], def.Spalten[i]);
      if (neuerWert.wert)
        wert = *neuerWert.wert;
      else if (neuerWert.verloren)
        verloren[i].push_back(rs::TrimStr(wert));
      else if (codepage.noetig() && def.Spalten[i].Typ == 'C') {
        if (std::optional<std::string> w = codepage.wert(wert)) {
          umgeschrieben = std::move(*w);
          wert = umgeschrieben;
        } else {
          verloren[i].push_back(text::DbfTextToCp1252(alt.DbfSprache, rs::TrimStr(wert)));
        }
      }
      zeile += wert;
      zeile.append(breite - wert.size(), ' ');
      von += alt.Spalten[i].Breite;
    }
    zeile.resize(std::min(satz, lb::LogbuchRecSize - lb::LogbuchRecFixedSize), ' ');
    return zeile;
  };
  if (!schreibeKopien(*kopien, neueZeile, "dBase-Datei \"" + def.Datei.str() + "\""))
    return false;
  std::string nichtUebernommen;
  for (std::size_t i = 0; i < verloren.size(); ++i) {
    if (verloren[i].empty())
      continue;
    std::string werte;
    for (const std::string &w : verloren[i])
      werte += (werte.empty() ? "\"" : ", \"") + w + "\"";
    if (!nichtUebernommen.empty())
      nichtUebernommen += ' ';
    nichtUebernommen += "Spalte \"";
    nichtUebernommen += def.Spalten[i].Name.str();
    nichtUebernommen += "\": " + werte + ".";
  }
  if (!nichtUebernommen.empty())
    MeldeAmEnde(
        {"Einige Werte der Datens\xE4tze der Datenauswahl lassen sich nicht in die neue "
         "Form ihrer Spalte der dBase-Datei \"" +
         def.Datei.str() +
         "\" \xFC"
         "bernehmen; sie bleiben, wie sie ausgew\xE4hlt wurden, und werden vielleicht nicht "
         "so gedruckt, wie das Label sie zeigen soll. Bitte w\xE4hlen Sie diese Datens\xE4tze "
         "neu aus. " +
         nichtUebernommen});
  return true;
}

} // namespace

lb::FieldMapValues SlotsVonAssistent(const std::array<int32_t, 58> &feldSpalten) {
  // The assistant says where each of its entries goes (FeldKarteOffset); every such offset
  // begins a slot of the one field-map table.
  lb::FieldMapValues v{};
  v.fill(0);
  for (int k = 1; k <= 58; ++k)
    v[slotIndexAt(static_cast<std::size_t>(FeldKarteOffset(k)))] =
        feldSpalten[static_cast<std::size_t>(k - 1)];
  return v;
}

// ---- Choosing ----------------------------------------------------------------------------------

bool ChooseLogbuchDatei(TLogbuchWahl &wahl, bool fromAssistant) {
  controls::FileDialogComponent *dialog = controls::GetOpenFileDialog();
  if (!controls::ExecOpenDialog(nullptr, *dialog, "", ""))
    return false;
  // A file that cannot be read as a logbook is said at once, before any window asks about it.
  if (!PruefeLogbuchDatei(withSlashes(dialog->FileName)))
    return false;
  wahl.Datei = dialog->FileName;
  SearchLogbuecher(wahl, fromAssistant);
  if (wahl.Programm.empty()) {
    TLogbuchFrage frage;
    if (platform::execModal(frage) != platform::mrOk)
      return false;
    if (frage.eKeinLogbuch->isChecked())
      wahl.KeinLogprogramm = true;
    else
      wahl.Programm = frage.Programm();
  } else if (wahl.Programm == "VOREX99" || wahl.Programm == "VOREX2000" ||
             wahl.Programm == "ZENTRELLA" || wahl.Programm == "ZENTRELLA3" ||
             wahl.Programm == "ZENTRELLA4") {
    TLogbuchFrage2 frage;
    if (platform::execModal(frage) != platform::mrOk)
      return false;
    wahl.Programm = frage.Programm();
  }
  return true;
}

bool SearchLogbuchVerzeichnis(TLogbuchWahl &wahl, bool fromAssistant) {
  std::string dir = wahl.Verzeichnis;
  if (!controls::BrowseForFolder("Verzeichnis des Logbuchs", "", dir, false, false, false))
    return false;
  wahl.Verzeichnis = dir;
  if (!dir.empty())
    SearchLogbuecher(wahl, fromAssistant);
  if (wahl.Status != 1 || wahl.Programm.empty() || wahl.Gefunden.empty()) {
    platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                     "im angegebenen Verzeichnis wurde keine Logbuchdatei gefunden!");
    return false;
  }
  if (wahl.Gefunden.size() == 1) {
    TeileEintrag(wahl.Gefunden.front(), wahl.Programm, wahl.Datei);
    return true;
  }
  TLogbuchauswahl auswahl;
  for (const std::string &e : wahl.Gefunden)
    auswahl.Liste->addItem(platform::toQString(e));
  if (platform::execModal(auswahl) != platform::mrOk || auswahl.Liste->currentRow() < 0)
    return false;
  TeileEintrag(wahl.Gefunden[static_cast<std::size_t>(auswahl.Liste->currentRow())], wahl.Programm,
               wahl.Datei);
  return true;
}

bool SearchLogbuchProgramm(TLogbuchWahl &wahl) {
  const bool opened = lb::OpenKEVAIH();
  TLogbuchWahl kopie = wahl;
  bool result = false;
  {
    TSucheFilterLB fenster(kopie);
    if (platform::execModal(fenster) != platform::mrCancel &&
        fenster.DatListe->currentItem() != nullptr) {
      TeileEintrag(platform::fromQString(fenster.DatListe->currentItem()->text()), wahl.Programm,
                   wahl.Datei);
      result = true;
    }
  }
  if (opened)
    lb::CloseKEVAIH();
  return result;
}

bool ChooseLogbuch(bool &update, TLogbuchWahl &wahl, const lb::TLogbuchDefRec &def, int mode,
                   bool fromAssistant, uint8_t &art, lb::FieldMapValues &slotWerte) {
  wahl = TLogbuchWahl{};
  update = false;
  if (mode == 0 || mode == 1) {
    TOeffneLogbuch fenster;
    fenster.SetAuswahlMoeglich(dateiDa(def.Datei));
    const int r = platform::execModal(fenster);
    mode = r == 14 ? 14 : 2;
  }
  switch (mode) {
  case 11:
    return ChooseLogbuchDatei(wahl, fromAssistant);
  case 12:
    return SearchLogbuchVerzeichnis(wahl, fromAssistant);
  case 13:
    return SearchLogbuchProgramm(wahl);
  case 14:
    update = true;
    return true;
  case 15: {
    int32_t call = 0, modeSlot = 0, freq = 0, band = 0;
    if (!platform::Dienst(readLogbuchHooks().chooseDatendatei, "ReadLogbuchHooks.chooseDatendatei",
                          wahl, call, modeSlot, freq, band, art))
      return false;
    slotWerte[slotIndex(2)] = call;
    slotWerte[slotIndex(16)] = modeSlot;
    slotWerte[slotIndex(18)] = freq;
    slotWerte[slotIndex(17)] = band;
    return true;
  }
  default:
    return false;
  }
}

// ---- Identifying and opening -------------------------------------------------------------------

bool OpenLogbuchDatei(uint8_t art, const std::string &fileName, const std::string &programm,
                      DbfKopf &kopf, LogbuchDatei &f) {
  const std::string path = withSlashes(fileName);
  switch (art) {
  case lb::laDBase:
    if (!f.laden(path))
      return false;
    // A table read again may have been written anew since: its header is checked as on the
    // first read.
    if (!PruefeDbfKopf(f, path) || f.lesen(kopf.data(), kopf.size()) < kopf.size())
      return false;
    f.pos = std::min<std::size_t>(32, f.daten.size());
    return true;
  case lb::laBinaer: {
    lb::FieldMapValues slotWerte{};
    Spaltentabelle spalten{};
    return OpenFremdformat(f, path, programm, slotWerte, spalten);
  }
  case lb::laTextGetrennt:
  case lb::laTextFest:
  case lb::laAdif:
    return f.laden(path);
  case lb::laDatenbank:
  case lb::laEingabeDatei:
  case 8:
    return true;
  default:
    return false;
  }
}

bool IdentifyLogbuch(bool update, LogbuchDatei &f, const lb::TLogbuchDefRec &def,
                     TLogbuchWahl &wahl, uint8_t &art, Spaltentabelle &spalten,
                     lb::FieldMapValues &slotWerte, TextEinstellungen &text, DbfKopf &kopf) {
  std::memset(static_cast<void *>(spalten.data()), 0, sizeof(lb::TSpaltenDefRec) * spalten.size());
  if (update) {
    wahl.Programm = std::string(def.Programm).substr(0, 30);
    wahl.Datei = def.Datei;
    return OpenLogbuchDatei(def.Art, wahl.Datei, wahl.Programm, kopf, f);
  }
  if (!LogbuchArtVonProgramm(art, wahl.Programm)) {
    ImportAssiErgebnis e;
    DateiKopf header{};
    platform::Dienst(readLogbuchHooks().runImportAssistent, "ReadLogbuchHooks.runImportAssistent",
                     wahl.Datei, e, header);
    art = e.Art;
    text.trennzeichen = e.Trennzeichen;
    text.zusammen = e.Zusammenfassen;
    text.ersteZeile = e.ErsteZeile;
    text.textzeichen = e.Texterkennung;
    spalten = e.Spalten;
    // Names taken from the first line of a fixed-width file keep the blanks that filled their
    // column up to its break; recognition knows the names without them.
    if (art == lb::laTextFest)
      for (lb::TSpaltenDefRec &s : spalten)
        s.Name = rs::TrimStr(s.Name.str());
    slotWerte = SlotsVonAssistent(e.FeldSpalten);
    kopf = header;
    if (e.KeinLogbuch)
      wahl.KeinLogprogramm = true;
  }
  switch (art) {
  case lb::laDBase:
    return ReadDbfKopf(f, withSlashes(wahl.Datei), kopf, spalten);
  case lb::laTextGetrennt:
  case lb::laTextFest:
  case lb::laAdif:
    return PrepareTextDatei(f, withSlashes(wahl.Datei));
  case lb::laBinaer:
    return OpenFremdformat(f, withSlashes(wahl.Datei), wahl.Programm, slotWerte, spalten);
  case lb::laDatenbank:
  case lb::laEingabeDatei:
  case lb::laZentrellaLogbuch:
    return true;
  default:
    return false;
  }
}

bool ReadLogbuchDaten(bool update, lb::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant,
                      const DbfKopf &kopf, const lb::TLogbuchDefRec *bisher,
                      const lb::TLogbuchDefRec *eigene) {
  bool ok = false;
  switch (def.Art) {
  case lb::laDBase:
    ok = ReadDbfDaten(update, def, f, fromAssistant, kopf, bisher);
    break;
  case lb::laTextGetrennt:
  case lb::laTextFest:
    ok = ReadTextDaten(update, def, f, fromAssistant);
    break;
  case lb::laBinaer:
    ok = ReadFremdDaten(update, def, f, fromAssistant);
    break;
  case lb::laAdif:
    ok = ReadADIF(update, def, f, fromAssistant, bisher, eigene);
    break;
  case lb::laDatenbank:
  case lb::laZentrellaLogbuch:
    if (!update)
      SetDatenbankFeldmap(def);
    ok = !update;
    break;
  case lb::laEingabeDatei:
    if (!update && lb::Dateien.QVINPUT.isOpen()) {
      // The key columns of the data file's input form.
      const auto *form = lb::Dateien.QVINPUT.rec<lb::TEingabeRec>();
      def.LogbuchSchluesselAnzahl = form->Logbuch.LogbuchSchluesselAnzahl;
      std::memcpy(def.SchluesselLogbuch, form->Logbuch.SchluesselLogbuch,
                  sizeof def.SchluesselLogbuch);
    }
    ok = !update;
    break;
  default:
    ok = false;
  }
  platform::Dienst(importHooks().processMessages, "ImportHooks.processMessages");
  return ok;
}

void CloseLogbuchImport(uint8_t, LogbuchDatei &f) {
  f.schliessen();
}

namespace {

// A renumbering of the label's columns that a read leaves to the store that makes it stand: the
// description before and, per column of it, its number now.
struct Umnummerierung {
  const lb::TLogbuchDefRec *vorher = nullptr;
  std::array<uint8_t, 53> nummer{};
};

// The columns the current label prints: those its design names and its e-mail field.
std::set<int32_t> gedruckteSpalten() {
  std::set<int32_t> spalten = editor::FelderDesDesigns();
  if (lb::AktLabel->EMailFeld > 0)
    spalten.insert(lb::AktLabel->EMailFeld);
  return spalten;
}

// The label's description `def` numbers its columns by `nummer` (per column of `eigene`, which
// numbered them before) and is stored. Where a column got another number, the label's
// placeholders, print conditions, e-mail field and e-mail text are to follow in the store that
// makes the read stand (`offen`: the description stored now and the design left as it was belong
// together as much as the old ones, should the read be put back); otherwise the masks that
// printed a column whole print it whole at its width now. The columns of `eigene` not found in the
// file (`fehlend`, 1-based) that the label prints (`gedruckt`) are told by their names: their
// placeholders print nothing. Those the file may still hold but does not name clearly (`unklar`)
// are told as such, the others as no longer in the file.
void FolgeDenNummern(const lb::TLogbuchDefRec &eigene, lb::TLogbuchDefRec &def,
                     const std::array<uint8_t, 53> &nummer, bool umnummeriert,
                     const std::vector<int> &fehlend, const std::vector<int> &unklar,
                     const std::set<int32_t> &gedruckt, Umnummerierung &offen) {
  std::string namen;
  int anzahl = 0;
  std::string unklareNamen;
  int unklareAnzahl = 0;
  for (const int c : fehlend) {
    if (gedruckt.count(c) == 0)
      continue;
    // The name as the user knows it, without the blanks a line of names may have put around it.
    const std::string name = rs::TrimStr(eigene.Spalten[c - 1].Name.view());
    if (std::find(unklar.begin(), unklar.end(), c) != unklar.end()) {
      unklareNamen += (unklareNamen.empty() ? "" : ", ") + name;
      ++unklareAnzahl;
      continue;
    }
    namen += (namen.empty() ? "" : ", ") + name;
    ++anzahl;
  }
  lb::StoreAktLabel();
  if (umnummeriert)
    offen = {&eigene, nummer};
  else
    editor::WeiteFeldmaskenAus(eigene, def);
  const std::string feld = def.Art == lb::laAdif ? "ADIF-Feld" : "Feld";
  std::string verloren;
  if (anzahl > 0)
    verloren = "Die Logbuchdatei \"" + def.Datei.str() + "\" enth\xE4lt " +
               (anzahl == 1 ? "das " + feld + " " + namen + " nicht mehr, das"
                            : "die " + feld + "er " + namen + " nicht mehr, die") +
               " dieses Label druckt; die Platzhalter bleiben leer.";
  std::string ungenannt;
  if (unklareAnzahl > 0)
    ungenannt = "Die Logbuchdatei \"" + def.Datei.str() + "\" benennt " +
                (unklareAnzahl == 1 ? "das " + feld + " " + unklareNamen + ", das"
                                    : "die " + feld + "er " + unklareNamen + ", die") +
                " dieses Label druckt, nicht mehr eindeutig; die Platzhalter bleiben leer. "
                "Ordnen Sie die Spalten beim erneuten Ausw\xE4hlen der Datei (Logbuch "
                "einlesen) zu.";
  MeldeAmEnde({verloren, ungenannt});
}

// The columns of `vorher`, a description of the delimited text `f` as it was last read, that read
// it: all of them where its first line changed since (the columns behind those it named then are
// not known), else as many as that line names (those behind read nothing: an earlier read found
// them no more).
std::size_t lesendeSpalten(LogbuchDatei &f, const lb::TLogbuchDefRec &vorher) {
  uint32_t bisher = 0;
  std::memcpy(&bisher, vorher.KopfzeileStand, sizeof bisher);
  if (bisher == 0 || KopfzeilenStand(f, vorher) != bisher)
    return 52;
  return KopfzeilenZellen(f, vorher).size();
}

// After a read from scratch of the same file (`def`, built anew without sort keys): the sorts
// the label chose for its lists and its search field (kept in `eigene`) follow their columns to
// their numbers now (`nummer`, per column of `eigene`), so that the cards sorted by the call come
// out so still. Where a key column has no number now, the sorts start anew as the read left them.
void BehalteSortierung(const lb::TLogbuchDefRec &eigene, const std::array<uint8_t, 53> &nummer,
                       lb::TLogbuchDefRec &def) {
  for (const uint8_t *liste : {eigene.SchluesselLogbuch, eigene.SchluesselAuswahl})
    for (std::size_t k = 0; k < 52 && liste[k] != 0; ++k)
      if (liste[k] > 52 || nummer[liste[k]] == 0)
        return;
  std::memcpy(def.SchluesselLogbuch, eigene.SchluesselLogbuch, sizeof def.SchluesselLogbuch);
  std::memcpy(def.SchluesselAuswahl, eigene.SchluesselAuswahl, sizeof def.SchluesselAuswahl);
  def.LogbuchSchluesselAnzahl = eigene.LogbuchSchluesselAnzahl;
  def.AuswahlSchluesselAnzahl = eigene.AuswahlSchluesselAnzahl;
  def.SortLinks = eigene.SortLinks;
  def.SortRechts = eigene.SortRechts;
  for (uint8_t *liste : {def.SchluesselLogbuch, def.SchluesselAuswahl})
    for (std::size_t k = 0; k < 52 && liste[k] != 0; ++k)
      liste[k] = nummer[liste[k]];
  if (eigene.SuchFeld < 52 && nummer[eigene.SuchFeld + 1U] != 0)
    def.SuchFeld = static_cast<uint8_t>(nummer[eigene.SuchFeld + 1U] - 1);
}

// After a read from scratch of a delimited text or an ADIF file (`def`, stored here) for a label
// whose description before (`eigene`) named the columns of the same kind of file: the label
// follows each column to its number by its name (a header written again with its columns in
// another order or one inserted, the next export's tags in another order); a text's columns by
// what identifies them (textspalten.h), keeping the names the user gave them. A column the label
// prints whose field the file no longer holds stays, empty, behind the file's columns, so that it
// prints nothing rather than another field, and is told by its name (once: one that read nothing
// already is not told again).
void FolgeDenSpaltennamen(LogbuchDatei &f, const lb::TLogbuchDefRec &eigene,
                          lb::TLogbuchDefRec &def, Umnummerierung &offen) {
  std::array<uint8_t, 53> nummer{};
  bool umnummeriert = false;
  std::vector<int> fehlend;
  std::vector<int> unklar;
  // Lost, and told, before.
  std::vector<int> weiterhin;
  if (def.Art == lb::laTextGetrennt) {
    const Textspaltenfolge z = OrdneTextspalten(eigene, lesendeSpalten(f, eigene), def);
    BehalteGegebeneNamen(f, eigene, z, def);
    nummer = z.nummer;
    umnummeriert = z.umnummeriert;
    fehlend = z.fehlend;
    unklar = z.unklar;
    weiterhin = z.weiterhinFehlend;
  } else {
    // An ADIF file's column is its tag.
    lb::SpaltenNachNamen z = lb::OrdneSpaltenNachNamen(eigene, def);
    nummer = z.nummer;
    umnummeriert = z.umnummeriert;
    fehlend = std::move(z.fehlend);
  }
  const std::set<int32_t> gedruckt = gedruckteSpalten();
  std::size_t frei = 52;
  while (frei > 0 && def.Spalten[frei - 1].Name.view().empty())
    --frei;
  std::vector<int> verloren = fehlend;
  verloren.insert(verloren.end(), weiterhin.begin(), weiterhin.end());
  std::sort(verloren.begin(), verloren.end());
  for (const int c : verloren) {
    if (gedruckt.count(c) == 0 || frei >= 52)
      continue;
    def.Spalten[frei] = eigene.Spalten[c - 1];
    nummer[static_cast<std::size_t>(c)] = static_cast<uint8_t>(frei + 1);
    umnummeriert = umnummeriert || static_cast<int>(frei + 1) != c;
    ++frei;
  }
  BehalteSortierung(eigene, nummer, def);
  FolgeDenNummern(eigene, def, nummer, umnummeriert, fehlend, unklar, gedruckt, offen);
}

// A delimited text read again whose first line names its columns, where that line changed since
// the last read and names them otherwise than the description (the logging program wrote the
// file again with its columns in another order, one inserted or removed, or named otherwise), or
// where the description holds columns an earlier read found no more: the description before,
// and per column of it its number now.
struct KopfzeilenFolge {
  std::unique_ptr<lb::TLogbuchDefRec> vorher;
  std::array<uint8_t, 53> nummer{};
  bool umnummeriert = false;
  // The columns before (1-based) the line no longer names, to be told, and those of them it may
  // still hold but does not name clearly.
  std::vector<int> fehlend;
  std::vector<int> unklar;
  // Those whose values the print list's copies do not keep in the column of their number: the
  // lost ones, told now or before, and those that found their field in a column another reads.
  std::vector<int> ohneWerte;
};

// The description laid out as the file's first line names its columns now, where it changed
// since the last read (KopfzeileStand): each column on the place of its field (found as
// textspalten.h says), read as before and keeping the line's cell as the name the file gives it,
// the line's new columns named by it, the columns whose fields the line no longer holds behind
// them (they read nothing), every number the description keeps of a column following it. Where
// the line did not change, only the columns behind it that an earlier read found no more are
// looked for again. Nothing where the line names the columns as the description does, names none
// of them (no line of names, or one of data: the columns stay where they are), or where nothing
// was found again.
std::optional<KopfzeilenFolge> folgeDerKopfzeile(LogbuchDatei &f, lb::TLogbuchDefRec &def) {
  uint32_t bisher = 0;
  std::memcpy(&bisher, def.KopfzeileStand, sizeof bisher);
  const uint32_t stand = KopfzeilenStand(f, def);
  if (stand == 0)
    return std::nullopt;
  std::size_t anzahl = 52;
  while (anzahl > 0 && def.Spalten[anzahl - 1].Name.view().empty())
    --anzahl;
  const std::size_t lesend = lesendeSpalten(f, def);
  if (stand == bisher && anzahl <= lesend)
    return std::nullopt;
  const std::vector<std::string> namen = KopfzeilenNamen(f, def);
  bool gleich = namen.size() == anzahl;
  for (std::size_t k = 0; k < namen.size() && gleich; ++k)
    gleich = def.Spalten[k].Name.view() == namen[k];
  if (gleich)
    return std::nullopt;
  const auto kopf = std::make_unique<lb::TLogbuchDefRec>(KopfzeilenSpalten(f, def));
  Textspaltenfolge z = OrdneTextspalten(def, lesend, *kopf);
  if (!z.benannt)
    return std::nullopt;
  if (stand == bisher ? z.wiedergefunden.empty()
                      : !z.umnummeriert && z.fehlend.empty() && namen.size() <= anzahl) {
    // Nothing moved: each column keeps the name the file gives it now as its mark, so that a
    // later read finds it by that name (a label stored before the columns kept them, named as
    // recognition named them, tells QSL_CALL from CALL from now on).
    if (stand != bisher)
      for (std::size_t c = 1; c <= anzahl; ++c)
        if (z.nummer[c] == c && lb::OwnNameMark(kopf->Spalten[c - 1]) != 0)
          std::memcpy(def.Spalten[c - 1].OwnNameMark, kopf->Spalten[c - 1].OwnNameMark,
                      sizeof def.Spalten[c - 1].OwnNameMark);
    return std::nullopt;
  }
  KopfzeilenFolge folge;
  folge.vorher = std::make_unique<lb::TLogbuchDefRec>(def);
  const auto neu = std::make_unique<lb::TLogbuchDefRec>(def);
  for (std::size_t k = 0; k < 52; ++k)
    neu->Spalten[k] = k < namen.size() ? kopf->Spalten[k] : lb::TSpaltenDefRec{};
  const auto geteilt = [&z](std::size_t c) {
    return std::find(z.geteilt.begin(), z.geteilt.end(), static_cast<int>(c)) != z.geteilt.end();
  };
  // A column found again where another one reads its field takes that column's place: it is
  // the label's own, the other one an earlier read added under the name the file gives it.
  for (const bool zuletzt : {false, true})
    for (std::size_t c = 1; c <= 52; ++c)
      if (z.nummer[c] != 0 && geteilt(c) == zuletzt) {
        lb::TSpaltenDefRec &s = neu->Spalten[z.nummer[c] - 1U];
        s = def.Spalten[c - 1];
        // The name the file gives it now.
        if (lb::OwnNameMark(kopf->Spalten[z.nummer[c] - 1U]) != 0)
          std::memcpy(s.OwnNameMark, kopf->Spalten[z.nummer[c] - 1U].OwnNameMark,
                      sizeof s.OwnNameMark);
      }
  std::vector<int> verloren = z.fehlend;
  verloren.insert(verloren.end(), z.weiterhinFehlend.begin(), z.weiterhinFehlend.end());
  std::sort(verloren.begin(), verloren.end());
  std::size_t frei = namen.size();
  for (const int c : verloren)
    if (frei < 52) {
      neu->Spalten[frei] = def.Spalten[c - 1];
      z.nummer[static_cast<std::size_t>(c)] = static_cast<uint8_t>(frei + 1);
      z.umnummeriert = z.umnummeriert || static_cast<int>(frei + 1) != c;
      ++frei;
    }
  lb::NummeriereSpaltenverweiseUm(*neu, z.nummer);
  std::memcpy(static_cast<void *>(&def), neu.get(), sizeof def);
  folge.nummer = z.nummer;
  folge.umnummeriert = z.umnummeriert;
  folge.fehlend = std::move(z.fehlend);
  folge.unklar = std::move(z.unklar);
  folge.ohneWerte = std::move(verloren);
  folge.ohneWerte.insert(folge.ohneWerte.end(), z.geteilt.begin(), z.geteilt.end());
  return folge;
}

// The print list's copies of a delimited text's lines, made while the description numbered the
// columns as it did before (`folge`), are written again with each value in the column of its field
// now, so that each chosen QSO prints its values in their places; a column the file no longer
// holds keeps no value, as it reads none of the logbook's QSOs. The file is emptied and filled
// anew, so that its index holds the keys the columns give now. False when not every copy could be
// written again (a full disk): the read is then not taken over.
bool passeTextDrucklisteAn(const KopfzeilenFolge &folge) {
  const std::optional<std::vector<std::string>> kopien =
      nimmKopien(*folge.vorher, [](const uint8_t *satz) {
        return std::size_t{satz[lb::LogbuchRecFixedSize]} + 1;
      });
  if (!kopien || kopien->empty())
    return true;
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  const char sep = EffektivesTrennzeichen(def.Trennzeichen);
  const auto neueZeile = [&](const std::string &kopie) {
    std::string_view zeile;
    if (kopie.size() > lb::LogbuchRecFixedSize)
      zeile = std::string_view(kopie).substr(lb::LogbuchRecFixedSize + 1,
                                             static_cast<uint8_t>(kopie[lb::LogbuchRecFixedSize]));
    // Lines are stored with their values joined plainly (ReadTextDaten), never merged.
    const std::vector<std::string> felder = lb::SplitFelder(zeile, sep, def.Textzeichen);
    std::vector<std::string> neu;
    for (std::size_t c = 1; c <= felder.size() && c <= 52; ++c)
      if (const std::size_t k = folge.nummer[c];
          k != 0 && std::find(folge.ohneWerte.begin(), folge.ohneWerte.end(),
                              static_cast<int>(c)) == folge.ohneWerte.end()) {
        neu.resize(std::max(neu.size(), k));
        neu[k - 1] = felder[c - 1];
      }
    const std::string text = lb::JoinFelder(neu, sep, def.Textzeichen).substr(0, 255);
    return std::string(1, static_cast<char>(text.size())) + text;
  };
  return schreibeKopien(*kopien, neueZeile, "Logbuchdatei \"" + def.Datei.str() + "\"");
}

} // namespace

// ---- The road ----------------------------------------------------------------------------------

bool ReadLogbuch(int mode, bool fromAssistant, bool &chosen) {
  chosen = true;
  if (lb::AktLabel == nullptr) {
    chosen = false;
    return false;
  }
  bool result = false;
  lb::FieldMapValues slotWerte{};
  slotWerte.fill(0);
  uint8_t art = 0;
  TLogbuchWahl wahl;
  bool update = false;
  if (!ChooseLogbuch(update, wahl, lb::AktLabel->Logbuch, mode, fromAssistant, art, slotWerte)) {
    chosen = false;
    return false;
  }

  LogbuchDatei f;
  DbfKopf kopf{};
  Spaltentabelle spalten{};
  TextEinstellungen text;
  auto cleanUp = [&] {
    ImportFortschritt(fromAssistant).hide();
    CloseLogbuchImport(art, f);
  };
  try {
    lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    // The label's description of the same dBase table, text or ADIF file before a read from
    // scratch.
    std::unique_ptr<lb::TLogbuchDefRec> bisher;
    // The columns the files' rows of the table were laid out by, where the description built
    // anew was numbered as they are (wieDieZeilen): the print list stays and follows the read.
    std::unique_ptr<lb::TLogbuchDefRec> zeilen;
    // The label's description of a delimited text or an ADIF file before a read from scratch of
    // such a file (the same file, or the next export under another name): the numbers its design
    // names columns by, which follow the columns' names to their numbers after the read.
    std::unique_ptr<lb::TLogbuchDefRec> eigeneSpalten;
    // Where the read gives the label's columns other numbers: what its design follows.
    Umnummerierung umnummerierung;
    // A delimited text read again whose line of names changed since: how its columns moved.
    std::optional<KopfzeilenFolge> kopfzeile;
    if (IdentifyLogbuch(update, f, def, wahl, art, spalten, slotWerte, text, kopf)) {
      result = true;
      // A read that rewrites the import file or empties the print list (every kind read into
      // rows, and a label given an own data file or the sibling's logbook, whose QSOs go into the
      // print list) leaves both and the label's description as they were or as they are after
      // it, at a kill on the way, also while a message of the read waits, and where the read
      // stops short (a full disk): the chosen QSOs of the label that read before stay.
      std::optional<lb::LogbuchUmbau> umbau;
      if (ersetztZeilen(update, update ? def.Art : art))
        umbau.emplace();
      // The file named as the user knows its kind.
      const std::string genannt =
          std::string((update ? def.Art : art) == lb::laDBase ? "dBase-Datei" : "Logbuchdatei") +
          " \"" + wahl.Datei + "\"";
      // Without the guard a read that stopped short would stay cut: it does not begin.
      if (umbau && !umbau->fehlt().empty()) {
        platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                         "Die " + genannt +
                             " wird nicht eingelesen, das Logbuch bleibt, wie es zuletzt "
                             "eingelesen wurde: " +
                             umbau->fehlt() + ".");
        cleanUp();
        return false;
      }
      const bool geschuetzt = umbau.has_value();
      // The logbook the files held as the label's own before a read from scratch: chosen again,
      // its chosen QSOs go as the user asked by reading it anew, and that is not told.
      const bool eigeneZeilen =
          !update && lb::TeiltDruckliste(def) && !lb::FremdeZeilen(false).fremd;
      const uint8_t eigeneArt = def.Art;
      const std::string eigeneDatei = rs::TrimStr(def.Datei.view());
      // The chosen QSOs a read from scratch drops, told once the read stands.
      lb::ZeilenUebernahme verworfen;
      if (!update) {
        auto vorher = std::make_unique<lb::TLogbuchDefRec>(def);
        BuildLogbuchDef(def, art, {wahl.Datei, wahl.Programm, wahl.KeinLogprogramm}, slotWerte,
                        spalten, 0, text.textzeichen, text.ersteZeile, text.zusammen,
                        text.trennzeichen);
        if (art == lb::laDBase) {
          // The field assignment below names the table's columns in the code page its header
          // names (or its texts, where it names none); the read of the data learns the same
          // byte. Taken from the columns in the file's order, before they are renumbered.
          def.DbfSprache = DbfLeseSprache(f, def);
          // The same table chosen again: its placeholders and print conditions keep naming the
          // columns they named, whatever the file's layout now (dbfspalten.h).
          if (DieselbeDbfTabelle(*vorher, def)) {
            BehalteDbfSpaltennummern(f, *vorher, def);
            bisher = std::move(vorher);
          } else if (const std::optional<lb::TLogbuchDefRec> z = lb::ZeilenBeschreibung(def);
                     z && wieDieZeilen(f, *z, def)) {
            zeilen = std::make_unique<lb::TLogbuchDefRec>(*z);
          }
        } else {
          // A text whose first line names its columns: each keeps the name the file gives it,
          // by which a later read finds it, also where the user named it otherwise.
          MerkeKopfzeilenNamen(f, def);
          // A text under another name is a logbook of its own: its placeholders are assigned
          // anew where the label is given it (the list manager's logbook page).
          if (lb::NachSpaltennamen(def) && vorher->Art == art &&
              (art == lb::laAdif || vorher->Datei.str() == def.Datei.str()))
            eigeneSpalten = std::make_unique<lb::TLogbuchDefRec>(*vorher);
          // The rows another label read of this ADIF file: the description built anew gives each
          // tag the column the rows give it (new tags after them), so that the QSOs chosen under
          // that label stay in the print list as they are.
          std::optional<lb::TLogbuchDefRec> z;
          if (art == lb::laAdif && !eigeneZeilen)
            z = lb::ZeilenBeschreibung(def);
          if (z) {
            zeilen = std::make_unique<lb::TLogbuchDefRec>(*z);
          } else if ((art == lb::laTextGetrennt || art == lb::laTextFest || art == lb::laAdif) &&
                     vorher->Art == art &&
                     (vorher->Datei.str() == def.Datei.str() || art == lb::laAdif)) {
            // The same text or ADIF file chosen again: a delimited column keeps its width at least
            // (an ADIF column stays on its tag, ReadADIF, also in the next export under another
            // name), and the masks that printed a column whole follow it.
            for (std::size_t c = 0; c < 52; ++c)
              if (art == lb::laTextGetrennt && !def.Spalten[c].Name.str().empty() &&
                  def.Spalten[c].Name.view() == vorher->Spalten[c].Name.view())
                def.Spalten[c].Breite = std::max(def.Spalten[c].Breite, vorher->Spalten[c].Breite);
            bisher = std::move(vorher);
          }
        }
        lb::StoreAktLabel();
        if (wahl.Programm.empty() && art == lb::laDBase && !wahl.KeinLogprogramm)
          result = ShowFeldzuordnung();
      }
      if (rs::IfdErrorClass == 0) {
        const uint8_t kind = def.Art;
        if (!update && zeilen == nullptr &&
            (kind == lb::laDBase || kind == lb::laTextGetrennt || kind == lb::laTextFest ||
             kind == lb::laBinaer || kind == lb::laAdif)) {
          // Another logbook's QSOs, or the table's in another label's columns the description
          // built anew could not be numbered as (wieDieZeilen). Rows another label on the table
          // laid out as the description built anew lays them out, its columns on the same fields,
          // keep the QSOs chosen under it, as where it is numbered as they are; so do the rows of
          // a text or ADIF file another label read, which are the file's lines for every label.
          const bool eigenerLauf =
              eigeneZeilen && eigeneArt == kind && eigeneDatei == rs::TrimStr(def.Datei.view());
          const bool wieGelegt =
              !eigenerLauf &&
              (kind == lb::laDBase ? lb::ZeilenWieBeschrieben(def)
                                   : kind != lb::laBinaer && lb::ZeilenWieGelegt(def));
          if (!eigenerLauf && !wieGelegt)
            verworfen = lb::FremdeZeilen(false);
          if (!wieGelegt && lb::OpenLogbuch(2, lb::lsAuswahl)) {
            // Rows of this table in these widths that another label read before the rows' columns
            // were kept beside them: whose fields they hold cannot be told, and the QSOs chosen
            // go with the read; that is told too.
            if (!eigenerLauf && !verworfen.fremd && kind == lb::laDBase &&
                lb::ZeilenHerkunft() == lb::LogbuchHerkunft(def)) {
              verworfen.geleert =
                  std::max<int32_t>(lb::GetLogbuchFile(2, lb::lsAuswahl)->KeyCount(1), 0);
              verworfen.fremd = true;
              verworfen.anderesLayout = true;
            }
            lb::EmptyLogbuch(2, lb::lsAuswahl);
            lb::CloseLogbuch(2, lb::lsAuswahl);
          }
        }
        // The shared print list belongs to this logbook from now on: another logbook's QSOs
        // leave it, whatever the kind (an own data file and the sibling's logbook are not
        // emptied above), also on a reading anew of a label whose logbook does not hold it (a
        // label chosen while the files hold another's): those are told too.
        if (zeilen == nullptr) {
          const lb::ZeilenUebernahme u = lb::UebernimmZeilen(false);
          if (update)
            verworfen = u;
        }
        // The description as the print list's copies were made by it.
        const auto vorher = std::make_unique<lb::TLogbuchDefRec>(def);
        // A delimited text read again whose line of names changed: its columns follow their
        // names before the read measures them.
        if (update)
          kopfzeile = folgeDerKopfzeile(f, def);
        // An ADIF file whose rows another label read keeps its tags on the rows' columns.
        const lb::TLogbuchDefRec *lage =
            bisher != nullptr ? bisher.get() : (def.Art == lb::laAdif ? zeilen.get() : nullptr);
        bool ganz =
            ReadLogbuchDaten(update, def, f, fromAssistant, kopf, lage, eigeneSpalten.get());
        if (ganz) {
          FitSpaltenformate(def, update);
          if (eigeneSpalten != nullptr) {
            FolgeDenSpaltennamen(f, *eigeneSpalten, def, umnummerierung);
          } else if (kopfzeile) {
            ganz = (!kopfzeile->umnummeriert && kopfzeile->ohneWerte.empty()) ||
                   passeTextDrucklisteAn(*kopfzeile);
            if (ganz)
              FolgeDenNummern(*kopfzeile->vorher, def, kopfzeile->nummer, kopfzeile->umnummeriert,
                              kopfzeile->fehlend, kopfzeile->unklar, gedruckteSpalten(),
                              umnummerierung);
          } else {
            lb::StoreAktLabel();
            editor::WeiteFeldmaskenAus(bisher ? *bisher : *vorher, def);
          }
          const lb::TLogbuchDefRec &kopien = zeilen != nullptr ? *zeilen : *vorher;
          if ((update || zeilen != nullptr) && def.Art == lb::laDBase &&
              !gleicheZeilen(kopien, def))
            ganz = passeDrucklisteAn(kopien);
          // The files hold the table's rows in the layout the description has now: another
          // label on the table with an older description takes them as another source's, or is
          // brought to them (output::BringeLabelZuDenZeilen).
          if (ganz && (def.Art == lb::laDBase || lb::NachSpaltennamen(def)))
            lb::SetZeilenQuelle(def);
        }
        if (!ganz) {
          result = false;
          // A read that failed or stopped short (the import file could not be written whole, the
          // table was refused, the print list could not be taken over whole) is not made the
          // label's: the files and the description go back as they were.
          umbau.reset();
        }
      }
      // The label's design, e-mail field and e-mail text follow its renumbered columns in the
      // store that makes the read stand.
      const auto speichern = [&](std::optional<uint32_t> stand) {
        lb::TLogbuchDefRec &jetzt = lb::AktLabel->Logbuch;
        if (stand)
          std::memcpy(jetzt.UmbauStand, &*stand, sizeof *stand);
        return platform::Dienst(readLogbuchHooks().nummeriereLabelUm,
                                "ReadLogbuchHooks.nummeriereLabelUm", *umnummerierung.vorher, jetzt,
                                umnummerierung.nummer, true);
      };
      const bool umzunummerieren = umnummerierung.vorher != nullptr && result;
      // What the read drops of the chosen QSOs, said once it stands.
      std::string verlust;
      if (verworfen.fremd && verworfen.geleert > 0) {
        const std::string label = lb::AktLabel->Name.str();
        const uint8_t labelArt = lb::AktLabel->Logbuch.Art;
        if (!verworfen.anderesLayout)
          verlust = lb::DatenauswahlGeleert(label, verworfen.geleert);
        else if (update)
          verlust = lb::DatenauswahlAndereSpalten(label, verworfen.geleert, labelArt);
        else
          verlust = lb::DatenauswahlNichtZuzuordnen(label, verworfen.geleert, labelArt);
      }
      if (umbau)
        umbau->meldungNachAbschluss(verlust);
      if (!umbau && umzunummerieren && !geschuetzt)
        (void)speichern(std::nullopt);
      if (umbau && rs::IfdErrorClass == 0 &&
          !umbau->abschliessen(umzunummerieren
                                   ? std::function<bool(std::optional<uint32_t>)>(speichern)
                                   : nullptr)) {
        result = false;
        platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler",
                         "Das Einlesen der " + genannt +
                             " konnte nicht abgeschlossen werden: die neuen Dateien konnten "
                             "nicht auf den Datentr\xE4ger geschrieben werden. " +
                             NichtUebernommen());
        umbau.reset();
      }
      // What was not taken over goes back now, not only at the next open of the files.
      if (umbau && rs::IfdErrorClass != 0)
        umbau.reset();
      if (geschuetzt && !umbau)
        lb::PruefeLogbuchUmbau();
      // Said only where chosen QSOs were dropped, and once the read that dropped them stands: a
      // read put back left them in the print list. Shown, it is no longer kept for the next
      // start.
      if (!verlust.empty() && (!geschuetzt || umbau)) {
        controls::ShowHinweis("Datenauswahl", "Datenauswahl", verlust);
        if (geschuetzt)
          lb::VergissUmbauMeldung();
      }
    }
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
  return result;
}

} // namespace quivel::import
