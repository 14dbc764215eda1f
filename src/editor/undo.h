#pragma once

// The mask editor's undo history and element files. After every change the editor writes the
// whole sheet as a numbered snapshot file temp/QVLTMP<nnnn> (a label file holding one label with
// empty group and name and its continuation records); undo and redo load an earlier or later
// file back. Snapshot 0 is the buffer of the element files: an export writes the selection as
// snapshot 0 and copies its data file, an import copies a file in and adds its elements.
//
// Links of a selection-only snapshot count the written elements only, so the links among
// exported elements survive an import; a link to an element that was not written is dropped.

#include "editor/labelstore.h"
#include "platform/optionalhook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace quivel::shapes {
class TQxBlatt;
}

namespace quivel::editor {

// The settings' undo switch (on while the hook is empty).
bool undoAktiv();

// The last snapshot number.
inline constexpr int32_t MaxUndoSchritt = 9999;

// Writes the sheet, or only the selection (the members of the multiple selection, a
// SelectionFrame, else the selected element), as snapshot n. Nothing when the file cannot be
// opened.
void SaveUndoSnapshot(int32_t n, shapes::TQxBlatt *sheet, bool nurAuswahl);
// Builds snapshot n's elements on the container, after freeing its elements when leeren is set
// (sheet or preview panel). Nothing when the file cannot be opened; a number never written
// gives an empty file and no element. Clears "Geändert" on a sheet. What the load found.
LoadErgebnis LoadUndoSnapshot(int32_t n, QWidget *container, bool leeren);

// The open editor's step: counts it and writes its snapshot (when the undo history is on),
// then refreshes the automatic preview.
void SaveUndoStepOfEditor();
// A new undo history for the label the open editor now shows: the snapshots of the one before
// are deleted and the sheet becomes snapshot 1.
void StartUndoHistory();
// Undo and redo of the open editor (btnundo, btnredo); true when a snapshot was loaded.
bool UndoSchrittZurueck();
bool UndoSchrittVor();

// The snapshot's data file exists.
bool SnapshotExists(int32_t n);
// Deletes the snapshot files 1 and up left by an earlier run (snapshot 0, the export buffer,
// stays).
void DeleteSnapshotFiles();

// Element files: the selection of the open editor into the file (false, with a message, when it
// could not be written), and a file's elements added to the open editor's sheet. A file the
// record store refuses, an empty one or one that holds no snapshot is reported by name and
// changes nothing; a file damaged inside is reported too (what could be read is added).
bool ExportElemente(const std::string &path);
bool ImportElemente(const std::string &path);

// The user's option to keep an undo history (the settings' "undo" switch).
struct UndoHooks {
  // The shell installs it; empty: undo is on (the editor's own tests keep the history).
  platform::OptionalHook<bool()> undoAktiv;
  void reset();
};
UndoHooks &undoHooks();

} // namespace quivel::editor
