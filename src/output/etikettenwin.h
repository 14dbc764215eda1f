#pragma once

// TEtikettenWin ("Etikettenformate"), the window in which the user looks through the
// label-sheet formats, chooses one for a label design, and creates, changes and deletes the
// own formats (brand "Eigene"); standard formats can be looked at and chosen, never changed.
// Two previews follow the fields: the whole sheet to scale (BlattBox) and a magnified corner
// with the first label and its measures (EtikBox).
//
// In the CD edition IsCDEdition answers true and turns on the CD branches; the CD edition
// derives its own window from this one for the handlers it replaces, which are virtual.

#include "controls/edition.h"
#include "output/formatwin.h"
#include "platform/optionalhook.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace quivel::platform {
class TCanvas;
}
namespace quivel::controls {
class TqxEdit;
}

namespace quivel::output {

// The window's help context.
inline constexpr int HilfeEtikettenformate = 300030001;

// The colour of a sheet while a format is shown (red 255, green 240, blue 208).
inline constexpr platform::TColor BlattFarbe = 0x02D0F0FF;

class TEtikettenWin : public TFormatWin {
  Q_OBJECT
public:
  explicit TEtikettenWin(QWidget *parent = nullptr);
  ~TEtikettenWin() override;

  // ---- controls ----
  TFormatTree *eMarken = nullptr;
  QRadioButton *eSortName = nullptr;
  QRadioButton *eSortGroesse = nullptr;
  QRadioButton *eSortFormat = nullptr;
  QComboBox *eFormatBlatt = nullptr;
  controls::TqxEdit *eObererRand = nullptr;
  controls::TqxEdit *eLinkerRand = nullptr;
  controls::TqxEdit *eHoeheADM = nullptr;
  controls::TqxEdit *eBreite = nullptr;
  controls::TqxEdit *eAnzZeile = nullptr;  // columns
  controls::TqxEdit *eAnzSpalte = nullptr; // rows
  controls::TqxEdit *eHorizAbstand = nullptr;
  controls::TqxEdit *eVertAbstand = nullptr;
  controls::TqxEdit *eIDM = nullptr;
  platform::TLabel *lIDM = nullptr;
  QPushButton *btnNeuFormat = nullptr;
  QPushButton *btnaendernformat = nullptr;
  platform::TPanel *EtiketteUntergrund = nullptr;
  platform::TPaintBox *EtikBox = nullptr;

  // ---- the enabled state of choosing, the base's take button ----
  ButtonTwin Waehlen() const { return Uebernehmen(); }

  // ---- window state ----
  double EndlosBreite() const { return continuousWidth_; }
  uint8_t SortKey() const { return sortKey_; }
  bool Bearbeiten() const { return editing_; }

  // The edition switch: the program-wide one (true only in the CD edition).
  virtual bool IsCDEdition() const { return controls::IsCDEdition(); }

  // ---- creation and destruction ----
  virtual void FormCreate();
  void FormDestroy();
  // Adapts the created window to manage mode (true) or choose mode.
  void PrepareForMode(bool manage);

  // ---- the format tree ----
  void FillMarken() override;
  void ImportEtikettenNeu();
  void eSortNameClick();
  void eSortGroesseClick();
  void eSortFormatClick();
  virtual void eMarkenChange(QTreeWidgetItem *node);
  void eMarkenClick();
  void eMarkenEnter();
  void eMarkenExit();

  // ---- fields ----
  void EnableFormatFelder(bool enable) override;
  virtual void AfterExitAll(QWidget *changed);
  void eObererRandChange(QWidget *sender);
  void eNameKeyPress();

  // ---- buttons ----
  virtual void btnNeujq3Click();
  virtual void btnUebernahmejq3Click();
  void btnLoeschenjq3Click();
  void btnendejq3Click();
  void btnabbruchjq3Click();
  virtual void btnaendernformatClick();
  virtual void btnNeuFormatClick();
  void BitBtn1Click();
  void EnableEditButtons();

  // ---- the previews ----
  virtual void eFormatBlattChange();
  virtual void BlattBoxPaint(platform::TCanvas &canvas);
  virtual void EtikBoxPaint(platform::TCanvas &canvas);
  static void DrawEtikBoxLine(platform::TCanvas &canvas, int x1, int y1, int x2, int y2);
  static void DrawEtikBoxDimensionH(platform::TCanvas &canvas, int x1, int y, int x2,
                                    bool headAtStart);
  static void DrawEtikBoxDimensionV(platform::TCanvas &canvas, int y1, int x, int y2,
                                    bool headAtStart);
  // The two previews as they paint now, for the paint boxes and for a look at them.
  QImage BlattBoxBild();
  QImage EtikBoxBild();
  // Where the label preview put the width at its last paint: 1 inside the label, 2 below it,
  // 3 right of it, 4 right of and below it (0 when it drew nothing).
  int BreitenLayout() const { return breitenLayout_; }
  // The measure texts of the label preview in the current language: width, height, top
  // margin, left margin (Windows-1252).
  static std::vector<std::string> MassTexte();

protected:
  // Draws one CD label of the previews; only the CD edition draws them.
  virtual void DrawCDEtikett(platform::TCanvas &canvas, int x, int y, double scale,
                             bool sheetPreview);

  // The values of the fields as the previews and the field check read them.
  struct Felder {
    double breite = 0, hoehe = 0, oben = 0, links = 0, vertAbstand = 0, horizAbstand = 0, idm = 0;
    uint8_t zeilen = 0, spalten = 0; // rows (eAnzSpalte), columns (eAnzZeile)
    int item = -1;
  };
  Felder LeseFelder() const;
  // Clears eName and sets the number fields to 0 (only height, width and inner diameter when
  // `alle` is false), with the field guard held by the caller.
  void LeereFelder(bool alle);
  void ZeigeFormat(const logbook::TEtikettenformatRec &rec, const std::string &name);
  void SetItem(int item);
  void RepaintPreviews();
  // The fields stand right of their widest caption in the window's face, however wide it is.
  void FelderEinpassen();
  bool eventFilter(QObject *watched, QEvent *event) override;

  double continuousWidth_ = 0;
  uint8_t sortKey_ = 1;
  bool editing_ = false;
  std::string savedBrand_;
  std::string savedName_;
  bool fieldGuard_ = false;
  // The name of the own format last loaded into the fields (the record a store rewrites).
  std::string editedName_;
  int breitenLayout_ = 0;
  // The captions of the fields, one a row.
  std::vector<platform::TLabel *> feldTitel_;
};

// Shows the sheet-format window modally in manage mode (true) or choose mode; in choose mode
// true when a format was chosen, whose 30-character sheet key then goes into `sheet`, cut to
// maxLength. False when nothing was chosen, a format file could not be opened, or an exception
// left the window's creation or run.
bool ChooseEtikettenformat(bool manage, std::string &sheet, int maxLength);

// ---- CD edition ----
struct EtikettenformatHooks {
  // The CD edition's own chooser (its window with the CD sheet kinds) takes the place of
  // ChooseEtikettenformat for every caller once the CD program installs it; empty in quivel:
  // the sheet-format window of this folder.
  platform::OptionalHook<bool(bool manage, std::string &sheet, int maxLength)>
      ChooseEtikettenformatErsatz;

  void reset();
};
EtikettenformatHooks &etikettenformatHooks();

} // namespace quivel::output
