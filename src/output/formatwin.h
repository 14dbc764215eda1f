#pragma once

// What the sheet-format window and the card-format window share: the format tree (brand or
// group nodes with one child per format, then the node "Eigene" with the user's own formats),
// its filling from a standard and an own data file, finding a node again after the tree was
// refilled, the 30-character format key, the button twins of the older and the newer look,
// and message windows shown while the window's buttons are deactivated; the start of their
// creation with the opening of both format files, storing, deleting and taking a format, and
// their modal run.

#include "logbook/catalogue.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/vclwidgets.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>

class QPushButton;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
class TVokBtn;
} // namespace quivel::controls

namespace quivel::output {

// The frame colour of the label dialogs' sheet and card schematics.
inline constexpr platform::TColor BlattRahmenFarbe = 0x02D0F0FF;

// The brand of every own format.
inline constexpr const char *EigeneMarke = "Eigene";

// The key that names a format everywhere: the brand padded to 10, the name padded to 20.
std::string FormatSchluessel(const std::string &marke, const std::string &name);

// The text without blanks at both ends.
std::string TrimBlanks(const std::string &s);

// Limits what the user types into a field to a number of characters, as the class library's
// MaxLength does, without cutting a longer text the window shows there itself: a key that
// would make the text longer than the limit is swallowed.
class MaxTypedLength : public QObject {
public:
  MaxTypedLength(int maxLength, QLineEdit *edit);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  int maxLength_;
  QLineEdit *edit_;
};

// The class library's tree view as the format windows use it: single selection, read-only
// node texts (Windows-1252 text shown through the one conversion), and its events as hooks.
class TFormatTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit TFormatTree(QWidget *parent = nullptr);

  // The selected node, or none.
  QTreeWidgetItem *Selected() const;
  // Selects the node (none clears the selection); fires OnChange when the selection changes.
  void Select(QTreeWidgetItem *node);
  // The node's text as stored (Windows-1252).
  static std::string NodeText(const QTreeWidgetItem *node);
  // Every node in tree order (each root, then its children), from the top item.
  std::vector<QTreeWidgetItem *> AllNodes() const;
  // The root node with the text, or none.
  QTreeWidgetItem *RootNode(const std::string &text) const;

  std::function<void(QTreeWidgetItem *node)> OnChange; // the selection changed
  std::function<void()> OnClick;                       // a mouse click in the tree
  std::function<void()> OnDblClick;
  std::function<void()> OnEnter; // the tree got the focus
  std::function<void()> OnExit;  // the tree lost the focus

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
};

// A button of the older look and its twin of the newer look: enabling, disabling, showing and
// hiding go to both, and the older twin's enabled state is the window's state.
struct ButtonTwin {
  QWidget *jq3 = nullptr;
  QWidget *jq4 = nullptr;
  void setEnabled(bool on) const;
  bool isEnabled() const { return jq3->isEnabled(); }
  // Whether either twin is shown (not hidden by the window).
  bool shown() const { return !jq3->isHidden() || !jq4->isHidden(); }
};

// The standard and the own format file of the sheet- or card-format window, each with its open
// and close.
struct FormatDateien {
  bool (*oeffneStandard)();
  void (*schliesseStandard)();
  bool (*oeffneEigene)();
  void (*schliesseEigene)();
  logbook::DateiEintrag *eigene;
};

// The base of the format windows and the label dialogs.
class TFormatWin : public platform::Form {
  Q_OBJECT
public:
  // ---- the buttons, each in the older look (jq3) and the newer look (jq4) ----
  // The field buttons of the sheet- and card-format windows: new, delete, store.
  controls::TVokBtn *btnNeujq3 = nullptr;
  controls::TVokBtn *btnLoeschenjq3 = nullptr;
  controls::TVokBtn *btnUebernahmejq3 = nullptr;
  controls::TqxBitBtn *btnNeujq4 = nullptr;
  controls::TqxBitBtn *btnLoeschenjq4 = nullptr;
  controls::TqxBitBtn *btnUebernahmejq4 = nullptr;
  // The window buttons: take (or close), cancel, help; the newer look's sit on their panel
  // at the foot of the window. A window without one of them leaves it null.
  platform::TPanel *panelbuttonsjq4 = nullptr;
  QPushButton *btnendejq3 = nullptr;
  QPushButton *btnabbruchjq3 = nullptr;
  QPushButton *btnhilfejq3 = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;

  // The enabled states of the field buttons (store, delete) and of the window's take button.
  ButtonTwin Speichern() const;
  ButtonTwin Loeschen() const;
  ButtonTwin Uebernehmen() const;

  // The name field of the format or label shown, and the lines of text the windows number 2 to
  // 4: the format windows' hint where new formats are entered, the label chooser's hint, the
  // label assistant's texts. Created by the window that derives from this base, where it has
  // them.
  controls::TqxEdit *eName = nullptr;
  platform::TLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;

  // The preview: the sheet (or card) with its paint box on its backdrop, created by the window
  // that derives from this base.
  platform::TPanel *BlattUntergrund = nullptr;
  platform::TPanel *Blatt = nullptr;
  platform::TPaintBox *BlattBox = nullptr;

  // The tree, created by the window that derives from this base.
  TFormatTree *tree() const { return tree_; }

  // True while the tree is filled completely; the tree-change handler does nothing otherwise.
  bool Bereit() const { return bereit_; }

  // Selects the first node, walking from the top item through all nodes in tree order, whose
  // text equals the name exactly; nothing for an empty name or when none matches.
  void SelectFormatNode(const std::string &name);
  // Selects the own format of that name under "Eigene" (a standard format of the same name
  // is passed over); nothing for an empty name or when none matches.
  void SelectEigeneNode(const std::string &name);

  // True when the close was requested during the creation (a format file did not open).
  bool SchliessenAngefordert() const { return schliessen_; }

  // The sheet- and card-format windows: the brand (or group) and the name of the format shown,
  // and the 30-character key of the format taken (empty when none was).
  const std::string &AktMarke() const { return currentMarke_; }
  const std::string &AktName() const { return currentName_; }
  const std::string &Ergebnis() const { return resultKey_; }

protected:
  // A sheet- or card-format window names its format files; the label dialogs have none.
  explicit TFormatWin(QWidget *parent = nullptr, const FormatDateien *dateien = nullptr);

  void setTree(TFormatTree *tree) { tree_ = tree; }
  // Unhooks the tree and the watched fields from the window; the destructors of the windows
  // call it first, so that nothing calls back into a window that is going.
  void Unhook(std::initializer_list<QObject *> watched);

  // Fills the tree from the standard file in the order of the key, brand nodes from the
  // record's brand, then the node "Eigene" with every record of the own file. The readers
  // give brand and name of the record in the file's buffer. A standard record with an empty
  // brand ends the standard listing.
  using RecordText =
      std::function<void(const uint8_t *buffer, std::string &marke, std::string &name)>;
  void FillTree(const logbook::DateiEintrag &standard, const logbook::DateiEintrag &eigene,
                uint16_t keyNr, const RecordText &text);
  // The RecordText of a format record type: its brand and name.
  template <class Rec>
  static void MarkeUndName(const uint8_t *buffer, std::string &marke, std::string &name) {
    Rec rec;
    std::memcpy(&rec, buffer, sizeof rec);
    marke = rec.Marke.str();
    name = rec.Name.str();
  }

  // The node is a format under "Eigene".
  bool IsEigeneNode(const QTreeWidgetItem *node) const;
  // "Löschen": the own format selected in the tree is deleted from `eigene`; `folgendes`
  // receives the name of the own format after it (empty when none), and the tree is filled
  // again on that format. False, and nothing deleted, when the selected node is no own format.
  bool LoescheEigenesFormat(const logbook::DateiEintrag &eigene, const RecordText &text,
                            std::string &folgendes);

  // Runs a message window with the window's buttons deactivated meanwhile.
  void MitDeaktiviertenKnoepfen(const std::function<void()> &message);
  // After a failed add or rewrite of an own format named `name`: "Etikettenblatt bereits
  // vorhanden!" when the own file holds that key, else "Fehler beim Speichern des
  // Etikettenblattes!" (with the buttons deactivated when asked).
  void ZeigeSpeicherFehler(const logbook::DateiEintrag &eigene, const std::string &name,
                           bool knoepfeDeaktivieren);

  // Building blocks of the forms: the newer look's bitmap button of a kind (its glyph) with
  // the caption and no modal result, the older look's flat field button, a speed button, and
  // a caption.
  controls::TqxBitBtn *MakeBitBtn(QWidget *owner, const char *name, int kind, const char *caption,
                                  QRect bounds);
  controls::TVokBtn *MakeVokBtn(const char *name, const char *caption, QRect bounds);
  QPushButton *MakeSpeedBtn(const char *name, const char *caption, QRect bounds);
  platform::TLabel *MakeLabel(const char *name, const char *caption, int left, int top);
  // The panel of the newer look's window buttons; deactivated with the form's own buttons.
  QWidget *buttonPanel_ = nullptr;

  // The field buttons "Neu", "Löschen" and "Übernehmen" of both looks, side by side from
  // `at` (90, 90 and 100 wide, 6 apart), each pair running its handler.
  void MakeFeldKnoepfe(QPoint at, const std::function<void()> &neu,
                       const std::function<void()> &loeschen,
                       const std::function<void()> &uebernahme);
  // The window buttons "Hilfe", "&Übernehmen" (the default) and "&Abbrechen" (the cancel),
  // 95 wide: the newer look's on a panel `panelHeight` high across the foot of the window,
  // `top` below its upper edge; the older look's at the same places on the form. The clicks
  // of both looks run the handlers.
  void MakeFensterKnoepfe(int panelHeight, int top, const std::function<void()> &ende,
                          const std::function<void()> &abbruch, const std::function<void()> &hilfe);
  // The start of the format windows' FormCreate: the older look's window buttons go and the
  // panel shows; under the newer look its field buttons take the older ones' place and the
  // window's face is Arial of 12 pixels. Then the window is ready, placed and coloured.
  void ZeigeKnoepfeUndPlatziere();
  // Fits the window buttons and the hint to the window's font (the newer look changes it).
  void Einpassen();
  // The right edge of the room of the hint lines (Label2 to Label4) when they are flowed anew
  // into it; 0 leaves them as they stand.
  int hinweisRechts_ = 0;
  // The buttons of a format window's mode. Manage mode: the hint lines (Label2 to Label4) go,
  // cancel reads "Schließen" and take goes. Choose mode: new, delete and store go (the older
  // look's store button only when `alteUebernahme`).
  void KnoepfeFuerModus(bool manage, bool alteUebernahme);

  // The window's object name, title, client size and help context.
  void Fensterkopf(const char *name, const char *titel, QSize client, int hilfe);

  // Places the window over the main window and gives it the program-wide window colour.
  void PlaceAndColour();

  // The format windows' tree of brands (or groups) and their formats; its events run the
  // window's handlers (none where a handler is unset). It becomes the window's tree.
  struct BaumEreignisse {
    std::function<void(QTreeWidgetItem *node)> change = {};
    std::function<void()> click = {}, dblClick = {}, enter = {}, exit = {};
  };
  TFormatTree *MakeFormatBaum(const char *name, QRect bounds, const char *tipp,
                              BaumEreignisse ereignisse);
  // The label dialogs' tree of groups and labels: the label nodes are fixed columns of name,
  // program and file, so a face of one width keeps them under each other and nothing is
  // elided; the selection stays visible while the tree has no focus. It becomes the window's
  // tree.
  TFormatTree *MakeLabelBaum(QRect bounds);
  // The sheet and card schematics of the label dialogs: two frames in the sheet colour at
  // `frame`, the sheet panel (and the card panel, 80 high) at `blatt` inside them, the sheet's
  // paint box one pixel inside the sheet panel drawing `bild`.
  struct FormatSchemata {
    platform::TPanel *BlattUntergrund, *Blatt;
    platform::TPaintBox *BlattBox;
    platform::TPanel *Karteuntergrund, *Karte;
  };
  FormatSchemata MakeFormatSchemata(QRect frame, QRect blatt, std::function<QImage()> bild);

  // The start of the sheet- and card-format windows' FormCreate: the buttons of the look shown
  // and the window placed (ZeigeKnoepfeUndPlatziere); the preview made `hoeheZuBreite` times as
  // high as it is wide (0 keeps its height) and given a one-pixel frame of Blatt round it (the
  // lower edge framed too when `rahmenUnten`); both format files opened; the tree filled, the
  // own file's record cleared and the fields locked. Without both files the window closes again
  // and nothing walks an unopened file: false.
  bool StarteFormatFenster(double hoeheZuBreite, bool rahmenUnten);
  // Closes both format files when StarteFormatFenster opened them (the own one first).
  void SchliesseFormatDateien();
  // Nothing is selected: nothing may be stored, deleted or taken.
  void NichtsGewaehlt();
  // After an own format named `name` was stored: the tree filled again and the format selected
  // and current; it may be taken, not stored again nor deleted.
  void ZeigeGespeichertesFormat(const std::string &name);
  // The start of a tree-change handler: nothing while the tree is being filled; otherwise
  // nothing may be stored until a field changes. True when a node is selected.
  bool BaumWechsel(QTreeWidgetItem *node);
  // "Übernehmen" of the format selected in the tree: the key of the current brand and name is
  // the window's result and the window closes; nothing when no node is selected.
  void NimmFormat();
  // The sheet- and card-format windows fill their tree from the files and lock or unlock their
  // fields through these; the label dialogs have neither.
  virtual void FillMarken() {}
  virtual void EnableFormatFelder(bool enable) { (void)enable; }

  bool bereit_ = false;
  bool schliessen_ = false;
  // The window opened its data files (and closes them when it goes).
  bool dateienOffen_ = false;
  std::string currentMarke_;
  std::string currentName_;
  std::string resultKey_;

private:
  TFormatTree *tree_ = nullptr;
  const FormatDateien *dateien_ = nullptr;
};

// Shows a sheet- or card-format window modally: made, started, and adapted to its mode by
// `prepare`. True when a format was taken, whose 30-character key then goes into `key`, cut to
// maxLength; false when nothing was taken, a format file could not be opened, or an exception
// left the window's creation or run.
template <class Window, class Prepare>
bool ZeigeFormatFenster(std::string &key, int maxLength, Prepare prepare) {
  try {
    Window window;
    window.FormCreate();
    if (window.SchliessenAngefordert())
      return false;
    prepare(window);
    if (window.ShowModal() != platform::mrOk)
      return false;
    key = window.Ergebnis().substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

// Text of captions and labels (UTF-8 literals at the GUI edge).
QString FormatText(const char *utf8);

// A picture button without caption, showing the program's glyph strip of that resource name
// ("QXBBGNEU" ...), as the choice buttons of the label dialogs are.
controls::TqxBitBtn *MakeBildKnopf(QWidget *owner, const char *name, const char *glyph,
                                   QRect bounds);

} // namespace quivel::output
