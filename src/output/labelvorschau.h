#pragma once

// The paper a label is printed on, for every window that shows a label: the exact lookup of a
// sheet or card format by its 30-character key, the sizing of a label preview panel and of the
// boxes that hold the sheet and card schematics, the schematics themselves, and the cache of
// label thumbnails that the main window's label list and the label manager share.
//
// All lengths are centimetres; Round rounds half to even, div truncates.

#include "logbook/records.h"
#include "platform/gui/colors.h"
#include "platform/optionalhook.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace quivel::output {

// The size of an e-mail label of the given kind (1 or 2: 14 x 9, 3: 28 x 9); false for 0.
bool EMailGroesse(uint8_t emailArt, double &hoehe, double &breite);

// The format whose key equals the key padded to 30 exactly: the own file (KEVA1EE1/KEVA1EE2)
// for keys beginning "Eigene", else the standard one. False when the file is closed or the key
// is not there (a deleted format); the record then is left as it was.
bool LookupEtikettenformat(const std::string &key, logbook::TEtikettenformatRec &format);
bool LookupKartenformat(const std::string &key, logbook::TKartenformatRec &format);

// The paper of a sheet format as the sizing routines compute it (continuous paper from the
// labels: pitch x n + 2 x margin); false for an unknown paper index.
bool VorschauPapier(const logbook::TEtikettenformatRec &f, double &breite, double &hoehe);

// What BuildLabelVorschau computes: the container's and the panel's bounds and the panel's
// scale in pixels per millimetre, and the grey bar of two-picture e-mails (width 0: none).
struct LabelVorschauGeometrie {
  QSize container;
  QRect panel;
  double faktor = 0; // pixels per mm
  QRect balken;
};

// The preview's geometry for the paper named by sheet key, card key and e-mail kind (in that
// order of precedence; the height and width arguments only when all three are empty), in a
// container of the given size, limited to the largest width and height when they are above 0.
// False when no size results (a failed lookup, no size).
bool LabelVorschauGeometrieBerechnen(const std::string &etikettenformat,
                                     const std::string &kartenformat, uint8_t emailArt,
                                     QSize container, double hoeheCm, double breiteCm,
                                     int32_t maxBreite, int32_t maxHoehe,
                                     LabelVorschauGeometrie &g);

// Frees the elements of a TGetLabelPanel, then sizes, scales and centres the panel (a
// TGetLabelPanel or a TQxDEtik) in its container for the label's paper; a two-picture e-mail
// gets its grey dividing bar. Does nothing further when no size results.
void BuildLabelVorschau(const std::string &etikettenformat, const std::string &kartenformat,
                        uint8_t emailArt, QWidget *panel, QWidget *container, double hoeheCm,
                        double breiteCm, int32_t maxBreite, int32_t maxHoehe);

// The card preview of the dialogs: the box at 90 % of the backdrop, 5 % from its top.
void SizeKartenBox(const std::string &kartenformat, QWidget *box, QWidget *backdrop);
// The card box of the main window: the frame fills the backdrop in its limiting direction, the
// box fills the frame.
void SizeKartenVorschau(const std::string &kartenformat, uint8_t emailArt, QWidget *box,
                        QWidget *frame, QWidget *backdrop);
// The sheet box of the dialogs (frame colour 0x02D0F0FF) and of the main window.
void SizeEtikettenblattBox(const std::string &etikettenformat, QWidget *box, QWidget *frame,
                           QWidget *backdrop);
void SizeEtikettenVorschau(const std::string &etikettenformat, QWidget *box, QWidget *frame,
                           QWidget *backdrop);

// The thumbnails of a schematic: the QSO list's item texts in print order, and how one QSO's
// label is found and rendered. Unset steps fall back to the selection copy of the logbook
// (set 2) and to the label store's rendering hook.
struct SchemaDaumen {
  std::vector<std::string> qsoliste;
  std::function<bool(const std::string &qsoKey)> findQSO;
  // Renders the current label for the current QSO at the given size.
  std::function<QImage(QSize size)> render;
};

// The QSO key of a QSO list item: the text after its first "[" without the last character
// (the whole text less its last character when there is no "[").
std::string QSOKeyAusEintrag(const std::string &eintrag);

// The sheet schematic drawn into a dialog's box picture (background: the frame colour).
QImage PaintEtikettenblattBox(const std::string &etikettenformat, QSize box,
                              platform::TColor backdrop);
// The main window's sheet schematic with thumbnails shifted by the start column and row.
QImage PaintEtikettenblatt(const std::string &etikettenformat, QSize box, platform::TColor backdrop,
                           bool daumen, int32_t seite, int32_t startSpalte, int32_t startZeile,
                           const SchemaDaumen &quelle);
// The main window's card schematic with the label of QSO number index.
QImage PaintKarte(const std::string &kartenformat, uint8_t emailArt, QSize box, bool daumen,
                  int32_t index, const SchemaDaumen &quelle);

// ---- Rendering hook and thumbnail cache ----

struct VorschauHooks {
  // A label record's thumbnail: its elements drawn by their Draw into a picture at most of the
  // given size. The program installs RenderLabelBild; a test seam that tests fill with their
  // own picture. Empty: no thumbnail is drawn (the list and the schematics show the background).
  platform::OptionalHook<QImage(const logbook::TLabelRec &label, QSize size)> RenderLabelBitmap;
  void reset() { *this = VorschauHooks(); }
};
VorschauHooks &vorschauHooks();

// The program's renderer behind the hook: the label's design loaded by the label store onto a
// preview panel of at most `size` and drawn by its elements. The label file stays on the
// label's main record, so a walk over the file goes on from there.
QImage RenderLabelBild(const logbook::TLabelRec &label, QSize size);
// Installs RenderLabelBild behind the hook and BuildLabelVorschau as the label store's sizing
// of preview panels. The program calls it at start.
void InstallVorschauHooks();

// Raised whenever what placeholders show changes without the label changing: the selection
// copy and the own-station settings.
inline uint64_t VorschauGeneration = 0;

// The list thumbnails (image of the list's size, the rendering scaled to fit, centred, framed
// black), kept by label key and a digest of what the rendering reads.
class LabelDaumenCache {
public:
  // The thumbnail of the record (its used length: fixed part and stream) in a list of the
  // given image size and style (klein: the rendering at the top instead of centred).
  QImage Daumen(const logbook::TLabelRec &label, QSize size, bool klein,
                platform::TColor hintergrund);
  // Renders done since the start or the last clear.
  int Renderings() const { return renderings_; }
  void clear();

private:
  struct Eintrag {
    uint64_t digest = 0;
    QImage bild;
  };
  std::map<std::string, Eintrag> eintraege_;
  int renderings_ = 0;
};
LabelDaumenCache &labelDaumen();

} // namespace quivel::output
