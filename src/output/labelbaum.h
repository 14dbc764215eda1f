#pragma once

// The user's labels as a two-level tree of groups and labels, shared by the label chooser, the
// label list manager and the first page of the label assistant: filling the tree from QVLABELS,
// selecting the node of a label, and making a label the current label record again.
//
// All three work on the label file's record buffer, which is AktLabel: walking the file
// overwrites it, so each ends by reading the label it is to leave current. The label file must
// be open.
//
// A label node's text has fixed columns: characters 1-21 the name, blank-padded or cut; 22-36
// the logbook program name of the label's logbook description, padded or cut to 15; 37 one
// blank; from 38 the logbook file name as stored. A group node carries the group as stored.
// All texts are Windows-1252 bytes.

#include "logbook/records.h"

#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace quivel::output {

// The text of a label's node.
std::string LabelKnotenText(const logbook::TLabelRec &label);
// What readers of a label node take back: the name (characters 1-20, blank-padded, which gives
// the same key), the program name (22-36) and the file text (37 to the end).
std::string LabelKnotenName(const std::string &knoten);
std::string LabelKnotenProgramm(const std::string &knoten);
std::string LabelKnotenDatei(const std::string &knoten);

// The node's text as stored (empty for none); a node without a parent is a group node.
std::string LabelBaumText(const QTreeWidgetItem *node);
bool IstGruppenKnoten(const QTreeWidgetItem *node);

// Makes the label (group, name) the current label record again: its main record read by the
// exact key; when there is none, the record buffer is cleared (AktLabel all zeros) and no
// neighbouring label takes its place. False when the label does not exist.
bool ReloadLabel(const std::string &gruppe, const std::string &name);

// Refills the tree from the main records of QVLABELS in key order (only e-mail labels when
// nurEMail); a new group node wherever the group text changes byte for byte. The walk ends at
// the first record with an empty group. AktLabel is the label it was before (cleared when that
// one is gone). The ready flag is false while the tree is filled, true afterwards.
void FillLabelBaum(QTreeWidget *tree, bool &bereit, bool nurEMail);

// Selects the node of the label (group, name) in a tree filled by FillLabelBaum; the window's
// selection handler then runs. Nothing at all for an empty group or name; when the label does
// not exist, AktLabel is cleared and nothing selected. Otherwise AktLabel is that label after.
void SelectLabelNode(const std::string &gruppe, const std::string &name, QTreeWidget *tree);

} // namespace quivel::output
