#include "output/labelsaetze.h"

#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/designsave.h"
#include "logbook/fields.h"
#include "logbook/keys.h"
#include "output/druckeinrichtung.h"
#include "output/emailqsl.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "shapes/editorhost.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

lb::TLabelRec &satz(lb::DateiEintrag &file) {
  return *file.rec<lb::TLabelRec>();
}

// The first 30 key characters: what tells one label from another.
std::string labelTeil(const std::string &gruppe, const std::string &name) {
  return lb::MakeLabelKey(gruppe, name, 0).substr(0, 30);
}

std::string labelTeil(const lb::TLabelRec &r) {
  return labelTeil(r.Gruppe.str(), r.Name.str());
}

// Reads the record of the label with that sequence number (exact key); false when none.
bool sucheSatz(lb::DateiEintrag &file, const std::string &gruppe, const std::string &name,
               int32_t folge) {
  file.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, folge));
  return rs::IfdErrorClass == 0;
}

// Leaves the label's main record in the buffer, or clears the buffer when it has none.
void zurueckAuf(lb::DateiEintrag &file, const std::string &gruppe, const std::string &name) {
  if (!sucheSatz(file, gruppe, name, 0))
    file.F->ClearRecord();
}

} // namespace

std::string LabelSatzMeldung(LabelSatzErgebnis ergebnis) {
  switch (ergebnis) {
  case LabelSatzErgebnis::Ok:
    return {};
  case LabelSatzErgebnis::BereitsVorhanden:
    return "Label bereits vorhanden!";
  case LabelSatzErgebnis::NichtGefunden:
    return "Fehler beim Laden des Labels!";
  case LabelSatzErgebnis::Speicherfehler:
    break;
  }
  return "Fehler beim Speichern des Labels!";
}

bool LabelExistiert(lb::DateiEintrag &file, const std::string &gruppe, const std::string &name) {
  return file.isOpen() && sucheSatz(file, gruppe, name, 0);
}

namespace {

// The chain's main record under the new group and name with the caller's changes.
void aendereKopf(lb::DateiEintrag &file, lb::LabelChain &kette, const std::string &gruppe,
                 const std::string &name, const LabelSatzAnpassung &anpassen) {
  file.F->ClearRecord();
  std::memcpy(file.Buf, kette.main.data(), kette.main.size());
  lb::TLabelRec &r = satz(file);
  r.Gruppe = gruppe;
  r.Name = name;
  if (anpassen)
    anpassen(r);
  std::memcpy(kette.main.data(), file.Buf, lb::LabelRecFixedSize);
}

} // namespace

LabelSatzErgebnis CopyLabelSaetze(lb::DateiEintrag &file, const std::string &quelleGruppe,
                                  const std::string &quelleName, const std::string &zielGruppe,
                                  const std::string &zielName, const LabelSatzAnpassung &anpassen) {
  if (!file.isOpen())
    return LabelSatzErgebnis::Speicherfehler;
  lb::LabelChain kette;
  if (!lb::ReadLabelChain(file, quelleGruppe, quelleName, kette)) {
    file.F->ClearRecord();
    return LabelSatzErgebnis::NichtGefunden;
  }
  const int32_t textNr = satz(file).TextNr;
  if (LabelExistiert(file, zielGruppe, zielName)) {
    zurueckAuf(file, quelleGruppe, quelleName);
    return LabelSatzErgebnis::BereitsVorhanden;
  }
  // The copy's notes and e-mail text are its own: mended there, they leave the original's.
  std::optional<std::string> text;
  if (textNr > 0) {
    std::string gelesen;
    switch (lb::ReadLabelText(textNr, gelesen)) {
    case lb::LabelTextRead::Ok:
      text = std::move(gelesen);
      break;
    case lb::LabelTextRead::Missing:
      break;
    case lb::LabelTextRead::FileFailed:
      zurueckAuf(file, quelleGruppe, quelleName);
      return LabelSatzErgebnis::Speicherfehler;
    }
  }
  aendereKopf(file, kette, zielGruppe, zielName, [&](lb::TLabelRec &r) {
    // A number naming no record is not taken along: a text added later may get it.
    if (!text)
      r.TextNr = 0;
    if (anpassen)
      anpassen(r);
  });
  switch (lb::AddLabel(file, kette, text)) {
  case lb::LabelWriteResult::Ok:
    return LabelSatzErgebnis::Ok;
  case lb::LabelWriteResult::Exists:
    zurueckAuf(file, quelleGruppe, quelleName);
    return LabelSatzErgebnis::BereitsVorhanden;
  case lb::LabelWriteResult::Failed:
    break;
  }
  zurueckAuf(file, quelleGruppe, quelleName);
  return LabelSatzErgebnis::Speicherfehler;
}

LabelSatzErgebnis RenameLabelSaetze(lb::DateiEintrag &file, const std::string &alteGruppe,
                                    const std::string &alterName, const std::string &neueGruppe,
                                    const std::string &neuerName,
                                    const LabelSatzAnpassung &anpassen) {
  if (!file.isOpen())
    return LabelSatzErgebnis::Speicherfehler;
  lb::LabelChain kette;
  if (!lb::ReadLabelChain(file, alteGruppe, alterName, kette)) {
    file.F->ClearRecord();
    return LabelSatzErgebnis::NichtGefunden;
  }
  aendereKopf(file, kette, neueGruppe, neuerName, anpassen);
  LabelSatzErgebnis ergebnis = LabelSatzErgebnis::Speicherfehler;
  switch (lb::MoveLabel(file, alteGruppe, alterName, kette)) {
  case lb::LabelWriteResult::Ok:
    return LabelSatzErgebnis::Ok;
  case lb::LabelWriteResult::Exists:
    ergebnis = LabelSatzErgebnis::BereitsVorhanden;
    break;
  case lb::LabelWriteResult::Failed:
    break;
  }
  zurueckAuf(file, alteGruppe, alterName);
  return ergebnis;
}

LabelLoeschErgebnis DeleteLabelSaetze(lb::DateiEintrag &file, const std::string &gruppe,
                                      const std::string &name) {
  LabelLoeschErgebnis ergebnis;
  if (!file.isOpen())
    return ergebnis;
  const int32_t geloescht = lb::RemoveLabel(file, gruppe, name);
  if (geloescht < 0) {
    ergebnis.fehler = true;
    file.F->ClearRecord();
    return ergebnis;
  }
  ergebnis.geloescht = geloescht;
  // The label that follows: the first record after the label's keys.
  file.F->FindRecord(1, lb::MakeLabelKey(gruppe, name, std::numeric_limits<int32_t>::max()));
  if (rs::IfdErrorClass != 0 || labelTeil(satz(file)) == labelTeil(gruppe, name)) {
    file.F->ClearRecord();
    return ergebnis;
  }
  ergebnis.folgeGruppe = satz(file).Gruppe.str();
  ergebnis.folgeName = satz(file).Name.str();
  zurueckAuf(file, ergebnis.folgeGruppe, ergebnis.folgeName);
  return ergebnis;
}

int32_t CreateEMailText(uint8_t emailArt) {
  if (!lb::OpenQVLABELN())
    return 0;
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  int32_t nummer = 0;
  e.F->ClearRecord();
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize));
  e.F->AddRecord();
  if (rs::IfdErrorClass == 0) {
    auto *n = e.rec<lb::TLabelNotizRec>();
    std::string text = GetEMailStandardText(emailArt);
    if (text.size() > lb::MaxLabelNotizText)
      text.resize(lb::MaxLabelNotizText);
    n->Laenge = static_cast<int32_t>(text.size());
    std::memcpy(n->Text, text.data(), text.size());
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize + text.size()));
    e.F->PutRecord();
    if (rs::IfdErrorClass == 0)
      nummer = n->Nummer;
    else
      e.F->DeleteRecord(0); // no empty text left behind
  }
  lb::CloseQVLABELN();
  return nummer;
}

void EMailSpaltenFolge::uebernehmen(lb::TLabelRec &r) const {
  r.EMailFeld = emailFeld;
  if (textNr > 0)
    r.TextNr = textNr;
}

std::optional<EMailSpaltenFolge> EMailFolgtDenSpalten(const lb::TLogbuchDefRec &vorher,
                                                      const std::function<int(int)> &neu,
                                                      const lb::TLogbuchDefRec *jetzt) {
  EMailSpaltenFolge folge;
  if (lb::AktLabel == nullptr)
    return folge;
  // Taken before the label file's buffer, which the descriptions may be, reads other records.
  const auto alt = std::make_unique<lb::TLogbuchDefRec>(vorher);
  std::unique_ptr<lb::TLogbuchDefRec> nach;
  if (jetzt != nullptr)
    nach = std::make_unique<lb::TLogbuchDefRec>(*jetzt);
  const uint8_t feld = lb::AktLabel->EMailFeld;
  folge.emailFeld = feld == 0 ? uint8_t{0} : static_cast<uint8_t>(std::clamp(neu(feld), 0, 255));
  // The text of a printed label keeps the e-mail text it may be sent with again: the
  // placeholders that name a column follow it, told as the description before tells them; those
  // that name a field stay. A text another label may share is never written over: the label
  // gets the rewritten one as a record of its own.
  if (lb::AktLabel->TextNr <= 0)
    return folge;
  const std::string bisher = LiesLabelNotiz();
  const auto deute = [&alt](const EMailPlatzhalter &p) { return DeuteEMailPlatzhalter(*alt, p); };
  std::function<std::string(int)> beschriftung;
  if (nach != nullptr)
    beschriftung = [&nach](int spalte) {
      return rs::TrimStr(lb::GetFeldNameOf(*nach, spalte, {}, lb::InputFormElementCaption));
    };
  const std::string umgeschrieben = NummeriereEMailPlatzhalterUm(bisher, deute, neu, beschriftung);
  if (umgeschrieben != bisher && (folge.textNr = LegeLabelNotizAn(umgeschrieben)) == 0)
    return std::nullopt;
  return folge;
}

bool NummeriereLabelUm(const lb::TLogbuchDefRec &vorher, const lb::TLogbuchDefRec &neu,
                       const std::array<uint8_t, 53> &nummer, bool umnummeriert) {
  if (lb::AktLabel == nullptr)
    return false;
  // Taken before the label file's buffer, which `neu` may be, reads the design.
  const auto alt = std::make_unique<lb::TLogbuchDefRec>(vorher);
  const auto jetzt = std::make_unique<lb::TLogbuchDefRec>(neu);
  const auto nr = [&nummer](int f) { return lb::NeueSpaltennummer(nummer, f); };
  EMailSpaltenFolge mail;
  mail.emailFeld = static_cast<uint8_t>(nr(lb::AktLabel->EMailFeld));
  if (umnummeriert) {
    const std::optional<EMailSpaltenFolge> folge = EMailFolgtDenSpalten(*alt, nr);
    if (!folge)
      return false;
    mail = *folge;
  }
  const bool gebracht = editor::NummeriereDesignUm(*alt, *jetzt, nummer, [&](lb::TLabelRec &r) {
    std::memcpy(static_cast<void *>(&r.Logbuch), jetzt.get(), sizeof r.Logbuch);
    mail.uebernehmen(r);
  });
  if (!gebracht && mail.textNr > 0)
    LoescheLabelNotiz(mail.textNr);
  return gebracht;
}

bool BringeLabelZuDenZeilen() {
  if (lb::AktLabel == nullptr)
    return false;
  const std::optional<lb::ZeilenAngleich> a = lb::ZeilenAngleichen();
  if (!a || (a->umnummeriert && shapes::MaskenEditorqv4 != nullptr))
    return false;
  return NummeriereLabelUm(a->vorher, a->neu, a->nummer, a->umnummeriert);
}

} // namespace quivel::output
