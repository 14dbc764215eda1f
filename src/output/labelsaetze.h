#pragma once

// The records of one label as a whole. A label is its main record (sequence 0) and the
// continuation records of its design (sequence 1, 2, ...), all under the same group and name;
// copying, renaming and deleting a label must take every one of them along, or a design is cut
// off or left behind under a name nobody can select. The label list manager and the CD label
// panel both go through these routines.
//
// Every routine works on the record buffer of the given label file (QVLABELS's is AktLabel)
// and says what it leaves there. Group and name are compared as the key compares them: the
// group blank-padded to 10, the name to 20, byte for byte.

#include "logbook/catalogue.h"
#include "logbook/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quivel::output {

// How a copy or rename ended.
enum class LabelSatzErgebnis {
  Ok,
  NichtGefunden,    // the source label has no main record
  BereitsVorhanden, // a label of the target group and name exists; nothing was written
  Speicherfehler,   // a store failed; what was written is taken back
};

// The message for a failed copy or rename ("Label bereits vorhanden!", "Fehler beim Speichern
// des Labels!", "Fehler beim Laden des Labels!"); empty for Ok.
std::string LabelSatzMeldung(LabelSatzErgebnis ergebnis);

// Called for the main record written under the new group and name, after group and name are
// set and before it is stored (continuation records carry nothing but their share of the
// design).
using LabelSatzAnpassung = std::function<void(logbook::TLabelRec &rec)>;

// True when the file holds the main record of the label (group, name). Leaves that record in
// the buffer when it exists; the buffer is undefined otherwise.
bool LabelExistiert(logbook::DateiEintrag &file, const std::string &gruppe,
                    const std::string &name);

// Adds a copy of the label (quelle) under (ziel): its design as the label store reads it, in
// the same records, the main record with anpassen applied. The copy gets a notes and e-mail text
// record of its own holding the source's text (none where the source names none, or a record
// that is not there). Refused with BereitsVorhanden when the target label exists. After a kill
// at any write the next open of the label file finds no copy and no text of it, or the whole
// copy naming its whole text (logbook::AddLabel). A failure writes nothing. On Ok the buffer
// holds the new main record; otherwise the source's main record (cleared when it has none).
LabelSatzErgebnis CopyLabelSaetze(logbook::DateiEintrag &file, const std::string &quelleGruppe,
                                  const std::string &quelleName, const std::string &zielGruppe,
                                  const std::string &zielName,
                                  const LabelSatzAnpassung &anpassen = {});

// Renames the label: its design under the new group and name, the main record with anpassen
// applied and naming the old key (the next start finds the label by it when the settings still
// name the old key). Refused with BereitsVorhanden when another label has the new group and name
// (the same key as before stores the main record in place). After a kill at any write the next
// open finds the label whole under the old name or the new one, and no record of it under the
// other (logbook::MoveLabel). A failure writes nothing. On Ok the buffer holds the renamed main
// record; otherwise the old main record (cleared when it has none).
LabelSatzErgebnis RenameLabelSaetze(logbook::DateiEintrag &file, const std::string &alteGruppe,
                                    const std::string &alterName, const std::string &neueGruppe,
                                    const std::string &neuerName,
                                    const LabelSatzAnpassung &anpassen = {});

struct LabelLoeschErgebnis {
  int32_t geloescht = 0; // records deleted
  bool fehler = false;   // a delete failed; the records from there on stay
  // The label that follows in key order (the next main record), empty when none does.
  std::string folgeGruppe, folgeName;
};

// Deletes every record of the label (group, name), also continuation records behind a gap in
// the sequence; after a kill at any write the next open finds the label whole or no record of
// it (logbook::RemoveLabel). The buffer holds the following label's main record afterwards, or
// is cleared when none follows. The label's notes or e-mail text record is not touched.
LabelLoeschErgebnis DeleteLabelSaetze(logbook::DateiEintrag &file, const std::string &gruppe,
                                      const std::string &name);

// Adds the default e-mail text of the kind (1 text only, 2 one picture, 3 two pictures) as a new
// record of QVLABELN (opened and closed here): the text whole from byte 1016, its length in the
// length field. The new record's number, or 0 when the file could not be opened or the add
// failed.
int32_t CreateEMailText(uint8_t emailArt);

// What the current label's e-mail text and address column become where its columns get other
// numbers: `neu` gives each column of `vorher` (the description the text was written for) its
// number now, 0 for a column that is gone. A placeholder that names a column follows it, or is
// taken out of the text where its column is gone (as the design's placeholders are); with
// `jetzt` it takes the caption its column has there. The address column follows, or is none.
struct EMailSpaltenFolge {
  // A new notes record holding the rewritten text whole, which no label names yet (0 where the
  // text stays as it is). The caller stores it into the label together with `emailFeld`, or
  // gives it up (LoescheLabelNotiz) where that store fails.
  int32_t textNr = 0;
  uint8_t emailFeld = 0;
  // Stores both into the label record r (the caller writes it).
  void uebernehmen(logbook::TLabelRec &r) const;
};
// Nothing where the rewritten text could not be stored.
std::optional<EMailSpaltenFolge>
EMailFolgtDenSpalten(const logbook::TLogbuchDefRec &vorher, const std::function<int(int)> &neu,
                     const logbook::TLogbuchDefRec *jetzt = nullptr);

// Brings the current label to the rows the files hold of its dBase table in another layout
// (logbook::ZeilenAngleichen): its description, and where its columns got other numbers its
// e-mail field, the placeholders of its e-mail text and its design follow (editor::
// NummeriereDesignUm), so that it lists and prints the rows, the QSOs chosen with them, as they
// are, without a read. The description and the design are stored in one write; an e-mail text
// that changes is stored as a new record first, the old one kept for the labels copied with it.
// False, with the label as it was, where it cannot be brought (the table is then read anew for
// it), or while the mask editor holds a design that would be stored with the old numbers.
bool BringeLabelZuDenZeilen();
// The current label's description becomes `neu` and, where its columns got other numbers
// (`umnummeriert`, per column of `vorher` by `nummer`), its e-mail field, the column placeholders
// of its e-mail text and its design follow, as BringeLabelZuDenZeilen stores them. False, with
// the label as it was, where they could not be stored.
bool NummeriereLabelUm(const logbook::TLogbuchDefRec &vorher, const logbook::TLogbuchDefRec &neu,
                       const std::array<uint8_t, 53> &nummer, bool umnummeriert);

} // namespace quivel::output
