/*
 * Shows the records of an indexed file as a scrolling table with a sort selector, a quick search
 * field and optional editing in the cells. The engine holds the screen rows, the current row and
 * the key range; the grid widget only holds copies of their texts. Open creates the engine,
 * LayoutRows fits the row count to the height, and Repaint copies the engine's rows into the
 * cells. Operations that move in the file first ask IsActive, then call the engine, which gets
 * this object passed in, and repaint afterwards. Callbacks supply the contents and may be unset,
 * in which case a default applies.
 */
#include "controls/qxbrow.h"

#include "controls/browlook.h"
#include "controls/edition.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "text/texthelpers.h"
#include "text/zellen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace quivel::controls {

using platform::toQString;
using recordstore::IfdErrorClass;

// ---- Message hooks ------------------------------------------------------------------------

void BrowMessageHooks::reset() {
  // The last argument makes yes the default button, which the three-text hook itself cannot
  // express.
  askJaNein = [](const std::string &caption, const std::string &headline, const std::string &text) {
    return AskJaNein(caption, headline, text, true);
  };
  showHinweis = [](const std::string &caption, const std::string &headline,
                   const std::string &text) { ShowHinweis(caption, headline, text); };
  showFehler = [](const std::string &text) { ShowFehler(text); };
}

BrowMessageHooks &browMessageHooks() {
  // Filled through reset on first use, so the hooks can be called before anything has installed
  // others.
  static BrowMessageHooks hooks = [] {
    BrowMessageHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("controls", BrowMessageHooks, browMessageHooks, askJaNein, showHinweis,
                   showFehler);

std::string BrowStandardCaption() {
  return text::SelectLangText("Quivel", "Quivel");
}

std::string BrowStandardHeadline() {
  return text::SelectLangText("Frage", "Question");
}

// On a screen 640 pixels wide an advance of 8 counts as 7; with another width, or 0 when there is
// no screen, it stays 8.
int BrowCharWidth(int advanceOfX, int screenWidth) {
  return screenWidth == 640 ? advanceOfX - 1 : advanceOfX;
}

// Hands out a reference to one flag shared by the grids of the process, so a caller can clear it
// and ResetControlsState can set it again.
bool &TqxBrow::DirektNoticePending() {
  static bool pending = true;
  return pending;
}

// ---- Construction ---------------------------------------------------------------------------

namespace {

// The icon is 4 pixels smaller than the button in both directions (14 by 14 gives 10 by 10) and at
// least 1 pixel. Without a focus policy a click leaves the keyboard focus where it was.
QToolButton *MakeSpeedButton(QWidget *parent, int w, int h, const QString &glyph,
                             const QString &hint) {
  auto *b = new QToolButton(parent);
  b->setFixedSize(w, h);
  b->setIcon(QIcon(QPixmap::fromImage(BrowBitmapResource(glyph))));
  b->setIconSize(QSize(std::max(1, w - 4), std::max(1, h - 4)));
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The parts of a ';'-separated text: a trailing ';' ends the text, two ';' give an empty part.
// A ';' that a producer put into a value (as text::kZellenSemikolon) is shown as ';'.
std::vector<std::string> SplitParts(const std::string &text) {
  // "A;;B;" gives the three parts "A", "" and "B": after the last ';' start equals the size and
  // the loop ends. An empty text gives no parts at all, which applyColumns has to handle.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t semi = text.find(';', start);
    if (semi == std::string::npos) {
      parts.push_back(text::ZelleAnzeige(std::string_view(text).substr(start)));
      return parts;
    }
    // The conversion for display comes after the cut; done earlier, a ';' inside a value would
    // split it.
    parts.push_back(text::ZelleAnzeige(std::string_view(text).substr(start, semi - start)));
    start = semi + 1;
  }
  return parts;
}

// The literal is split because the 'e' that follows is a hex digit and would otherwise be read as
// part of the escape. The tool bar hints are split for the same reason.
const char *const kCloseHint = "Schlie\xDF"
                               "en der Liste";

// The scroll code of a scroll bar action; false for the actions the grid ignores.
bool ScrollCodeOf(int action, TScrollCode thumbDrag, TScrollCode &code) {
  switch (action) {
  case QAbstractSlider::SliderSingleStepSub:
    code = scLineUp;
    return true;
  case QAbstractSlider::SliderSingleStepAdd:
    code = scLineDown;
    return true;
  case QAbstractSlider::SliderPageStepSub:
    code = scPageUp;
    return true;
  case QAbstractSlider::SliderPageStepAdd:
    code = scPageDown;
    return true;
  case QAbstractSlider::SliderToMinimum:
    code = scTop;
    return true;
  case QAbstractSlider::SliderToMaximum:
    code = scBottom;
    return true;
  case QAbstractSlider::SliderMove:
    // Qt reports the same action for both bars, so the caller decides what a drag means.
    code = thumbDrag;
    return true;
  default:
    return false;
  }
}

} // namespace

// The order matters: the header height is taken from the combo box, so the children must exist
// before it is computed, and both layout calls need that height.
TqxBrow::TqxBrow(QWidget *parent) : platform::TPanel(parent) {
  setBevelOuter(bvNone);
  setFocusPolicy(Qt::StrongFocus);
  resize(400, 250);
  buildChildren();
  MeasureChar();
  headerHeight_ = cbSort->height() + 4;
  alignChildren();
  LayoutHeader();
}

// The owner's clean-up callback runs while the engine still exists.
TqxBrow::~TqxBrow() {
  DoneData();
  engine_.reset();
}

// The grid comes before the scroll bars because they are created as children of its panel.
void TqxBrow::buildChildren() {
  buildTopBar();
  buildHeader();
  buildGrid();
  buildScrollBars();
}

void TqxBrow::setUpCloseButton(QToolButton *button) {
  // Both close buttons (the small one on the top panel, the wide one in the header) carry the
  // same hint and report themselves to OnBrowCloseBtnKlick; they start hidden.
  button->setToolTip(toQString(kCloseHint));
  button->hide();
  connect(button, &QToolButton::clicked, this, [this, button] {
    if (OnBrowCloseBtnKlick)
      OnBrowCloseBtnKlick(button);
  });
}

void TqxBrow::buildTopBar() {
  panelTop = new platform::TPanel(this);
  panelTop->setBevelOuter(bvNone);
  panelClose = new platform::TPanel(panelTop);
  panelClose->setBevelOuter(bvNone);
  btnClose = MakeSpeedButton(panelClose, 14, 14, "BTNCLOSE", kCloseHint);
  // Has to follow the creation: it replaces the hint with one converted by toQString, since the
  // literal holds a Windows-1252 byte that Qt's own conversion would take for UTF-8.
  setUpCloseButton(btnClose);
}

void TqxBrow::buildHeader() {
  panelHeader = new platform::TPanel(this);
  panelHeader->setBevelOuter(bvNone);
  lSort = new platform::TLabel(panelHeader);
  lSort->setCaption("Sortierung:");
  lSort->move(2, 5);
  cbSort = new QComboBox(panelHeader);
  cbSort->setEditable(false);
  cbSort->setFixedWidth(80);
  cbSort->move(lSort->width() + 7, 2);
  cbSort->setPlaceholderText("Sortierung");
  // Qt emits activated only for a choice by the user, so setSortlistItemIndex can change the index
  // without starting a new sort. The null sender skips the menu handling in selectSortItem.
  connect(cbSort, &QComboBox::activated, this, [this](int) { SelectSortItem(nullptr); });
  imgSuche = new platform::TImage(panelHeader);
  imgSuche->setPicture(BrowBitmapResource("SCHNELLSUCHE"));
  imgSuche->move(cbSort->x() + cbSort->width() + 5, 5);
  imgSort = new platform::TImage(panelHeader);
  imgSort->hide();
  imgSort->move(0, 5);
  eSuche = new TBrowSearchEdit(panelHeader);
  eSuche->setFixedWidth(80);
  eSuche->move(cbSort->x() + cbSort->width() + imgSuche->width() + 8, 2);
  connect(eSuche, &QLineEdit::textChanged, this, [this] { searchChanged(); });
  // A key that is zero after KeyDown counts as used. The search field learns this from the result
  // true, the grid's key handler below marks the event accepted when the key is not zero.
  eSuche->OnPassKey = [this](QKeyEvent *e) {
    uint16_t key = static_cast<uint16_t>(platform::virtualKeyOf(*e));
    KeyDown(key, e->modifiers());
    return key == 0;
  };

  buildToolBar();

  btnEdit = MakeSpeedButton(panelHeader, 30, 20, "BTNEDIT", "direktes Editieren in der Liste");
  btnEdit->setCheckable(true);
  btnEdit->setAutoRaise(true);
  btnEdit->hide();
  connect(btnEdit, &QToolButton::clicked, this, [this] { editButtonClicked(); });
  btnClose2 = MakeSpeedButton(panelHeader, 60, 15, "BTNCLOSE2", "");
  setUpCloseButton(btnClose2);
}

void TqxBrow::buildToolBar() {
  toolBar = new QWidget(panelHeader);
  static const char *const hints[6] = {"Dateiende",
                                       "n\xE4"
                                       "chste Seite",
                                       "n\xE4"
                                       "chster Datensatz",
                                       "voriger Datensatz",
                                       "vorige Seite",
                                       "Dateianfang"};
  static const char *const images[6] = {"BTNENDH",  "BTNSEITEH", "BTNEINSH",
                                        "BTNEINSR", "BTNSEITER", "BTNENDR"};
  for (int k = 0; k < 6; ++k) {
    // The hints run from the end of the file to its start, the images and click numbers the other
    // way. For k = 2, "next record", the number is 3, the position is x = 45 and a click calls
    // ToolButtonClick(3). toolButtons, however, is indexed by k.
    const int image = 5 - k;
    auto *b = new QToolButton(toolBar);
    b->setFixedSize(15, 15);
    b->setIcon(QIcon(QPixmap::fromImage(BrowBitmapResource(images[image]))));
    b->setIconSize(QSize(10, 10));
    b->setToolTip(toQString(hints[k]));
    b->setFocusPolicy(Qt::NoFocus);
    // Shown from "Dateianfang" on the left to "Dateiende" on the right.
    b->move(image * 15, 2);
    connect(b, &QToolButton::clicked, this, [this, image] { ToolButtonClick(image); });
    toolButtons[k] = b;
  }
  toolBar->setFixedSize(6 * 15, 19);
}

void TqxBrow::buildGrid() {
  panelGrid = new platform::TPanel(this);
  panelGrid->setBevelOuter(bvNone);
  panelGrid->setParentColor(true);
  grid = new TBrowGrid(panelGrid);
  // The column and row counts are only starting values; applyColumns and LayoutRows replace them.
  grid->setColCount(10);
  grid->setRowCount(20);
  grid->setColor(platform::clWhite);
  grid->setFixedColor(platform::clBtnFace);
  grid->setFixedCols(0);
  {
    QFontMetrics fm(grid->font());
    // Rows get a fifth more than the font height, rounded: a height of 16 gives 19.2 and so 19
    // pixels.
    grid->setDefaultRowHeight(static_cast<int>(std::nearbyint(fm.height() * 1.2)));
  }
  connectGridEvents();
}

void TqxBrow::connectGridEvents() {
  grid->OnDrawCell = [this](QPainter &p, int c, int r, const QRect &rect) {
    DrawCell(p, c, r, rect);
  };
  grid->OnTopLeftChanged = [this] {
    // The event also comes for vertical movement, which does not concern the columns. The new
    // column is stored first, and the call with true leaves titles and widths alone.
    if (grid->LeftCol() != lastLeftCol_) {
      lastLeftCol_ = grid->LeftCol();
      applyColumns(true);
    }
  };
  grid->OnMouseDown = [this](QMouseEvent *e) { gridMouseDown(e); };
  grid->OnMouseMove = [this](QMouseEvent *e) { gridMouseMove(e); };
  grid->OnDblClick = [this] { gridDblClick(); };
  grid->OnKeyDown = [this](QKeyEvent *e) {
    uint16_t key = static_cast<uint16_t>(platform::virtualKeyOf(*e));
    KeyDown(key, e->modifiers());
    e->setAccepted(key != 0);
  };
  grid->OnMouseWheel = [this](int delta) {
    // One wheel event moves by one record, however large the delta is: 3 is the next record, 2 the
    // previous one, numbered as in buildToolBar.
    if (delta < 0)
      ToolButtonClick(3);
    else
      ToolButtonClick(2);
    return true;
  };
  grid->OnGetEditText = [this](int c, int r) -> std::string {
    // Comparing a grid row with the engine's current row relies on a single title row: engine row
    // i then lies in grid row i. Any other cell gives its displayed text.
    if (!direkt_ || !engine_ || r != engine_->Current || !OnBrowTextinZelle)
      return grid->Cell(c, r);
    // The record is read before the callback is asked, so the callback can take the value from the
    // record instead of the possibly shortened cell text.
    if (!ReadCurrentRecord())
      return grid->Cell(c, r);
    return OnBrowTextinZelle(c, r, trimmedTitle(c));
  };
  grid->OnGetEditMask = [this](int c, int r) -> std::string {
    if (!direkt_ || !engine_ || r != engine_->Current || !OnBrowTextEditmask)
      return std::string();
    if (!ReadCurrentRecord())
      return std::string();
    return OnBrowTextEditmask(c, r, trimmedTitle(c));
  };
  grid->OnSetEditText = [this](int c, int r, const std::string &v) { gridEditText(c, r, v); };
  grid->OnSelectCell = [this](int c, int r) {
    // Outside direct editing, or without a callback, no cell is refused.
    if (!direkt_ || !OnBrowTextSelectCell)
      return true;
    return OnBrowTextSelectCell(c, r, trimmedTitle(c));
  };
}

QScrollBar *TqxBrow::makeScrollBar(Qt::Orientation orientation, TScrollCode thumbDrag,
                                   void (TqxBrow::*handler)(TScrollCode, int &)) {
  auto *bar = new QScrollBar(orientation, panelGrid);
  bar->setFocusPolicy(Qt::NoFocus);
  // A provisional range that holds until updateScrollBar or UpdateHScroll sets the one for the
  // data.
  bar->setRange(0, 63);
  bar->setSingleStep(1);
  bar->setPageStep(1);
  connect(bar, &QScrollBar::actionTriggered, this, [this, bar, thumbDrag, handler](int action) {
    TScrollCode code;
    if (!ScrollCodeOf(action, thumbDrag, code))
      return;
    // When Qt emits actionTriggered, sliderPosition is already the requested place while value is
    // still the old one. With value 10, a line down gives pos 11; unless the handler changes the
    // value, the slider goes back to 10.
    int pos = bar->sliderPosition();
    (this->*handler)(code, pos);
    // The bar shows what the grid made of the action.
    bar->setSliderPosition(bar->value());
  });
  return bar;
}

void TqxBrow::buildScrollBars() {
  // Dragging the vertical thumb tracks the list as it moves; the horizontal one positions.
  vScroll = makeScrollBar(Qt::Vertical, scTrack, &TqxBrow::VScroll);
  hScroll = makeScrollBar(Qt::Horizontal, scPosition, &TqxBrow::HScroll);
  hScroll->hide();
}

// The width of an 'X' serves as the unit for column widths. SetHeaderFooter measures again, so a
// changed font takes effect there.
void TqxBrow::MeasureChar() {
  QFontMetrics fm(font());
  charHeight_ = fm.height();
  const QScreen *screen = QGuiApplication::primaryScreen();
  charWidth_ = BrowCharWidth(fm.horizontalAdvance(QLatin1Char('X')),
                             screen ? screen->geometry().width() : 0);
}

void TqxBrow::alignChildren() {
  const int w = width();
  // The top bar takes 15 pixels, the header sits at the bottom and the grid gets the rest. With a
  // height of 250 and a header of 28, the header starts at 222 and the grid is 207 high. In a
  // control that is too low the grid shrinks to 0 instead of going negative.
  const int closeH = 15;
  panelTop->setGeometry(0, 0, w, closeH);
  panelClose->setGeometry(0, 0, w, closeH);
  btnClose->move(std::max(0, w - btnClose->width() - 1), 1);
  const int hh = std::max(headerHeight_, 0);
  panelHeader->setGeometry(0, std::max(closeH, height() - hh), w, hh);
  const int gridTop = closeH;
  const int gridH = std::max(0, panelHeader->y() - gridTop);
  panelGrid->setGeometry(0, gridTop, w, gridH);
  // isHidden is asked rather than isVisible, because isVisible is also false while the parent
  // window is not shown yet, and the bars would then get no room.
  const int sbw = vScroll->isHidden() ? 0 : vScroll->sizeHint().width();
  const int sbh = hScroll->isHidden() ? 0 : hScroll->sizeHint().height();
  vScroll->setGeometry(w - sbw, 0, sbw, std::max(0, gridH - sbh));
  hScroll->setGeometry(0, std::max(0, gridH - sbh), w, sbh);
  grid->setGeometry(0, 0, std::max(0, w - sbw), std::max(0, gridH - sbh));
}

// ---- Opening --------------------------------------------------------------------------------

bool TqxBrow::Open(TIFDFile *dataFile, uint16_t keyNr, int32_t tag, uint8_t /*flag*/,
                   const IFDKeyStr &lowKey, const IFDKeyStr &highKey) {
  // Set even when opening fails; SetColumns uses it to decide whether to refresh. Below, step is
  // raised ahead of each stage and failure reads it by reference, so a null file, for example, is
  // reported with number 3.
  openRan_ = true;
  int step = 1;
  // Whatever fails, the caller learns only the last step reached.
  const auto failure = [&step] {
    return EConstructorInvalid("Fehler beim Erstellen der Liste! (FNr " + std::to_string(step) +
                               ")");
  };
  try {
    if (!InitData()) {
      DoneData();
      throw failure();
    }
    step = 2;
    settings_.DataFile = dataFile;
    settings_.Tag = tag;
    settings_.Opened = true;
    settings_.KeyNr = keyNr;
    settings_.LowKey = CutKey(lowKey);
    settings_.HighKey = CutKey(highKey);
    step = 3;
    if (dataFile == nullptr) {
      DoneData();
      throw failure();
    }
    step = 4;
    try {
      // The old engine goes before the new one is built, so two never exist side by side. If the
      // construction throws, engine_ stays empty and IsActive gives false.
      engine_.reset();
      engine_ = std::make_unique<TKBrowser>(dataFile, BrowCapacity, keyNr, settings_.LowKey,
                                            settings_.HighKey, false);
    } catch (...) {
      DoneData();
      throw;
    }
    step = 6;
    // AfterFirstOpen runs once in the life of the grid, not on each reopening, and only after a
    // first layout has settled the row count.
    if (!gridOpened_) {
      LayoutRows();
      gridOpened_ = true;
      AfterFirstOpen();
    }
    step = 7;
    escFlag_ = false;
    LayoutRows();
    step = 8;
    // The additional row lasts only until the next LayoutRows, which sets the count to the visible
    // rows plus the title rows.
    grid->setRowCount(visibleRows_ + 1 + grid->FixedRows());
    step = 9;
    LayoutRows();
    step = 10;
    Repaint(true);
    step = 11;
    SetHeaderFooter();
    step = 12;
    InitSortList();
    step = 13;
    // With no entry the selector is disabled and nothing is chosen; with one it is disabled and
    // shows that entry; with two or more its enabled state is untouched and nothing is chosen, so
    // the combo box shows its placeholder.
    const int entries = SortEntryCount();
    if (entries < 2)
      SetSortEnabled(false);
    if (entries == 1)
      setSortlistItemIndex(0);
    step = 14;
    clearSearch();
    step = 15;
    // One entry stays preselected; otherwise nothing is chosen yet.
    if (entries != 1)
      setSortlistItemIndex(-1);
    step = 16;
    cbSort->setPlaceholderText("Sortierung");
    step = 17;
    grid->setColor(BrowRowColor);
    grid->setFontColor(platform::clBlack);
  } catch (const std::exception &) {
    throw failure();
  }
  return true;
}

void TqxBrow::SetDataFile(TIFDFile *dataFile) {
  // Widening columns to their contents was asked for with the old file's rows in view, so another
  // file ends it; setting the same file again keeps it.
  if (dataFile != settings_.DataFile)
    fitColumns_ = false;
  settings_.DataFile = dataFile;
  if (engine_)
    engine_->DataFile = dataFile;
}

uint16_t TqxBrow::GetKeyNr() const {
  // Does not ask IsActive: the key number stays readable after the grid was let go of its file.
  return engine_ ? engine_->KeyNr : 0;
}

// Like SetKeyRange, this changes only the engine's field. The rows on screen stay as they are
// until a Refresh or GotoKey reads again.
void TqxBrow::SetKeyNr(uint16_t keyNr) {
  if (IsActive())
    engine_->KeyNr = keyNr;
}

void TqxBrow::SetKeyRange(const IFDKeyStr &lowKey, const IFDKeyStr &highKey) {
  if (!IsActive())
    return;
  engine_->LowKey = CutKey(lowKey);
  engine_->HighKey = CutKey(highKey);
}

bool TqxBrow::IsActive() const {
  // A grid let go of its file (SetDataFile with none) does nothing until it is opened again.
  return engine_ && settings_.Opened && settings_.DataFile != nullptr &&
         engine_->DataFile != nullptr && engine_->IsUsable();
}

void TqxBrow::Refresh() {
  if (!IsActive())
    return;
  bool changed = false;
  const int res = engine_->Refresh(*this, changed);
  // The repaint runs even after an error so that the cells show what the engine now holds; the
  // scroll bar is moved only after success.
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
}

void TqxBrow::GotoKey(const IFDKeyStr &key, int32_t ref) {
  if (!IsActive())
    return;
  // The engine gets back its own key number, row count and current row, so only the key and the
  // reference are new.
  const int res =
      engine_->GotoKey(*this, engine_->KeyNr, engine_->Count, engine_->Current, ref, CutKey(key));
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
}

void TqxBrow::GetCurrentKey(IFDKeyStr &key) const {
  key.clear();
  if (IsActive())
    engine_->CurrentKey(key);
}

int32_t TqxBrow::GetCurrentRef() const {
  return IsActive() ? engine_->CurrentRef() : 0;
}

// Zero means that the record was read. An inactive grid gives its own class instead, so callers
// can test for zero without asking IsActive first.
int TqxBrow::ReadRowRecord() {
  if (!IsActive())
    return BrowNotActiveClass;
  bool unchanged = true;
  return engine_->ReadCurrent(*this, engine_->Current, unchanged);
}

// The variant that tells the user: an inactive grid or an empty file gives false silently, and
// only a failed read shows a message.
bool TqxBrow::ReadCurrentRecord() {
  TIFDFile *f = settings_.DataFile;
  if (f == nullptr || !IsActive())
    return false;
  const int32_t n = f->RecordCount();
  if (n <= 0)
    return false;
  if (ReadRowRecord() == 0)
    return true;
  browMessageHooks().showFehler("Datensatz konnte nicht gelesen werden");
  return false;
}

// ---- Virtual operations ---------------------------------------------------------------------

int TqxBrow::PerformFilter(RowRec &row, bool &useIt) {
  // Preset to keep the row, so a callback only has to act on rows it drops. Outside the CD edition
  // the callback is not asked and no row is dropped here.
  useIt = true;
  if (IsCDEdition() && OnPerformFilter)
    OnPerformFilter(row, useIt);
  return 0;
}

bool TqxBrow::PostCommand() {
  if (!OnProcessPostCommand || !IsActive())
    return false;
  return OnProcessPostCommand();
}

bool TqxBrow::InitData() {
  // Without a callback the preparation counts as successful; a callback that returns false makes
  // Open fail at step 1.
  return OnInit_brDats ? OnInit_brDats() : true;
}

void TqxBrow::DoneData() {
  if (OnEntf_brDats)
    OnEntf_brDats();
}

bool TqxBrow::InitFunctionKeys() {
  if (!OnInit_F_Tasten)
    return false;
  OnInit_F_Tasten();
  return true;
}

int TqxBrow::BuildRow(RowRec &row) {
  // A marked row gets the substitute text and the result 1, and OnBuildRow never sees it.
  if (row.Mark != 0) {
    row.Text = RowUnreadableText;
    return 1;
  }
  if (OnBuildRow)
    OnBuildRow(row);
  return 0;
}

void TqxBrow::SetHeaderFooter() {
  // Measured before the callback, so a SetColumns call made from there works with the current
  // character width.
  MeasureChar();
  if (OnSetHeaderFooter)
    OnSetHeaderFooter();
}

void TqxBrow::FurtherCommands() {
  if (OnWeitere_Befehle)
    OnWeitere_Befehle();
}

bool TqxBrow::BeforeDelete() {
  return OnBefore_Loesch ? OnBefore_Loesch() : true;
}

void TqxBrow::DeleteName(std::string &s) {
  // The general word stands in when no callback names the record.
  s = "Datensatz";
  if (OnLoesch_Feld)
    s = OnLoesch_Feld();
}

bool TqxBrow::SearchInput() {
  return OnSuch_Eingabe ? OnSuch_Eingabe() : false;
}

void TqxBrow::InitSortList() {
  if (OnInitSortList)
    OnInitSortList();
  // A choice is offered only from two entries on, so the callback must have filled the list before
  // this point.
  SetSortVisible(SortEntryCount() > 1);
  LayoutHeader();
}

int TqxBrow::SortEntryKey(int i, IFDKeyStr &lKey, IFDKeyStr &hKey) {
  // Both limits are emptied first so that no old range survives a callback that leaves them alone.
  // The result 0 means no key, and selectSortItem then does nothing.
  lKey.clear();
  hKey.clear();
  return OnSortList2Key ? OnSortList2Key(i, lKey, hKey) : 0;
}

void TqxBrow::AddSelectRow(int i) {
  if (OnAddSelectRow)
    OnAddSelectRow(i);
}

bool TqxBrow::IsRowSelected(int32_t ref) {
  // The callback reports a hit with 0; without a callback no row is selected.
  return OnFindeSelectRow && OnFindeSelectRow(ref) == 0;
}

// ---- Rows and cells -------------------------------------------------------------------------

void TqxBrow::LayoutRows() {
  // The resize further down can bring resizeEvent back here; inLayout_ stops that recursion in
  // both methods.
  if (!engine_ || !grid || inLayout_)
    return;
  inLayout_ = true;
  LayoutHeader();
  alignChildren();
  const int lw = grid->GridLineWidth();
  const int rh = grid->DefaultRowHeight();
  // With 207 pixels of height, a line of 1 and rows of 18, (207 - 1) / 19 gives 10 rows, of which
  // one title row leaves 9 for records.
  int rows = (grid->ClientHeight() - lw) / (rh + lw);
  if (rows != 0)
    rows -= grid->FixedRows();
  if (rows == 0) {
    // When there is no room for a record the control grows by one row height, so at least one row
    // is always laid out.
    resize(width(), height() + rh);
    alignChildren();
    rows = 1;
  }
  if (rows < 0)
    rows = 1;
  engine_->SetCount(static_cast<uint16_t>(std::min(rows, 65535)));
  // Read back from the engine instead of using rows, so that the grid follows the count the engine
  // really holds.
  visibleRows_ = engine_->Count;
  grid->setRowCount(visibleRows_ + grid->FixedRows());
  grid->update();
  inLayout_ = false;
}

void TqxBrow::resizeEvent(QResizeEvent *event) {
  platform::TPanel::resizeEvent(event);
  if (inLayout_)
    return;
  if (IsActive() && grid) {
    alignChildren();
    const int lw = grid->GridLineWidth();
    const int rh = grid->DefaultRowHeight();
    int rows = (grid->ClientHeight() - lw) / (rh + lw);
    if (rows != 0)
      rows -= grid->FixedRows();
    // At least one row, and no more than the engine has room for. The engine gains or loses rows
    // before LayoutRows sets the grid to the new count; an unchanged count needs no repaint.
    rows = std::clamp(rows, 1, static_cast<int>(engine_->Capacity));
    const uint16_t old = engine_->Count;
    if (rows > old)
      engine_->GrowRows(*this, static_cast<uint16_t>(rows));
    else if (rows < old)
      engine_->ShrinkRows(*this, static_cast<uint16_t>(rows));
    LayoutRows();
    if (rows != old)
      Repaint(false);
    return;
  }
  alignChildren();
  LayoutHeader();
  LayoutRows();
}

void TqxBrow::SetColumns(const std::string &titles, const std::string &searchColumn,
                         const BrowColumnBytes &columnKeys, const BrowColumnBytes &columnInfo) {
  settings_.ColumnKeys = columnKeys;
  settings_.ColumnInfo = columnInfo;
  titles_ = titles;
  // Comes before LayoutRows, because the new widths can show or hide the horizontal bar and so
  // change the height left for rows.
  applyColumns(false);
  // A lone \xFE means no search column, just as an empty text does.
  searchColumn_ = (searchColumn.empty() || searchColumn == "\xFE") ? std::string() : searchColumn;
  if (settings_.Opened && engine_ && engine_->DataFile != nullptr) {
    // LayoutRows overwrites visibleRows_, so the old count is kept to tell whether the engine must
    // drop rows or fill new ones.
    const uint16_t old = visibleRows_;
    LayoutRows();
    if (visibleRows_ < old)
      engine_->ShrinkRows(*this, visibleRows_);
    else
      engine_->GrowRows(*this, visibleRows_);
    if (openRan_)
      Refresh();
  }
}

void TqxBrow::applyColumns(bool onlyScroll) {
  if (!grid)
    return;
  const int lw = grid->GridLineWidth();
  if (!onlyScroll) {
    // Titles and widths are rebuilt only for new columns. An empty title text still gives one
    // empty column, so the last column used below exists.
    std::vector<std::string> parts = SplitParts(titles_);
    if (parts.empty())
      parts.push_back(std::string());
    const int fixed = grid->FixedCols();
    grid->setColCount(static_cast<int>(parts.size()) + fixed);
    for (size_t i = 0; i < parts.size(); ++i) {
      const int col = fixed + static_cast<int>(i);
      int w = 0;
      // The callback counts columns from 1, and its 0 means no width of its own. The title then
      // decides: "Name" at 8 pixels a character gives (4 + 1) * 8 = 40.
      if (OnBrowColWidths)
        w = OnBrowColWidths(static_cast<int>(i) + 1);
      if (w == 0)
        w = (static_cast<int>(parts[i].size()) + 1) * charWidth_;
      grid->setColWidth(col, w);
      grid->setCell(col, 0, parts[i]);
    }
    // Space left over goes to the last column. Two columns of 100 with lines of 1 add up to 5 +
    // 101 + 101 = 207; in a client width of 300 the last one grows by 93 to 193.
    int sum = 5;
    for (int c = 0; c < grid->ColCount(); ++c)
      sum += grid->ColWidth(c) + lw;
    if (sum < grid->ClientWidth()) {
      const int last = grid->ColCount() - 1;
      grid->setColWidth(last, grid->ColWidth(last) + grid->ClientWidth() - sum);
    }
  }
  int total = 0;
  for (int c = 0; c < grid->ColCount(); ++c)
    total += grid->ColWidth(c);
  // A single column never gets a bar, as there is nothing to scroll to. The children are realigned
  // only when the bar's state changes, since it takes height from the grid.
  const bool show = total > grid->ClientWidth() && grid->ColCount() > 1;
  if (show != !hScroll->isHidden()) {
    hScroll->setVisible(show);
    alignChildren();
  }
  UpdateHScroll();
}

void TqxBrow::SetRowCells(const std::string &text, uint16_t i) {
  if (!grid || !engine_ || i == 0)
    return;
  // Engine rows count from 1: with one title row, row 1 goes to grid row 1. Rows beyond the grid
  // are ignored.
  const int gridRow = i + grid->FixedRows() - 1;
  if (gridRow >= grid->RowCount())
    return;
  const int cols = grid->ColCount();
  if (text.empty()) {
    for (int c = 0; c < cols; ++c)
      grid->setCell(c, gridRow, std::string());
    return;
  }
  // Emptied first because the loop writes only the parts the text has; a text one part short would
  // otherwise keep the previous record's last cell.
  grid->setCell(cols - 1, gridRow, std::string());
  const std::vector<std::string> parts = SplitParts(text);
  int col = grid->FixedCols();
  for (const std::string &part : parts) {
    // Parts beyond the last column are dropped.
    if (col >= cols)
      break;
    if (grid->Cell(col, gridRow) != part)
      grid->setCell(col, gridRow, part);
    ++col;
  }
  if (grid->FixedCols() > 0 && i <= engine_->Capacity)
    grid->setCell(0, gridRow, IsRowSelected(engine_->Screen[i].Ref) ? "+" : " ");
}

void TqxBrow::ShowRow(uint16_t i, bool select) {
  // Screen is used from index 1 up to Capacity, so 0 and larger numbers are refused before it is
  // read.
  if (!engine_ || i == 0 || i > engine_->Capacity)
    return;
  if (select && grid->RowCount() >= i)
    grid->setRow(i - 1 + grid->FixedRows());
  SetRowCells(engine_->Screen[i].Text, i);
}

void TqxBrow::Repaint(bool full) {
  if (full)
    grid->update();
  if (!engine_)
    return;
  // The engine's current row also becomes the grid's selected row. The widening below must follow
  // this loop, because it measures the cells written here.
  for (uint16_t i = 1; i <= visibleRows_ && i <= engine_->Capacity; ++i)
    ShowRow(i, i == engine_->Current);
  if (fitColumns_)
    widenColumnsToCells();
  update();
}

void TqxBrow::FitColumnsToRows(bool alsoOwnWidths) {
  if (!grid)
    return;
  // The request stays in force: later repaints widen the columns too, until SetDataFile sets
  // another file. Without an engine Repaint returns early, so the widening is then called
  // directly.
  fitColumns_ = true;
  fitOwnWidths_ = alsoOwnWidths;
  Repaint(true);
  if (!engine_)
    widenColumnsToCells();
}

void TqxBrow::widenColumnsToCells() {
  if (!grid || widening_)
    return;
  widening_ = true;
  const QFontMetrics fm(grid->font());
  const int fixed = grid->FixedCols();
  bool changed = false;
  for (int col = fixed; col < grid->ColCount(); ++col) {
    // Columns whose width the callback sets keep it unless fitOwnWidths_ includes them.
    if (!fitOwnWidths_ && OnBrowColWidths && OnBrowColWidths(col - fixed + 1) != 0)
      continue;
    int needed = 0;
    // Starts at row 0, so the titles count too. One character width is added as a margin: a text
    // of 52 pixels with characters of 8 needs 60. A column is only widened, never narrowed.
    for (int row = 0; row < grid->RowCount(); ++row) {
      const QString text = platform::toQString(text::TrimControls(grid->Cell(col, row)));
      needed = std::max(needed, fm.horizontalAdvance(text.trimmed()));
    }
    needed += charWidth_;
    if (needed > grid->ColWidth(col)) {
      grid->setColWidth(col, needed);
      changed = true;
    }
  }
  // Wider columns may now exceed the grid and need the horizontal bar; widening_ keeps a repaint
  // caused by this from starting over.
  if (changed)
    applyColumns(true);
  widening_ = false;
}

QImage TqxBrow::Render() {
  // The cells are brought up to date first, since the picture is drawn from them and not from the
  // engine.
  if (engine_)
    Repaint(true);
  QImage image(size(), QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

std::string TqxBrow::trimmedTitle(int col) const {
  return text::TrimControls(grid->Cell(col, 0));
}

// ---- Drawing --------------------------------------------------------------------------------

void TqxBrow::DrawCell(QPainter &p, int col, int row, const QRect &rect) {
  if (grid->DefaultDrawing() || !engine_)
    return;
  const QRect textRect = rect.adjusted(0, 0, -2, 0);
  platform::TColor bg;
  platform::TColor fg;
  if (row < grid->FixedRows()) {
    bg = BrowTitleColor;
    // The title of the column whose key the list is sorted by gets a changed colour. The slot
    // limits are tested before ColumnKeys is read, as a grid can have more columns than slots.
    if (SortEntryCount() >= 1 && col >= 0 && col < BrowColumnSlots &&
        settings_.ColumnKeys[col] == engine_->KeyNr)
      bg = ChangeColorPercent(BrowTitleColor, 50);
    fg = ContrastTextColor(bg);
  } else if (row == engine_->Current) {
    bg = BrowCurrentRowColor;
    if (direkt_) {
      bg = BrowEditRowColor;
      // During direct editing, cells of the current row that the callback refuses turn red. This
      // is the same question OnSelectCell asks, so the colour matches what can be entered.
      if (OnBrowTextSelectCell && !OnBrowTextSelectCell(col, row, trimmedTitle(col)))
        bg = platform::clRed;
    }
    fg = ContrastTextColor(bg);
  } else {
    bg = (row % 2 != 0) ? BrowOddRowColor : BrowRowColor;
    fg = platform::clBlack;
  }
  p.fillRect(rect, platform::toQColor(bg));
  p.setPen(platform::toQColor(fg));
  p.setFont(grid->font());
  p.setClipRect(textRect);
  const QFontMetrics fm(grid->font());
  // Qt draws from the baseline, hence the ascent: a cell starting at 100 with an ascent of 12 puts
  // it at 114.
  p.drawText(QPoint(rect.left() + 5, rect.top() + 2 + fm.ascent()),
             toQString(grid->Cell(col, row)));
  // The text was clipped 2 pixels short of the right edge; the clipping ends here so that the
  // lines reach the full cell.
  p.setClipping(false);
  if (row >= grid->FixedRows()) {
    p.setPen(platform::toQColor(ChangeColorPercent(platform::clWhite, -10)));
    if (grid->Row() != 1)
      p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    p.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  }
}

void TqxBrow::UpdateScrollBar() {
  updateScrollBar(IsCDEdition());
}

void TqxBrow::UpdateScrollBarCD() {
  updateScrollBar(true);
}

void TqxBrow::updateScrollBar(bool cdRule) {
  if (!engine_ || vScroll->isHidden() || settings_.DataFile == nullptr || !grid)
    return;
  const int32_t n = settings_.DataFile->RecordCount();
  // Up to 2999 records each has its own position: 120 records give 0 to 119. From 3000 on the bar
  // has the fixed range 0 to 247, and a position stands for a stretch of the file.
  int max;
  if (n <= 0)
    max = 0;
  else if (n <= 2999)
    max = n - 1;
  else
    max = 247;
  scrollMax_ = max;
  vScroll->setRange(0, max);
  // One less than the record rows, so a page keeps a row in common: 10 grid rows with one title
  // give 8. If nothing is left, the CD rule keeps the old page step and the other one uses 1.
  const int largeStep = grid->RowCount() - grid->FixedRows() - 1;
  if (!cdRule)
    vScroll->setPageStep(std::max(1, largeStep));
  else if (largeStep > 0)
    vScroll->setPageStep(largeStep);
  vScroll->setSingleStep(1);
  IFDKeyStr key;
  engine_->CurrentKey(key);
  uint16_t pos = 0;
  engine_->EstimateScrollPos(pos, static_cast<uint16_t>(max), engine_->CurrentRef(), key);
  // Setting the value does not emit actionTriggered, so this cannot start another scroll.
  vScroll->setValue(pos);
}

void TqxBrow::UpdateHScroll() {
  // The positions are column indexes: 5 columns give 0 to 4.
  if (!hScroll->isHidden())
    hScroll->setRange(0, std::max(0, grid->ColCount() - 1));
}

// ---- Sort entries ---------------------------------------------------------------------------

void TqxBrow::ClearSortList() {
  cbSort->clear();
  if (sortMenu) {
    const auto actions = sortMenu->actions(); // column breaks too
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
      // Taking an action out of a menu does not free it, so it is deleted here. The loop runs over
      // a copy of the list, which the removal does not disturb.
      sortMenu->removeAction(*it);
      delete *it;
    }
  }
}

void TqxBrow::AddSortEntry(const std::string &text) {
  // The combo box is filled even when the menu is in use: SortEntryCount and GetSortEntry read
  // from it, and an index must mean the same entry in both.
  cbSort->addItem(toQString(text));
  if (sortMenu)
    AddSortMenuItem(*this, text, false);
}

void TqxBrow::GetSortEntry(int i, std::string &text) const {
  text =
      (i >= 0 && i < cbSort->count()) ? platform::fromQString(cbSort->itemText(i)) : std::string();
}

int TqxBrow::SortEntryCount() const {
  return cbSort ? cbSort->count() : 0;
}

void TqxBrow::SetSortVisible(bool visible) {
  if (btnSort) {
    btnSort->setVisible(visible);
    // Hiding the button also hides the image and the label; showing it does not bring them back.
    if (!visible) {
      imgSort->hide();
      lSort->hide();
    }
  } else {
    cbSort->setVisible(visible);
  }
}

void TqxBrow::SetSortEnabled(bool enabled) {
  if (btnSort)
    btnSort->setEnabled(enabled);
  else
    cbSort->setEnabled(enabled);
}

int TqxBrow::SortlistItemIndex() const {
  if (sortMenu) {
    const auto actions = SortMenuItems(sortMenu);
    for (int i = 0; i < actions.size(); ++i)
      if (actions[i]->isChecked())
        return i;
    // With the menu, nothing checked counts as entry 0, while the combo box gives -1 for no
    // choice.
    return 0;
  }
  return cbSort->currentIndex();
}

void TqxBrow::setSortlistItemIndex(int i) {
  // An index past the end becomes -1, no choice. In the menu the checks are set one by one, so an
  // index that fits no entry clears them all and leaves the button's caption as it is.
  cbSort->setCurrentIndex(i < cbSort->count() ? i : -1);
  if (sortMenu) {
    const auto actions = SortMenuItems(sortMenu);
    for (int k = 0; k < actions.size(); ++k)
      actions[k]->setChecked(k == i);
    if (btnSort && i >= 0 && i < actions.size()) {
      btnSort->setCaption(actions[i]->text());
      btnSort->setqxautoWidth(32);
    }
  }
}

void TqxBrow::SelectSortItem(QObject *sender) {
  selectSortItem(sender, IsCDEdition());
}

void TqxBrow::SelectSortItemCD(QObject *sender) {
  selectSortItem(sender, true);
}

void TqxBrow::selectSortItem(QObject *sender, bool cdRule) {
  if (!engine_)
    return;
  // The menu action that was chosen is checked first, because SortlistItemIndex below finds the
  // entry by its check mark.
  if (sortMenu && sender) {
    const auto actions = SortMenuItems(sortMenu);
    for (QAction *a : actions)
      a->setChecked(a == sender);
    if (auto *a = qobject_cast<QAction *>(sender); a && btnSort) {
      btnSort->setCaption(a->text());
      btnSort->setqxautoWidth(32);
      btnSort->update();
    }
  }
  IFDKeyStr lKey, hKey;
  const int k = SortEntryKey(SortlistItemIndex(), lKey, hKey);
  // Key 9 of the sibling product's "JQCI" file is applied again even when it is the current
  // key, as that product's lists expect (pinned by QxBrowTest.JqciKeyNineIsAppliedAgain).
  const bool again = k == 9 && settings_.DataFile && settings_.DataFile->Name == "JQCI";
  // Key 0 and the key already in use end here, so choosing the same entry again keeps the search
  // text and direct editing.
  if (!((k != 0 && k != engine_->KeyNr) || again))
    return;
  engine_->KeyNr = static_cast<uint16_t>(k);
  engine_->LowKey = CutKey(lKey);
  engine_->HighKey = CutKey(hKey);
  // An empty file has nothing to position on: the CD edition changes only the key there.
  const bool leer = settings_.DataFile == nullptr || settings_.DataFile->RecordCount() <= 0;
  if (!(cdRule && leer)) {
    IFDKeyStr key;
    int32_t ref = 0;
    // Keeps the list on the same record: the current row is read, its key under the new sort order
    // is taken from that record, and GotoKey goes there. If the read fails, the empty key and
    // reference 0 are used.
    if (ReadRowRecord() == 0) {
      settings_.DataFile->GetKey(static_cast<uint16_t>(k), key);
      ref = engine_->CurrentRef();
    }
    GotoKey(key, ref);
  }
  // The header, the column position, the search text and direct editing belonged to the old order,
  // so they are reset after the list has moved.
  SetHeaderFooter();
  FirstColumn();
  clearSearch();
  SetDirekteingabe(false);
}

int TqxBrow::columnKey(int slot) const {
  // A slot out of range gives 0, the value that selectSortItem also treats as no key.
  if (slot < 0 || slot >= BrowColumnSlots)
    return 0;
  return settings_.ColumnKeys[slot];
}

} // namespace quivel::controls
