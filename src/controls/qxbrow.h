#pragma once

// TqxBrow, the program's browse list over any indexed data file: a panel that shows the records
// of one TIFDFile in the order of one key, a screen page at a time, in a string grid with column
// titles; the user pages, scrolls, sorts by another key, searches by typing a key prefix,
// deletes and (optionally) edits cells in place. The grid never walks the data file itself:
// its engine TKBrowser keeps the visible rows; the grid turns rows into cells and user actions
// into engine calls. Everything that depends on the data (row texts, titles, sort entries and
// their keys, what a delete does) comes from the owning window through the On... events.
//
// Texts are Windows-1252 strings; the conversion to Qt happens in the grid's cells.
//
// Nothing that needs the engine happens before Open, nor while a record store operation runs
// (IsActive false), so paint and key events that arrive during a long record store call leave
// the grid alone.

#include "controls/browgrid.h"
#include "controls/kbrowser.h"
#include "controls/qxedit.h"
#include "platform/gui/vclwidgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QAction;
class QScrollBar;
class QToolButton;
class QImage;

namespace quivel::controls {

class TqxBitBtn;

// The ColumnKeys and ColumnInfo arrays of a grid: one byte per column 0..49.
inline constexpr int BrowColumnSlots = 50;
using BrowColumnBytes = std::array<uint8_t, BrowColumnSlots>;

// The engine's capacity as the grid creates it.
inline constexpr uint16_t BrowCapacity = 100;

// The error class ReadRowRecord gives while the grid has no usable engine: a severe class, so
// that no caller takes the record buffer for the current row's record.
inline constexpr int BrowNotActiveClass = 5;

// The width of a character for the column widths: the advance of "X", one pixel less on a
// screen 640 pixels wide, where the narrower columns keep more of them visible (pinned by
// BrowCharWidth.OnePixelLessOnA640PixelScreen).
int BrowCharWidth(int advanceOfX, int screenWidth);

// Fixed look colours of the grid (TColor values).
inline constexpr platform::TColor BrowTitleColor = platform::clBtnFace;
inline constexpr platform::TColor BrowCurrentRowColor = 0x800000;
inline constexpr platform::TColor BrowRowColor = 0xEFFFFF;
inline constexpr platform::TColor BrowOddRowColor = 0xFFFFFF;
inline constexpr platform::TColor BrowEditRowColor = 0xD5D5FF;

// Method types of the grid's events.
using TBuildRowFunc = std::function<void(RowRec &RR)>;
using TBrowSimpleProc = std::function<void()>;
using TBrowSimpleOProc = std::function<void(QObject *sender)>;
using TBrowSimpleFunc = std::function<bool()>;
using TBrowGetEditEvent = std::function<std::string(int ACol, int ARow, const std::string &Header)>;
using TBrowSetEditEvent =
    std::function<void(int ACol, int ARow, const std::string &Value, const std::string &Header)>;
using TBrowSelectCell = std::function<bool(int ACol, int ARow, const std::string &Header)>;
using TBrowGetStringFunc = std::function<std::string()>;
using TBrowGetKeyFunc = std::function<int(int i, IFDKeyStr &LKey, IFDKeyStr &HKey)>;
using TBrowIntFunc = std::function<int(int i)>;
using TBrowIntProc = std::function<void(int i)>;
// The CD edition's row filter: the owner may clear UseIt to drop the row; the result is not
// used.
using TBrowPerformFilterFunc = std::function<bool(RowRec &Row, bool &UseIt)>;

// The message windows the grid and the list imports show: AskJaNein (yes preselected),
// ShowHinweis and ShowFehler unless a test puts its own answers in.
struct BrowMessageHooks {
  // Yes/no question with yes preselected; true for yes.
  std::function<bool(const std::string &caption, const std::string &headline,
                     const std::string &text)>
      askJaNein;
  std::function<void(const std::string &caption, const std::string &headline,
                     const std::string &text)>
      showHinweis;
  std::function<void(const std::string &text)> showFehler;
  void reset();
};
BrowMessageHooks &browMessageHooks();

// The standard caption and headline of the grid's questions.
std::string BrowStandardCaption();
std::string BrowStandardHeadline();

// The scroll codes of a scroll bar's scroll event.
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};

// Modifier state of a key: exactly one of none, Shift, Ctrl, Alt; anything else is "other".
enum class BrowShift { None, Shift, Ctrl, Alt, Other };
BrowShift BrowShiftOf(Qt::KeyboardModifiers modifiers);

// The command code of a key (virtual-key code) under a shift state; 0 for keys without one.
void MapBrowKey(uint16_t &Code, BrowShift Shift, uint16_t Key);

// The quick-search field: keeps Del, digits and letters typed without a modifier, passes
// every other key to the grid.
class TBrowSearchEdit : public TqxEdit {
  Q_OBJECT
public:
  explicit TBrowSearchEdit(QWidget *parent = nullptr) : TqxEdit(parent) {}
  std::function<bool(QKeyEvent *)> OnPassKey; // true: the grid handled the key
protected:
  void keyPressEvent(QKeyEvent *event) override;
};

class TqxBrow : public platform::TPanel, public TBrowRowHost {
  Q_OBJECT
public:
  explicit TqxBrow(QWidget *parent = nullptr);
  ~TqxBrow() override;

  // ---- Opening and data ------------------------------------------------------------------

  // Opens the grid on the data file, key number and key range. Raises EConstructorInvalid with
  // "Fehler beim Erstellen der Liste! (FNr n)" when a step fails. Flag has no effect.
  bool Open(TIFDFile *DataFile, uint16_t KeyNr, int32_t Tag, uint8_t Flag, const IFDKeyStr &LowKey,
            const IFDKeyStr &HighKey);
  // Points the grid and its engine at another object of the same data file; with none the grid
  // lets go of a file that is closed and stays inert until it is opened again.
  void SetDataFile(TIFDFile *DataFile);
  TIFDFile *DataFile() const { return settings_.DataFile; }
  uint16_t GetKeyNr() const;
  void SetKeyNr(uint16_t KeyNr);
  void SetKeyRange(const IFDKeyStr &LowKey, const IFDKeyStr &HighKey);
  void Refresh();
  void GotoKey(const IFDKeyStr &Key, int32_t Ref);
  void GetCurrentKey(IFDKeyStr &Key) const;
  int32_t GetCurrentRef() const;
  // Reads the current row's record into the data file's buffer; BrowNotActiveClass when not
  // active.
  int ReadRowRecord();
  // True when the record could be read; shows "Datensatz konnte nicht gelesen werden" when
  // the read failed (no message when there is no data file or no record).
  bool ReadCurrentRecord();

  // ---- Columns and sort entries -----------------------------------------------------------
  void SetColumns(const std::string &Titles, const std::string &SearchColumn,
                  const BrowColumnBytes &ColumnKeys, const BrowColumnBytes &ColumnInfo);
  void ClearSortList();
  void AddSortEntry(const std::string &Text);
  void GetSortEntry(int i, std::string &Text) const;
  int SortEntryCount() const;
  void SetSortVisible(bool Visible);
  void SetSortEnabled(bool Enabled);
  int SortlistItemIndex() const;
  void setSortlistItemIndex(int i);
  // Chooses the sort entry SortlistItemIndex (sender: the pop-up item that was clicked, or
  // nullptr).
  void SelectSortItem(QObject *sender = nullptr);
  // The CD edition's choice of a sort entry: the new key is applied, but the grid is positioned
  // and refreshed only when the data file holds records.
  void SelectSortItemCD(QObject *sender = nullptr);

  // ---- Commands ---------------------------------------------------------------------------
  void LineDown() { DoLineDown(); }
  uint16_t GetLastCommand() const { return lastCommand_; }
  void SetDirekteingabe(bool On);
  bool Direkteingabe() const;
  void DeleteCurrent();
  // The panel's key-down handling; true when the key was handled (Key := 0).
  void KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift);
  // Scroll events of the bars.
  void VScroll(TScrollCode Code, int &Pos);
  void HScroll(TScrollCode Code, int &Pos);
  // The tool buttons by their hint ("Dateianfang" ... "Dateiende").
  void ToolButtonClick(int imageIndex);
  // A wheel turn over the panel (positive: previous record); true (handled).
  bool PanelWheel(int delta);

  // ---- Drawing ---------------------------------------------------------------------------
  // The owner drawing of a cell (used while the grid's default drawing is off).
  void DrawCell(QPainter &painter, int ACol, int ARow, const QRect &Rect);
  void UpdateScrollBar();
  // The CD edition's scroll bar update: the large step changes only when the grid has room for
  // one (visible rows beyond the fixed rows and one more); otherwise the previous step stays.
  void UpdateScrollBarCD();
  void UpdateHScroll();
  // Puts every visible row into its cells (the current row selected) and asks for a repaint;
  // with Full the whole grid is redrawn. The only place where rows become cells: painting
  // itself never writes cells.
  void Repaint(bool Full);
  // Widens every column without a width of its own (OnBrowColWidths gives 0) to its title and
  // to the widest value in the rows shown, so that no title or value is cut; with
  // alsoOwnWidths a column's own width is only the least it keeps. The columns stay fitted
  // while rows come into view (the list filled after it was laid out, scrolled, refreshed),
  // until the grid is given another data file; they only ever widen.
  void FitColumnsToRows(bool alsoOwnWidths = false);
  // The panel and all its children drawn into an image of its size (the drawing of a screen
  // shot, for tests and print-outs).
  QImage Render();

  // ---- Virtual operations -------------------------------------------------------------------
  virtual void Ignore(int) {}
  virtual void AfterFirstOpen() {}
  virtual bool IsActive() const;
  virtual void FirstPage();
  virtual void LastPage();
  virtual void ColumnLeft();
  virtual void LastColumn();
  virtual void ScrollColumnRight();
  virtual void ScrollColumnLeft();
  virtual void NextPage();
  virtual void PrevPage();
  virtual bool HandleKey(Qt::KeyboardModifiers Shift, uint16_t Key, bool Flag);
  virtual void LayoutRows();
  virtual void CanClose(bool &Ok);
  virtual void ShowRow(uint16_t i, bool Select);
  virtual void FirstColumn();
  int PerformFilter(RowRec &Row, bool &UseIt) override;
  int BeforeFill() override { return 0; }
  int AfterFillError() override { return 0; }
  virtual void DoLineDown();
  virtual void DoLineUp();
  virtual void ColumnRight();
  virtual bool PostCommand();
  virtual void QueryFalse(bool &b) { b = false; }
  virtual void Nop() {}
  virtual bool InitData();
  virtual void DoneData();
  virtual bool InitFunctionKeys();
  int BuildRow(RowRec &Row) override;
  virtual void SetHeaderFooter();
  virtual void FurtherCommands();
  virtual bool BeforeDelete();
  virtual void DeleteName(std::string &S);
  virtual bool DeleteRecord();
  virtual bool SearchInput();
  virtual void InitSortList();
  virtual int SortEntryKey(int i, IFDKeyStr &LKey, IFDKeyStr &HKey);
  virtual void AddSelectRow(int i);
  virtual bool IsRowSelected(int32_t Ref);
  virtual std::string SearchKey();
  virtual void SetRowCells(const std::string &Text, uint16_t i);

  // ---- Events (the owner's adapter) -------------------------------------------------------
  TBuildRowFunc OnBuildRow;
  TBrowSimpleProc OnSetHeaderFooter;
  TBrowSimpleProc OnBrowDoppelKlick;
  TBrowGetEditEvent OnBrowTextinZelle;
  TBrowSetEditEvent OnBrowTextausZelle;
  TBrowGetEditEvent OnBrowTextEditmask;
  TBrowSelectCell OnBrowTextSelectCell;
  TBrowSimpleOProc OnBrowCloseBtnKlick;
  TBrowSimpleProc OnBrowEnter;
  TBrowSimpleProc OnBrowScroll;
  TBrowSimpleProc OnBrowSuchfeldEnter;
  TBrowSimpleFunc OnInit_brDats;
  TBrowSimpleProc OnEntf_brDats;
  TBrowSimpleProc OnInit_F_Tasten;
  TBrowSimpleProc OnWeitere_Befehle;
  TBrowSimpleFunc OnDatensatz_Loeschen;
  TBrowGetStringFunc OnLoesch_Feld;
  TBrowSimpleFunc OnSuch_Eingabe;
  TBrowSimpleFunc OnBefore_Loesch;
  TBrowSimpleProc OnInitSortList;
  TBrowGetKeyFunc OnSortList2Key;
  TBrowSimpleFunc OnProcessPostCommand;
  TBrowIntFunc OnBrowColWidths;
  TBrowIntProc OnAddSelectRow;
  TBrowIntFunc OnFindeSelectRow;
  TBrowSimpleFunc OnGetSelectRow;
  TBrowGetStringFunc OnSuchFeld2KeyStr;
  // Asked for every row in the CD edition only; no window of quivel assigns it.
  TBrowPerformFilterFunc OnPerformFilter;

  // ---- Children (the owner and the look routines reach them by name) ------------------------
  platform::TPanel *panelTop = nullptr;    // top bar
  platform::TPanel *panelClose = nullptr;  // close bar inside the top bar
  QToolButton *btnClose = nullptr;         // small close button
  platform::TPanel *panelHeader = nullptr; // sort and search controls, tool bar
  platform::TLabel *lSort = nullptr;
  QComboBox *cbSort = nullptr;
  platform::TImage *imgSuche = nullptr;
  platform::TImage *imgSort = nullptr;
  TBrowSearchEdit *eSuche = nullptr;
  QWidget *toolBar = nullptr;
  std::array<QToolButton *, 6> toolButtons{}; // in creation order: Dateiende .. Dateianfang
  QToolButton *btnEdit = nullptr;
  QToolButton *btnClose2 = nullptr; // wide close button
  platform::TPanel *panelGrid = nullptr;
  TBrowGrid *grid = nullptr;
  QScrollBar *vScroll = nullptr;
  QScrollBar *hScroll = nullptr;
  // Present only in the newer look.
  TqxBitBtn *btnSort = nullptr;
  QMenu *sortMenu = nullptr;

  // ---- State that the look routines and tests read ------------------------------------------
  TKBrowser *Engine() const { return engine_.get(); }
  uint16_t VisibleRows() const { return visibleRows_; }
  int CharWidth() const { return charWidth_; }
  int CharHeight() const { return charHeight_; }
  int ScrollMax() const { return scrollMax_; }
  const std::string &Titles() const { return titles_; }
  const std::string &SearchColumn() const { return searchColumn_; }
  const BrowColumnBytes &ColumnKeys() const { return settings_.ColumnKeys; }
  int32_t OpenTag() const { return settings_.Tag; }
  bool EscFlag() const { return escFlag_; }
  int HeaderHeight() const { return headerHeight_; }
  void setHeaderHeight(int h) { headerHeight_ = h; }
  int HeaderTopMargin() const { return headerTop_; }
  void setHeaderTopMargin(int m) { headerTop_ = m; }
  // Lays out the header (older look, or the newer look once a sort button exists).
  void LayoutHeader();
  // Measures the character size of "X" in the panel's font.
  void MeasureChar();

  // The program-wide flag that the direct-editing notice has not been shown yet.
  static bool &DirektNoticePending();

protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  // A click on the sort picture or the sort label clicks the sort button (newer look).
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Widens the columns FitColumnsToRows fits to the cells shown.
  void widenColumnsToCells();
  bool fitColumns_ = false;
  bool fitOwnWidths_ = false;
  bool widening_ = false;

  // The scroll bar update of both editions; cdRule keeps the previous large step when the grid
  // has no room for one.
  void updateScrollBar(bool cdRule);
  // The sort entry choice of both editions; cdRule refreshes only a file that holds records.
  void selectSortItem(QObject *sender, bool cdRule);

  struct Settings {
    TIFDFile *DataFile = nullptr;
    bool Opened = false;
    int32_t Tag = 0;
    uint16_t KeyNr = 0;
    IFDKeyStr LowKey;
    IFDKeyStr HighKey;
    BrowColumnBytes ColumnKeys{};
    BrowColumnBytes ColumnInfo{};
  };

  // The children, built in the order they are laid out: the top bar with its close button,
  // the header (sort box, quick search, tool bar, edit and wide close buttons), the grid and
  // its two scroll bars.
  void buildChildren();
  void buildTopBar();
  void buildHeader();
  void buildToolBar();
  void buildGrid();
  void connectGridEvents();
  void buildScrollBars();
  void setUpCloseButton(QToolButton *button);
  // A scroll bar of the grid panel whose actions go to handler; a drag of its thumb is
  // reported as thumbDrag.
  QScrollBar *makeScrollBar(Qt::Orientation orientation, TScrollCode thumbDrag,
                            void (TqxBrow::*handler)(TScrollCode, int &));
  void alignChildren();
  void layoutHeaderOld();
  void layoutHeaderNew();
  void layoutHeaderCommon();
  // Sets the titles from the stored texts; with onlyScroll the column count, widths and title
  // cells stay and only the horizontal scroll bar is re-evaluated.
  void applyColumns(bool onlyScroll);
  void gridMouseDown(QMouseEvent *event);
  void gridMouseMove(QMouseEvent *event);
  void gridDblClick();
  void searchChanged();
  void clearSearch();
  void editButtonClicked();
  // The grid column a ColumnKeys slot belongs to, counted as the Part's callers do; -1 none.
  int columnKey(int slot) const;
  std::string trimmedTitle(int col) const;
  void syncGridSelection();
  void gridEditText(int col, int row, const std::string &value);

  Settings settings_;
  std::unique_ptr<TKBrowser> engine_;
  uint16_t visibleRows_ = 0;
  std::string titles_;
  std::string searchColumn_;
  int lastLeftCol_ = 0;
  bool gridOpened_ = false; // the first layout of an opened grid has run
  int charHeight_ = 0;
  int charWidth_ = 0;
  int scrollMax_ = 63;
  uint16_t lastCommand_ = 0;
  bool escFlag_ = false;
  bool openRan_ = false;
  bool searchGuard_ = false;
  int headerHeight_ = 0;
  int headerTop_ = 0;
  int hintCol_ = -1;
  int hintRow_ = -1;
  bool direkt_ = false;
  bool inLayout_ = false;
};

// Creates the grid's own bitmap resources ("BTNCLOSE", "SCHNELLSUCHE", "BTNENDH", ...); a
// null image for an unknown name.
QImage BrowBitmapResource(const QString &name);

} // namespace quivel::controls
