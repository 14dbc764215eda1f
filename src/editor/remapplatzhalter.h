#pragma once

// Re-mapping the placeholders of a template to the fields of the current label's logbook.
//
// Templates number their placeholders' fields (FeldIndex) by one fixed list of 19 fields named
// after ADIF tags ("CALL" 1 ... "QSLCOMMENT" 19). A label prints from its own logbook, whose
// fields are numbered in that logbook's way. Before a template goes into a label every
// placeholder gets the logbook's number: through a fixed table for the kind-9 and kind-5
// logbooks, whose fields are known, otherwise through the dialog Tphzuordnung, where the user
// drags the template's fields onto the captions of the logbook's fields. Placeholders that get
// no field are deleted; own-station placeholders (mask beginning with "__") are never offered,
// never re-mapped through the dialog and never deleted.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace quivel::shapekinds {
class TQxPlatzhalter;
}

namespace quivel::editor {

// Number of fields of the template numbering.
inline constexpr int32_t VorlageFeldAnzahl = 19;

// The name of template field n (1-19: "CALL" ... "QSLCOMMENT"); empty for other n.
std::string VorlageFeldName(int32_t n);

// The logbook number of template field n on a label of kind 9 (TLogFeld) and of kind 5 (the
// column of the sibling program's records); 0 for n outside 1-19.
int32_t VorlageFeldKind9(int32_t n);
int32_t VorlageFeldKind5(int32_t n);

// An own-station placeholder: its mask begins with "__".
bool IstEigenstationsPlatzhalter(const shapekinds::TQxPlatzhalter &p);

// One row of a fixed table: when the placeholder is still unmapped and its FeldIndex is alt,
// it gets neu and counts as mapped. True when it changed.
bool MapFeldIndex(shapekinds::TQxPlatzhalter &p, bool &mapped, int32_t alt, int32_t neu);

// The "bisher" entry of template field n: name + "[" + n + "]", e.g. "CALL[1]".
std::string BisherEintrag(int32_t n);

// The "bisher" list of the placeholders on the container: one entry per template field 1-19
// that a placeholder other than an own-station one shows, in field order.
std::vector<std::string> BisherListe(QWidget *labelBlatt);

// The "neu" list: the captions of the fields the editor's placeholder list offers for the
// current label's logbook (PlatzhalterFelder): the non-empty captions of fields 1-52, proper
// cased, in field order, a column read as a date with its time of day followed by its time.
std::vector<std::string> NeuListe();

// The field numbers of all entries on one "neu" line: every "[digits]" in it, in order (the
// caption is followed by one "(NAME[n])" per dropped entry; a line may hold several).
std::vector<int32_t> EintraegeDerZeile(std::string_view line);

// The assignment the "neu" lines stand for: template field -> line number (1-based) for every
// entry of every line; a field on several lines keeps the first. The label manager reads the
// same dialog's result through it.
std::map<int32_t, int32_t> ZuordnungAusListe(const std::vector<std::string> &lines);

// Gives every placeholder among the children of labelBlatt the field number of the current
// label's logbook (kind from AktLabel): the fixed tables for kinds 9 and 5, else the dialog
// Tphzuordnung owned by chooser (a placeholder takes the field of the "neu" line it was dropped
// on; on the line of a column's time of day it gets the mask "hh:mm" unless its own prints a
// time), whose bitmap buttons are deactivated while it is shown
// (chooser may be null). Placeholders without a field, other than own-station ones, are
// deleted; labelBlatt is repainted. Nothing is asked when no placeholder is there.
void RemapPlatzhalter(QWidget *labelBlatt, QWidget *chooser);

} // namespace quivel::editor
