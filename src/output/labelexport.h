#pragma once

// The label export file (".qv3"): the main record of one label, exactly as the label file
// QVLABELS stores it (63,317 bytes, no header). The label list manager's buttons
// "Exportieren" and "Importieren" run the two routines below on the current label AktLabel.
//
// Logbook, notes and e-mail references travel unchanged, except the notes/e-mail text number:
// the exporting installation's number names an unrelated record here. The text itself travels
// in the stream area behind the design (which readers of the file do not take), where the
// design leaves room for it; the import adds it as a text record of the label's own. A label
// whose text could not go along is exported with a hint, and a file without its label's text
// is imported with one, the text number cleared.

#include "controls/dialoghelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace quivel::output {

// Size of an export file: the whole label record.
inline constexpr std::size_t LabelExportGroesse = 63317;

inline constexpr const char *LabelExportFilter = "Labelexportdatei (*.qv3)|*.qv3";
inline constexpr const char *LabelExportExt = "qv3";
inline constexpr const char *LabelExportTitel = "Wo soll die Exportdatei abgelegt werden ?";
inline constexpr const char *LabelImportTitel = "Wo befindet sich die Importdatei ?";

// The list manager's two file dialogs (filter and default extension preset; the chosen file
// is kept between uses).
controls::FileDialogComponent &SaveDialog1();
controls::FileDialogComponent &OpenDialog1();

// Writes AktLabel (the label file must be open) to a file the operator chooses. True when the
// file was written; cancelling writes nothing. A file that cannot be written is reported.
bool btnExportierenClick(QWidget *owner = nullptr);

// Adds a label from a file the operator chooses to QVLABELS and leaves it in AktLabel. The
// file is checked first; a refused file or a failed add is reported and changes nothing (the
// current label stays in AktLabel, as after cancelling). True when the label was added.
bool btnImportierenClick(QWidget *owner = nullptr);

// Why an export file image cannot be imported; empty when it can.
std::string LabelImportFehler(const std::vector<uint8_t> &image);

// The name tried after `last` in the name-clash rule: its first 13 characters, "_Neu" and the
// counter as three digits, cut to 20 characters.
std::string NaechsterLabelName(const std::string &last, int counter);

} // namespace quivel::output
