#pragma once

// The mask editor of the CD edition: the label area learns the CD kind and the hole of the
// label's sheet format, and the window hides what a CD label has no use for (options tab,
// automatic preview, placeholders, logbook assignment, templates, program information).

#include "editor/editorhooks.h"
#include "logbook/records.h"

#include <optional>

namespace quivel::cdedition {

// The outline of a sheet label (a label with a sheet key): the sheet format's measures as
// the editor takes them, with CDArt = the CD kind + 1 and the hole's diameter in mm. Nothing
// for a card or e-mail label, and for a sheet format that is not found (the editor's own
// look-up then reports it).
std::optional<editor::UmrissMasse> CDUmrissVonFormat(const logbook::TLabelRec &label);

// Hides the options tab, the automatic preview's controls, the placeholder tool and the menu
// items "Info ...", "anderes Logbuch zuordnen" and "Vorlage einfügen"; turns key preview on and
// the caption bar's help button off.
void CDEditorAufbau(editor::TMaskenEditorqv4 &editor);

} // namespace quivel::cdedition
