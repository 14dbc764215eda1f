#pragma once

// The label store: moves a mask between the elements on a container and the shape stream of a
// label record (TLabelRec), in the file QVLABELS for the current label AktLabel, and through
// the same two routines in every file of the label layout (undo snapshots, element files,
// templates).
//
// A label whose stream is longer than one record goes on in continuation records of the same
// group and name with Folge 1, 2, ...; each record holds whole element records only (elements
// are measured before they are written). Loading walks the chunks in key order and takes a
// record as the next chunk only when its Folge is the previous one + 1; an orphaned record
// behind a gap is never loaded. Saving replaces every continuation of the label, also behind a
// gap, through a staged chain that a kill at any write leaves the old design or the new one
// whole (logbook/designsave.h); a main record that names its staged chain is read with it. It
// never writes a continuation without an element. While a continuation's elements are read,
// the buffer holds the main record's fixed part (its logbook description above all).
//
// Elements are created only through the kind registry (elementkinds.h); a letter that is not
// registered ends the chunk (records carry no length, so the rest of the chunk is skipped).
//
// Links: before saving, every written element stores the 1-based position of its target among
// exactly the elements written (0 when it has none or the target is not written); after
// loading the index is resolved among the elements that load created, in the order created
// (an index beyond them is dropped), whatever stood on the container before.
//
// Every record-store call is followed by a test of IfdErrorClass.

#include "logbook/catalogue.h"
#include "platform/gui/canvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace quivel::controls {
class TGetLabelPanel;
}
namespace quivel::platform {
class TImage;
class TPanel;
} // namespace quivel::platform
namespace quivel::shapes {
class TQxElement;
}

namespace quivel::editor {

// Services of the element kinds and the editor that the store calls; the picture element, the
// placeholder and the snapshot layer install theirs. Tests install their own.
struct LabelStoreHooks {
  // After a picture element ('I') has read its record: loads its picture file, showing
  // "Server3.ico" in place of a missing one while the record keeps the stored name; any
  // failure of the picture itself is swallowed. True when the user chose a replacement file
  // (the label is then saved again). reset(): shapes::LadeBildNachLesen.
  std::function<bool(shapes::TQxElement *picture)> LoadPicture;
  // A placeholder ('H') on a label area or the editor's preview fills itself with the current
  // QSO (FillFromQSO with QSO number 0).
  std::function<void(shapes::TQxElement *placeholder)> FillPlatzhalter;
  // LoadUndoSnapshot (N, container, clear first): the editor's automatic preview.
  std::function<void(int32_t n, QWidget *container, bool leeren)> LoadUndoSnapshot;

  void reset();
};

LabelStoreHooks &labelStoreHooks();

// ---- The chunk writer and the stream walk, for any file of the label layout ---------------

// Writes the container's elements as the stream of the label whose group and name are in the
// file's record buffer. The label's main record must exist. False, with nothing more written,
// when it does not, when a record could not be stored or a continuation not added (the user is
// told); the buffer then holds the main record again as far as it can be read. `haupt` changes
// the main record's other fields in the buffer before it is written with the stream.
bool SaveElements(logbook::DateiEintrag &file, QWidget *container,
                  const std::function<void(logbook::TLabelRec &)> &haupt = {});

// A picture whose missing file the user replaced while loading: its position among the
// elements the load created (0-based) and the new file name.
struct ErsetztesBild {
  int32_t index = 0;
  std::string datei;
};

struct LoadErgebnis {
  bool ok = true;              // every element read whole
  bool eingabeGesehen = false; // a text to be entered at print time was loaded
  bool bildErsetzt = false;    // a picture file was replaced by the user's choice
  int32_t geladen = 0;         // elements created
  // Where the design could not be read, for the user ("Folgedatensatz 1, Element 3: ..."); the
  // first damage found, empty when ok.
  std::string fehlerOrt;
  std::vector<ErsetztesBild> ersetzteBilder;
};

// Builds the elements of the label in the file's record buffer (its main record must be
// current) on the container: on a sheet or preview panel the elements there are freed first
// when leeren is set (never the editor's hidden clipboard copy), on a label area they are
// added. The stream goes on in the records that follow in key order with the same group and
// name and the next sequence number. Damage makes ok false and names its place: an element
// that cannot be read (it is removed) or an unknown element letter ends its record (records
// carry no length) and loading goes on with the next one; a record cut shorter than its stream
// length, bytes behind the stream end, a continuation record behind a gap in the sequence and a
// continuation emptied to no stream count as damage too. A record under another group or name
// is never taken for one of the label's: it may belong to a label that lost its main record.
// Resolves the links. The buffer holds
// whatever record was read last. A buffer without a label name is read as one chunk unless
// snapshot is set (the main record of an undo snapshot, current in its file, whose group and
// name are empty).
LoadErgebnis LoadElements(logbook::DateiEintrag &file, QWidget *container, bool leeren = true,
                          bool snapshot = false);

// ---- Templates -----------------------------------------------------------------------------

// How a template is read with the same letter table and chunk walk: nothing on the container
// is freed, links keep the indices they were read with (neither resolved nor applied), and
// placeholders and pictures are treated by the caller instead of the label's way.
struct VorlageLesen {
  // Called for every placeholder ('H') and picture ('I') right after its record was read
  // (Loading is still set on a placeholder and is cleared afterwards).
  std::function<void(char letter, shapes::TQxElement *element)> nachLesen;
};

// LoadElements for a template (see VorlageLesen); the buffer holds the record read last.
LoadErgebnis LoadVorlageElements(logbook::DateiEintrag &file, QWidget *container,
                                 const VorlageLesen &art);

// Writes the elements, in this order, as the stream of the record in the file's buffer (its
// group and name; the record must be current) and its continuation records; link indices
// count the elements written. False when a record could not be stored or added. Written
// straight, for files written whole (undo snapshots, element files) and records just added;
// SaveElements writes through the staged chain of logbook/designsave.h.
bool WriteElementList(logbook::DateiEintrag &file,
                      const std::vector<shapes::TQxElement *> &elemente);

// The elements a save writes, in control order: enabled shapes that are not symbol members, and
// pictures. Links to controls that left the container are dropped on the way.
std::vector<shapes::TQxElement *> GespeicherteElemente(QWidget *container);

// Frees every element of the container, never the editor's hidden clipboard copy: the one
// routine that clears a design (loading, undo, "Zurücksetzen", opening another label).
void FreeElements(QWidget *container);

// ---- The current label in QVLABELS -------------------------------------------------------

// SaveElements on QVLABELS; AktLabel holds the stored main record afterwards and the editor's
// "Geändert" is cleared. False (and "Geändert" kept) when the save failed.
bool SaveLabel(QWidget *container);

// LoadElements on QVLABELS, then the main record into AktLabel again; a replaced picture's new
// file name goes into the stored design (nothing else of what the container shows is saved: a
// print area's placeholders have filled themselves); on the editor's sheet "Geändert" is
// cleared; on a label area of the print preview the texts to be entered at print time are
// asked for. False when the design could not be read whole; fehlerOrt then says where.
bool LoadLabel(QWidget *container, std::string *fehlerOrt = nullptr);

// The user's message for a label that could not be read whole (one sentence naming the label
// and where; the caller adds what happens now).
std::string MeldungUnvollstaendig(const std::string &name, const std::string &fehlerOrt);

// LoadLabel for a preview: a design that could not be read whole is reported once per label and
// damage in the program's run, because previews and thumbnails load a label again and again.
bool LoadLabelGemeldet(QWidget *container);

// True when the current label's design can be read whole (it is read as stored onto a scratch
// panel: no picture loaded, no question asked); AktLabel holds the main record afterwards.
// fehlerOrt says where it cannot.
bool LabelLesbar(std::string *fehlerOrt = nullptr);
// The field numbers the current label's design names: those of its placeholders (own-station
// ones aside) and those its elements' print conditions test. Read from the stored design as
// LabelLesbar reads it; the buffer (AktLabel) holds afterwards what it held before. Empty when
// the label file is closed or the label has no stored design.
std::set<int32_t> FelderDesDesigns();
// After a read again whose columns are wider than before (`vorher` the description before it,
// `jetzt` after; columns by their numbers): a placeholder of the current label whose mask is the
// one the editor gives a text column, its letter 'c' once for each place, and that printed the
// column whole at its old width, prints it whole at the new one (the letters as many as the new
// width). Other masks cut the value on purpose and stay. The label's record must be stored as
// its buffer (AktLabel) holds it: the buffer holds the stored record afterwards. A design that
// cannot be read whole is left alone.
void WeiteFeldmaskenAus(const logbook::TLogbuchDefRec &vorher,
                        const logbook::TLogbuchDefRec &jetzt);
// The current label's columns got other numbers (a column c, 1-based, is column nummer[c] now;
// 0 leaves it; `vorher` is the description before, `jetzt` after): its placeholders and its
// elements' print conditions name each column by its new number, and a mask that printed the
// column whole prints it whole at its new width (as WeiteFeldmaskenAus). Stored together with
// the main record as `haupt` changes it (its description), in one write of the main record where
// the design fits it. False, with the label as it was, where the design cannot be read whole or
// was not stored; the buffer holds the stored record afterwards.
bool NummeriereDesignUm(const logbook::TLogbuchDefRec &vorher, const logbook::TLogbuchDefRec &jetzt,
                        const std::array<uint8_t, 53> &nummer,
                        const std::function<void(logbook::TLabelRec &)> &haupt);
// Before a print run: a design that cannot be read whole is reported and not printed (false).
bool DesignDruckbar();

// Draws the label in AktLabel into Image, centred in Area: the preview panel is built for its
// paper, the elements loaded, drawn onto a bitmap of the panel's size (two-picture e-mails get
// a grey dividing line), and freed again.
void RenderLabelBitmap(controls::TGetLabelPanel *panel, platform::TPanel *backdrop,
                       platform::TImage *image, const platform::TRect &area);

// Reloads the mask editor's preview with the current undo snapshot and the QSO chosen in its
// combo box ("... [key] ...").
void RefreshAutoVorschau();

// Offers a template (the editor's "insert template" item) when the editor's sheet holds no
// element.
void OfferVorlage();

// Installs the store as the shapes' loader (LoadLabel for the print-time prompt) and the
// placeholder filler of the editor's preview. The program calls it at start.
void InstallLabelStoreHooks();

} // namespace quivel::editor
