#pragma once

// Templates: ready-made masks kept in the template file QVLABELV (records of the label layout,
// group, name and sequence number as key; PapierBreite and PapierHoehe hold the template's size
// in mm, TextNr the number of its note in QVLABENV).
//
// Inserting a template runs the chooser (getvorlage.h); its OK re-maps the placeholders to the
// label's logbook, stretches the elements to the label's paper when the user agrees and writes
// the result as a temporary copy (group "TEMP", name the first free ten-digit counter) into the
// template file; InsertVorlage then loads that copy onto the editor's sheet and deletes it.
//
// Template placeholders number their fields by the fixed list of 19 template fields
// (remapplatzhalter.h); the sample values of the "Beispiel" preview use that numbering.

#include "platform/optionalhook.h"
#include "recordstore/ifd_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace quivel::shapekinds {
class TQxPlatzhalter;
}
namespace quivel::shapes {
class TQxElement;
}

namespace quivel::editor {

// The group of the temporary copies.
inline constexpr const char *TempVorlageGruppe = "TEMP";

// Services the template routines take from outside; tests replace them.
struct VorlagenHooks {
  // Adds the record in the template file's buffer (the record length is set); true when the
  // add succeeded. Empty: TIFDFile::AddRecord.
  platform::OptionalHook<bool(recordstore::TIFDFile &file)> AddRecord;

  void reset();
};

VorlagenHooks &vorlagenHooks();

// ---- Target size and stretching ------------------------------------------------------------

// The size (width, height) in cm of the current label AktLabel's paper: its sheet format's
// label (own formats for names beginning "Eigene"), else its card format, else 14 x 9 for the
// e-mail kinds. None when the label has neither format nor e-mail kind, or a format is not
// found.
struct Zielgroesse {
  double breiteCm = 0;
  double hoeheCm = 0;
};
std::optional<Zielgroesse> VorlageZielgroesse();

// The bounding box (mm) of the elements: smallest left and top, largest right and bottom; all 0
// for none.
struct Gruppenrahmen {
  double links = 0, oben = 0, rechts = 0, unten = 0;
};
Gruppenrahmen GroupBounds(const std::vector<shapes::TQxElement *> &elemente);

// The group setters: every element edge is mapped linearly so that the group's edge moves to v
// while the opposite group edge stays (a near edge is kept 0.1 mm before the opposite one).
// The element's pixel box is not recalculated meanwhile. A group without extent on the axis
// (below a thousandth of a mm) cannot be stretched: the left and top setters move it whole
// onto v, the right and bottom setters leave it.
void SetGroupLeftMM(const std::vector<shapes::TQxElement *> &elemente, double v);
void SetGroupTopMM(const std::vector<shapes::TQxElement *> &elemente, double v);
void SetGroupRightMM(const std::vector<shapes::TQxElement *> &elemente, double v);
void SetGroupBottomMM(const std::vector<shapes::TQxElement *> &elemente, double v);

// The elements of a template on its container that ScaleVorlage stretches, in control order:
// shapes and pictures, without the members of a symbol (the symbol carries them along).
std::vector<shapes::TQxElement *> VorlagenElemente(QWidget *labelBlatt);

// Stretches the template's elements on labelBlatt onto (0, 0)-(W, H) of the label's paper
// (VorlageZielgroesse in mm); texts refit their fonts to the new boxes (not text blocks, and
// placeholders only when they follow their text). Nothing without a target size.
void ScaleVorlage(QWidget *labelBlatt);

// ---- The temporary copy ----------------------------------------------------------------------

// Writes the enabled elements of labelBlatt as a temporary copy into QVLABELV (main record and
// continuation records); each element keeps the link index it was read with. Afterwards the
// buffer holds the copy's last record. False, with the user told and no record of the copy
// left, when no free name could be added or a continuation record could not be added.
bool WriteTempVorlage(QWidget *labelBlatt);

// Deletes the template whose main record (gruppe, name, 0) exists together with every record
// that follows it in key order with the same group and name. Returns whether a record followed
// (the file did not end there); its group and name then go to nextGruppe and nextName.
bool DeleteVorlage(const std::string &gruppe, const std::string &name, std::string &nextGruppe,
                   std::string &nextName);

// ---- Loading ---------------------------------------------------------------------------------

// Builds the elements of the template whose record is current in QVLABELV onto container (the
// open mask editor window means its sheet), after what is there already. Own-station
// placeholders show the own station's values, an empty caption a blank, and a field-7 caption
// with "RSTr" becomes a field-6 "RSTs". With mitBeispielen the placeholders show sample values.
// On the editor's sheet its change label is emptied.
void LoadVorlageMitBeispielen(QWidget *container, bool mitBeispielen);

// The sample caption of a template placeholder of field feldIndex, QSO number datensatzNr and
// mask format (its "9" already turned into "#"); none when the field has no sample.
std::optional<std::string> BeispielText(int32_t feldIndex, int32_t datensatzNr,
                                        const std::string &format);

// The mask editor's "  Vorlage einfügen": runs the chooser and puts the chosen template onto
// the editor's sheet, after the elements there.
void InsertVorlage(QWidget *editor);

} // namespace quivel::editor
