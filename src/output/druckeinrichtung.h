#pragma once

// What both print options dialogs share: the label's sheet alignment for cards as two
// choices, the label's notes record in QVLABELN, and the calibration ruler page.

#include "platform/gui/printer.h"

#include <cstdint>
#include <string>

namespace quivel::output {

// The most characters of a note: the notes record's text area.
inline constexpr std::size_t MaxNotizZeichen = 60000;

// Horizontal 0 left, 1 centred, 2 right; vertical 0 top, 1 centred, 2 bottom; as the label's
// alignment byte keeps them (low nibble 1 or 2, high nibble 0x10 or 0x20).
uint8_t AusrichtungAus(int horizontal, int vertikal);
void AusrichtungZerlegen(uint8_t ausrichtung, int &horizontal, int &vertikal);

// The notes of the current label (AktLabel): the text of the QVLABELN record its TextNr names;
// empty when it has none, the record is missing or the file does not open.
std::string LiesLabelNotiz();

// Stores the memo as the current label's notes (cut to MaxNotizZeichen): an empty memo without
// a record adds none; otherwise the record TextNr names is replaced, or a new one added when
// there is none, and its number stored in the label (the label record is written again). A
// record another label names too (copies made by earlier versions shared their text) is never
// written: a memo that differs from it goes into a new record of the label's own, added whole
// before the label names it, so that a kill leaves the label on the shared text or on its own.
// Does nothing when QVLABELN does not open; false then.
bool SpeichereLabelNotiz(const std::string &memo);
// Adds a QVLABELN record with the text (cut to MaxNotizZeichen), which no label names yet; its
// number, or 0 when it could not be added. LoescheLabelNotiz removes such a record again; one
// that a label other than the current one names is never removed.
int32_t LegeLabelNotizAn(const std::string &text);
void LoescheLabelNotiz(int32_t nummer);
// Whether a label other than the current one (AktLabel's group and name) names the notes record
// as its notes or e-mail text. The label file's current record and AktLabel (unsaved changes
// included) are as they were afterwards.
bool LabelNotizGeteilt(int32_t nummer);

// The ruler page of the calibration: millimetre ticks across and down the middle of the
// printable area, moved by the offsets typed (whole millimetres, not yet stored).
bool DruckeLinealseite(platform::PrintTarget &target, int versatzH, int versatzV);

} // namespace quivel::output
