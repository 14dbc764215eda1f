#pragma once

// The keys of the row files KEVALB (set 1, "Logbuch") and KEVAQSO (set 2, "Auswahl"). Their keys
// are not fixed: the label's logbook description says how many keys each set has and which
// column each key sorts by. Key 1 is always the record number; for a logbook of kind 9 the keys
// are the 30 fixed keys of the sibling product's newer logbook.
//
// The key definitions and the key builder are made together when a file is opened, from the
// logbook description (and, for kind 6, the input form's key columns) as they stand then. The
// builder keeps that copy: a later change of the current label or input form cannot make the
// keys it builds disagree with the index of the open file (such a change reopens the file).

#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/records.h"

#include <cstdint>
#include <string>

namespace quivel::logbook {

// The key definitions and builder of a set for a description, with n the set's key count;
// formKeyColumns are the input form's key columns of the set (kind 6; nil reads as none).
KeySchema LogbuchKeysOf(const TLogbuchDefRec &def, LogbuchSet set, uint16_t n,
                        const uint8_t *formKeyColumns, const TFeldDefTable &feldDefs);

// LogbuchKeysOf for the current label (AktLabel), the current input form (QVINPUT) and
// FeldDefTable.
KeySchema LogbuchKeys(LogbuchSet set, uint16_t n);

// Hands LogbuchKeys to the catalogue, which asks for it when it opens KEVALB or KEVAQSO. The
// program calls it at start, before the first logbook is opened.
void InstallLogbuchKeys();

// The length of key k (2..) of a kind-4 logbook of the program, by the key's field code; 0 when
// the program or the code has none.
uint8_t FremdKeyLength(std::string_view program, uint8_t code);

} // namespace quivel::logbook
