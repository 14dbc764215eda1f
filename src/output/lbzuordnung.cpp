// The list manager's logbook assignment: a label gets another logbook through the label
// assistant's logbook page, and because placeholders and print conditions name QSO fields by
// number, and numbers depend on the logbook, the design is re-mapped: through the placeholder
// assignment dialog in general, through a fixed table when a label of the sibling program's old
// logbook moves to its newer ones.

#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "editor/labelstore.h"
#include "editor/phzuordg.h"
#include "editor/remapplatzhalter.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbuchwechsel.h"
#include "output/auswahllabel.h"
#include "output/druckeinrichtung.h"
#include "output/emailqsl.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "output/labelsaetze.h"
#include "platform/gui/modalresult.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/element.h"
#include "shapes/qxlabel.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// Field n of the old ZENTRELLA logbook (index n - 1) in ZENTRELLA3/ZENTRELLA4.
constexpr std::array<int32_t, 53> kZentrellaFelder{
    2,  1,  44, 18, 16, 30, 31, 19, 36, 29, 37, 41, 35, 32, 6,  33, 34, 7,
    38, 42, 20, 12, 13, 3,  9,  8,  10, 48, 4,  21, 5,  11, 25, 24, 23, 26,
    27, 51, 52, 53, 54, 55, 56, 66, 57, 46, 17, 67, 58, 49, 47, 22, 50};

std::vector<QPointer<shapekinds::TQxPlatzhalter>> platzhalterAuf(QWidget *container) {
  std::vector<QPointer<shapekinds::TQxPlatzhalter>> out;
  for (QObject *child : container->children())
    if (auto *p = qobject_cast<shapekinds::TQxPlatzhalter *>(child))
      out.emplace_back(p);
  return out;
}

std::string ohneBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

} // namespace

int32_t ZentrellaFeld(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(kZentrellaFelder.size()))
    return n;
  return kZentrellaFelder[static_cast<std::size_t>(n - 1)];
}

void KonvertiereBedingungen(std::vector<lb::TBedingungRec> &liste) {
  for (lb::TBedingungRec &b : liste) {
    const int32_t feld = int32_t{b.Feld} + 1;
    if (feld >= 1 && feld <= 53)
      b.Feld = static_cast<uint8_t>(ZentrellaFeld(feld) - 1);
  }
}

void KonvertiereZentrella(QWidget *container) {
  for (QObject *child : container->children()) {
    shapes::TQxElement *element = shapes::AsElement(child);
    if (element == nullptr)
      continue;
    KonvertiereBedingungen(element->NurDruckenWenn);
    KonvertiereBedingungen(element->NichtDruckenWenn);
    if (auto *text = dynamic_cast<shapes::TQxLabel *>(element))
      for (std::vector<lb::TBedingungRec> &liste : text->OptConditions)
        KonvertiereBedingungen(liste);
    if (auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(element))
      p->FeldIndex = ZentrellaFeld(p->FeldIndex);
  }
}

std::vector<std::pair<std::string, int32_t>> FeldCaptions() {
  std::vector<std::pair<std::string, int32_t>> out;
  for (int32_t n = 1; n <= 52; ++n) {
    std::string caption = lb::GetFeldName(2, n, false, true, false, false, false);
    if (!caption.empty())
      out.emplace_back(std::move(caption), n);
  }
  return out;
}

std::vector<std::string>
AlteFeldEintraege(QWidget *container, const std::vector<std::pair<std::string, int32_t>> &felder,
                  const std::vector<int32_t> &weitere) {
  const auto alle = platzhalterAuf(container);
  const auto genutzt = [&](int32_t n) {
    if (std::find(weitere.begin(), weitere.end(), n) != weitere.end())
      return true;
    for (const QPointer<shapekinds::TQxPlatzhalter> &p : alle)
      if (p && p->FeldIndex == n && !editor::IstEigenstationsPlatzhalter(*p))
        return true;
    return false;
  };
  std::vector<std::string> out;
  for (const auto &[caption, n] : felder)
    if (genutzt(n))
      out.push_back(ohneBlanks(caption) + "[" + std::to_string(n) + "]");
  return out;
}

namespace {

// The columns the current label's e-mail text names (told by the description it was written for)
// and its address column.
std::vector<int32_t> emailSpaltenDesLabels(const lb::TLogbuchDefRec &def) {
  std::vector<int32_t> spalten;
  for (const int c : EMailTextSpalten(def, LiesLabelNotiz()))
    spalten.push_back(c);
  const int32_t feld = lb::AktLabel->EMailFeld;
  if (feld > 0 && std::find(spalten.begin(), spalten.end(), feld) == spalten.end())
    spalten.push_back(feld);
  return spalten;
}

// Stores what a change of logbook made of the label: the design on the container (when it
// changed), the e-mail text and the address column, in the one write of the label's main record
// that also ends its change of logbook (the mark cleared, logbuchwechsel.h). False where that
// write failed or the rewritten e-mail text could not be stored (mail empty): nothing then stood,
// and a text stored for it goes again.
bool speichereZuordnung(QWidget *container, bool design,
                        const std::optional<EMailSpaltenFolge> &mail, uint8_t feld) {
  if (!mail)
    return false;
  EMailSpaltenFolge folge = *mail;
  folge.emailFeld = feld;
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  bool gespeichert = false;
  if (design) {
    gespeichert = editor::SaveElements(e, container, [&folge](lb::TLabelRec &r) {
      folge.uebernehmen(r);
      r.LogbuchWechsel = 0;
    });
  } else if (LabelExistiert(e, lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str())) {
    folge.uebernehmen(*lb::AktLabel);
    lb::AktLabel->LogbuchWechsel = 0;
    lb::StoreAktLabel();
    gespeichert = rs::IfdErrorClass == 0;
  }
  // A text no label came to name goes again.
  if (!gespeichert && folge.textNr > 0)
    LoescheLabelNotiz(folge.textNr);
  return gespeichert;
}

// The new logbook stands for a label whose placeholders need no assignment: the one write that
// clears its mark.
bool speichereOhneZuordnung() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (!LabelExistiert(e, lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str()))
    return false;
  lb::AktLabel->LogbuchWechsel = 0;
  lb::StoreAktLabel();
  return rs::IfdErrorClass == 0;
}

} // namespace

bool TAuswahlLabel::LabelFuerLogbuchAnlegen() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  const std::string gruppe = TrimBlanks(eGruppe->TextValue());
  const std::string name = TrimBlanks(eName->TextValue());
  // A label is stored under its group and name; without them it would be no label to choose.
  if (gruppe.empty() || name.empty()) {
    (gruppe.empty() ? eGruppe : eName)->setFocus();
    return false;
  }
  if (kopieren_) {
    // The copy as "Übernehmen" makes it: every record of the design, a text of its own, never
    // over a label of that name. The logbook is then given to the copy, not to its original.
    const LabelSatzErgebnis r =
        CopyLabelSaetze(e, lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str(), gruppe, name,
                        LabelFelder(gruppe, name));
    if (r != LabelSatzErgebnis::Ok) {
      controls::ShowFehler(LabelSatzMeldung(r));
      return false;
    }
    neu_ = false;
    kopieren_ = false;
    // The copy's design on the preview, whose placeholders follow the logbook.
    SchemaUndVorschau();
    return true;
  }
  e.F->ClearRecord();
  lb::AktLabel->Gruppe = gruppe;
  lb::AktLabel->Name = name;
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  e.F->AddRecord();
  if (rs::IfdErrorClass != 0) {
    // Never let the page store the logbook into another label's record.
    const bool vorhanden = LabelExistiert(e, gruppe, name);
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = gruppe;
    lb::AktLabel->Name = name;
    controls::ShowFehler(LabelSatzMeldung(vorhanden ? LabelSatzErgebnis::BereitsVorhanden
                                                    : LabelSatzErgebnis::Speicherfehler));
    return false;
  }
  neu_ = false;
  return true;
}

void TAuswahlLabel::btnLBZuordnungClick() {
  // A label being made is stored first, so that the logbook page has a record to store into.
  if (neu_ && !LabelFuerLogbuchAnlegen())
    return;
  const auto assi3 = [this] { return auswahlLabelHooks().showLabelAssi3(this, logbuch_); };
  // A label of ZENTRELLA3 only gets its logbook again.
  if (lb::AktLabel->Logbuch.Programm.str() == "ZENTRELLA3") {
    const std::string gruppe = lb::AktLabel->Gruppe.str();
    const std::string name = lb::AktLabel->Name.str();
    std::memcpy(&logbuch_, &lb::AktLabel->Logbuch, sizeof logbuch_);
    assi3();
    raise();
    FillLabelBaum(Labels, bereit_, false);
    SelectLabelNode(gruppe, name, Labels);
    return;
  }
  // The logbook and fields before, for placeholders, e-mail text and address column that must
  // be assigned anew. A new label has neither e-mail text nor address column yet; a copy has
  // those of its original.
  const bool hatPlatzhalter = !platzhalterAuf(LabelBlatt).empty();
  AltesLogbuch alt;
  alt.programm = lb::AktLabel->Logbuch.Programm.str();
  alt.datei = lb::AktLabel->Logbuch.Datei.str();
  alt.beschreibung = std::make_unique<lb::TLogbuchDefRec>(lb::AktLabel->Logbuch);
  alt.emailSpalten = emailSpaltenDesLabels(*alt.beschreibung);
  alt.emailText = !EMailTextSpalten(*alt.beschreibung, LiesLabelNotiz()).empty();
  if (hatPlatzhalter || !alt.emailSpalten.empty())
    alt.felder = FeldCaptions();
  // The label's record as it is stored waits until the new logbook and its assignment stand
  // together; a kill on the way leaves the label on its old logbook.
  lb::LogbuchWechsel wechsel;
  if (!wechsel.begonnen()) {
    controls::ShowFehler(
        "Dem Label kann kein anderes Logbuch zugeordnet werden: " + wechsel.fehlt() + ".");
    return;
  }
  // The logbook page; nothing changes when it is cancelled.
  if (assi3() != platform::mrOk) {
    ZuordnungZuruecknehmen(wechsel, false);
    return;
  }
  // The placeholders follow the new logbook: converted for Zentrella, else assigned anew.
  raise();
  const std::string neuesProgramm = lb::AktLabel->Logbuch.Programm.str();
  Zuordnung z = Zuordnung::Gespeichert;
  if ((neuesProgramm == "ZENTRELLA3" || neuesProgramm == "ZENTRELLA4") &&
      alt.programm == "ZENTRELLA") {
    KonvertiereZentrella(LabelBlatt);
    // The e-mail text's columns and the address column are the old database's fields, converted
    // by the same table.
    const auto neu = [](int n) { return static_cast<int>(ZentrellaFeld(n)); };
    const uint8_t feld = lb::AktLabel->EMailFeld;
    z = speichereZuordnung(
            LabelBlatt, true, EMailFolgtDenSpalten(*alt.beschreibung, neu, &lb::AktLabel->Logbuch),
            feld == 0 ? uint8_t{0} : static_cast<uint8_t>(std::clamp(neu(feld), 0, 255)))
            ? Zuordnung::Gespeichert
            : Zuordnung::Fehlgeschlagen;
    if (z == Zuordnung::Gespeichert) {
      wechsel.abschliessen();
      LogbuchZeigen();
      controls::ShowHinweis("", "", "Label f\xFCr Zentrella umgewandelt.");
    }
  } else {
    z = PlatzhalterNeuZuordnen(alt);
    if (z == Zuordnung::Unnoetig)
      z = speichereOhneZuordnung() ? Zuordnung::Gespeichert : Zuordnung::Fehlgeschlagen;
    if (z == Zuordnung::Gespeichert)
      wechsel.abschliessen();
  }
  if (z != Zuordnung::Gespeichert)
    ZuordnungZuruecknehmen(wechsel, z == Zuordnung::Fehlgeschlagen);
  LogbuchZeigen();
}

void TAuswahlLabel::ZuordnungZuruecknehmen(lb::LogbuchWechsel &wechsel, bool fehlgeschlagen) {
  const bool zurueck = wechsel.zuruecknehmen();
  if (fehlgeschlagen || !zurueck)
    controls::ShowFehler(std::string(fehlgeschlagen
                                         ? "Die Zuordnung der Platzhalter zum neuen Logbuch konnte "
                                           "nicht gespeichert werden. "
                                         : "") +
                         (zurueck ? "Das Label bleibt bei seinem bisherigen Logbuch."
                                  : "Das Label konnte nicht wiederhergestellt werden; beim n\xE4"
                                    "chsten Start "
                                    "bekommt es sein bisheriges Logbuch zur\xFC"
                                    "ck."));
  // The window shows the label as it is again: its old logbook, its design as stored.
  std::memcpy(&logbuch_, &lb::AktLabel->Logbuch, sizeof logbuch_);
  SchemaUndVorschau();
  LogbuchZeigen();
}

TAuswahlLabel::Zuordnung TAuswahlLabel::PlatzhalterNeuZuordnen(const AltesLogbuch &alt) {
  const auto platzhalter = platzhalterAuf(LabelBlatt);
  if (platzhalter.empty() && alt.emailSpalten.empty())
    return Zuordnung::Unnoetig;
  const std::string neuesProgramm = lb::AktLabel->Logbuch.Programm.str();
  const std::string neueDatei = lb::AktLabel->Logbuch.Datei.str();
  if (neuesProgramm == alt.programm && !(alt.programm.empty() && neueDatei != alt.datei))
    return Zuordnung::Unnoetig;
  const std::vector<std::pair<std::string, int32_t>> neueFelder = FeldCaptions();
  std::vector<std::string> neuListe;
  for (const auto &f : neueFelder)
    neuListe.push_back(f.first);
  const std::vector<std::string> altListe =
      AlteFeldEintraege(LabelBlatt, alt.felder, alt.emailSpalten);

  int ergebnis = 0;
  bool alleLoeschen = false;
  std::vector<std::string> zeilen;
  try {
    for (;;) {
      editor::Tphzuordnung dialog(this);
      dialog.Listalt->SetLines(altListe);
      dialog.Listneu->SetLines(neuListe);
      // What leaves the e-mail text with the placeholders is said before it is taken out.
      if (alt.emailText) {
        dialog.FrageUnvollstaendig =
            "Es wurden nicht alle Platzhalter zugeordnet. Die nicht zugeordneten Platzhalter "
            "werden auch aus dem EMail-Text des Labels entfernt. Zuordnung fortsetzen?";
        dialog.FrageAbbruch = "Bei Abbruch werden alle Platzhalter gel\xF6scht, auch die des "
                              "EMail-Textes des Labels. Zuordnung fortsetzen?";
      }
      ergebnis = dialog.ShowModal();
      if (ergebnis == platform::mrCancel) {
        alleLoeschen = controls::AskJaNein(
            "", "Sicherheitsabfrage",
            alt.emailText ? "Alle Platzhalter l\xF6schen, auch die des EMail-Textes?"
                          : "Alle Platzhalter l\xF6schen?",
            false);
        if (alleLoeschen)
          break;
        continue;
      }
      if (ergebnis == editor::Tphzuordnung::mrZurueck)
        continue;
      if (ergebnis == platform::mrOk)
        zeilen = dialog.Listneu->Lines();
      break;
    }
  } catch (const std::exception &) {
    ergebnis = 0;
  }
  // Only OK maps and only an explicit yes deletes; any other ending leaves the label on its old
  // logbook, as it was.
  if (ergebnis != platform::mrOk && !alleLoeschen)
    return Zuordnung::Abgebrochen;
  // Each line of the list stands for the field whose caption it shows; a field without a line
  // is gone (0).
  const std::map<int32_t, int32_t> zeileVonFeld =
      ergebnis == platform::mrOk ? editor::ZuordnungAusListe(zeilen) : std::map<int32_t, int32_t>();
  const auto neueNummer = [&](int32_t n) -> int32_t {
    const auto gefunden = zeileVonFeld.find(n);
    if (gefunden == zeileVonFeld.end() || gefunden->second < 1 ||
        gefunden->second > static_cast<int32_t>(neueFelder.size()))
      return 0;
    return neueFelder[static_cast<std::size_t>(gefunden->second - 1)].second;
  };
  for (const QPointer<shapekinds::TQxPlatzhalter> &p : platzhalter) {
    if (!p || editor::IstEigenstationsPlatzhalter(*p))
      continue;
    if (const int32_t n = neueNummer(p->FeldIndex); n != 0)
      p->FeldIndex = n;
    else
      delete p.data();
  }
  // The e-mail text's column placeholders and the address column follow the same assignment,
  // stored in the write that stores the design.
  const auto neu = [&neueNummer](int n) { return static_cast<int>(neueNummer(n)); };
  const uint8_t feld = lb::AktLabel->EMailFeld;
  return speichereZuordnung(LabelBlatt, !platzhalter.empty(),
                            EMailFolgtDenSpalten(*alt.beschreibung, neu, &lb::AktLabel->Logbuch),
                            feld == 0 ? uint8_t{0}
                                      : static_cast<uint8_t>(std::clamp(neu(feld), 0, 255)))
             ? Zuordnung::Gespeichert
             : Zuordnung::Fehlgeschlagen;
}

} // namespace quivel::output
