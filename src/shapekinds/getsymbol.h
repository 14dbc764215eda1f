#pragma once

// The symbol library's chooser "Auswahl Symbol" (TGetSymbol): a tree of the library's groups
// and symbols beside tiles that preview every symbol of the selected group, one preview box
// (TGetSymbolBox) per group. The editor's ChooseSymbol and the main window's
// "Symbolbibliotheken" show the same window, made on first use and kept until program end;
// after OK the record buffer of KEVA1004 holds the chosen symbol, which PlaceSymbolFromLibrary
// places on the sheet.

#include "platform/gui/scrollbox.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/qxshape.h"

#include <QImage>

#include <string>
#include <vector>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::shapekinds {

class TQxSymbol;

// A container of preview symbols with its own conversions: mm = pixels * 25.4 / dpi, the dpi
// being the screen's for painting and the printer's LOGPIXELSX/Y otherwise; no origin.
class TGetSymbolBox : public platform::TScrollBox, public shapes::TElementBox {
  Q_OBJECT
public:
  explicit TGetSymbolBox(QWidget *owner);
  static double KonvPix2mm(int32_t i, bool horiz, bool forPaint, bool absolut);
  static int32_t Konvmm2Pix(double e, bool horiz, bool forPaint, bool absolut);

  std::string Gruppe; // the group it shows
};

// One preview tile: white, with a single border while its symbol is the chosen one.
class TSymbolKachel : public platform::TPanel {
  Q_OBJECT
public:
  explicit TSymbolKachel(QWidget *parent);
  bool Rahmen() const { return rahmen_; }
  void setRahmen(bool on);
  TQxSymbol *Symbol = nullptr;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool rahmen_ = false;
};

// The load progress window: caption "Symbole", two centred lines.
class TLoadfenster : public platform::Form {
  Q_OBJECT
public:
  explicit TLoadfenster(QWidget *owner = nullptr);
  platform::TLabel *Zeile1 = nullptr;
  platform::TLabel *Zeile2 = nullptr;
};

class TGetSymbol : public platform::Form {
  Q_OBJECT
public:
  explicit TGetSymbol(QWidget *owner = nullptr);
  ~TGetSymbol() override;

  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr;
  QTreeWidget *Symbole = nullptr;
  platform::TPanel *Panel1 = nullptr;
  TGetSymbolBox *Vorschau = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  QPushButton *btnendejq3 = nullptr;
  QPushButton *btnabbruchjq3 = nullptr;
  QPushButton *btnUmbenennen = nullptr;
  QPushButton *btnLoeschen = nullptr;

  std::string AktGruppe; // String[10]
  std::string AktName;   // String[20]; empty when a group is selected
  bool Geladen = false;
  QImage DrehungBitmap; // the rotation mark of turnable symbols
  int32_t Kachelzahl = 0;
  bool Verwaltungsmodus = false;
  // One preview box per group, entry 0 being Vorschau. The list grows with the groups, so a
  // library of more than twenty groups shows every group's tiles.
  std::vector<TGetSymbolBox *> Vorschauseiten;

  void FormCreate();
  void LoadTree();
  void BuildPreview(TGetSymbolBox *page);
  void SymboleChange();
  void SymbolMouseDown(QObject *sender);
  void SelectSymbol(const std::string &gruppe, const std::string &name);
  void btnendejq3Click();
  void btnabbruchjq3Click();
  void FormResize();
  // The box of a group, or nil.
  TGetSymbolBox *BoxOf(const std::string &gruppe) const;
  // Shows the group's box and hides the others.
  void ZeigeGruppe(const std::string &gruppe);

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  bool sucheSymbol(const std::string &gruppe, const std::string &name);
  void setOkEnabled(bool on);
  bool opened_ = false;
};

// The one chooser of the run, made on first use (owned by the application).
TGetSymbol *GetSymbolFenster();
// Frees the chooser (program end, before the data files close).
void FreeGetSymbolFenster();
// Shows the chooser modally, with Verwaltungsmodus for the main menu's "Symbolbibliotheken";
// the modal result.
int ShowGetSymbol(bool verwaltung);

// Places the symbol in KEVA1004's record buffer on the sheet (blatt) with its top-left corner
// at the sheet pixel (x, y), size kept, and selects it.
TQxSymbol *PlaceSymbolFromLibrary(QWidget *blatt, int x, int y);

// The library key of a group and a name: each cut or padded (10 and 20 characters).
std::string SymbolSchluessel(const std::string &gruppe, const std::string &name);

} // namespace quivel::shapekinds
