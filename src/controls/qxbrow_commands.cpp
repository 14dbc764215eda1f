// The browse grid's behaviour under the keyboard, the mouse, the tool bar and the scroll bars.

#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace quivel::controls {

using recordstore::IfdErrorClass;

// ---- Command codes ----------------------------------------------------------------------------

BrowShift BrowShiftOf(Qt::KeyboardModifiers modifiers) {
  // Masking first drops flags such as the keypad modifier, so a key from the numeric pad still
  // counts as unmodified. The comparisons below are exact: Ctrl+Shift equals none of the single
  // values and ends as Other, as does the Meta key alone.
  const Qt::KeyboardModifiers m =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (m == Qt::NoModifier)
    return BrowShift::None;
  if (m == Qt::ShiftModifier)
    return BrowShift::Shift;
  if (m == Qt::ControlModifier)
    return BrowShift::Ctrl;
  if (m == Qt::AltModifier)
    return BrowShift::Alt;
  return BrowShift::Other;
}

// Pure table lookup on virtual-key codes, with no effect besides the output. HandleKey stores the
// result in lastCommand_ before it acts on the key. Navigation keys without a code of their own,
// such as Home or the left arrow, give 0 here and are still handled there.
void MapBrowKey(uint16_t &code, BrowShift shift, uint16_t key) {
  // Cleared first because many paths below return without assigning, so an unmapped key can't keep
  // the code of the previous one.
  code = 0;
  switch (shift) {
  case BrowShift::None:
    switch (key) {
    case 9:
      code = 179;
      return;
    case 13:
      code = 3;
      return;
    case 27:
      code = 4;
      return;
    case 33:
      code = 14;
      return;
    case 34:
      code = 15;
      return;
    case 38:
      code = 12;
      return;
    case 40:
      code = 13;
      return;
    case 45:
      code = 187;
      return;
    case 46:
      code = 188;
      return;
    case 107:
      code = 197;
      return;
    case 109:
      code = 198;
      return;
    default:
      break;
    }
    // Letters: A = 1001 ... Z = 1026 (C, J, X and Y have no code).
    if (key >= 'A' && key <= 'Z' && key != 'C' && key != 'J' && key != 'X' && key != 'Y') {
      // C has no number of its own, so letters after it move down by one: B = 1001 + 1 = 1002, D =
      // 1001 + 3 - 1 = 1003, K = 1001 + 10 - 1 = 1010. J, X and Y do leave gaps, at 1009, 1023 and
      // 1024, and Z comes to 1001 + 25 - 1 = 1025, the same value the next statement sets.
      code = static_cast<uint16_t>(1001 + (key - 'A') - (key > 'C' ? 1 : 0));
      if (key == 'Z')
        code = 1025;
      return;
    }
    // F2 .. F10 = 150 .. 158.
    if (key >= 113 && key <= 121)
      code = static_cast<uint16_t>(150 + (key - 113));
    return;
  case BrowShift::Shift:
    // Only two Shift combinations carry a code, Shift+F1 (112) and Shift+F4 (115). Any other Shift
    // key keeps 0.
    if (key == 112)
      code = 141;
    else if (key == 115)
      code = 140;
    return;
  case BrowShift::Ctrl: {
    switch (key) {
    case 'A':
      code = 183;
      return;
    case 'B':
      code = 182;
      return;
    case 'D':
      code = 184;
      return;
    case 'E':
      code = 149;
      return;
    case 'F':
      code = 189;
      return;
    case 'G':
      code = 145;
      return;
    case 'H':
      code = 143;
      return;
    case 'I':
      code = 180;
      return;
    case 'K':
      code = 193;
      return;
    case 'L':
      code = 181;
      return;
    case 'M':
      code = 191;
      return;
    case 'N':
      code = 146;
      return;
    case 'O':
      code = 147;
      return;
    case 'P':
      code = 194;
      return;
    case 'Q':
      code = 199;
      return;
    case 'R':
      code = 190;
      return;
    case 'S':
      code = 195;
      return;
    case 'T':
      code = 148;
      return;
    case 'U':
      code = 196;
      return;
    case 'V':
      code = 142;
      return;
    case 'W':
      code = 192;
      return;
    case 'Z':
      code = 185;
      return;
    default:
      break;
    }
    // Ctrl+F1 .. Ctrl+F10 = 169 .. 178.
    if (key >= 112 && key <= 121)
      code = static_cast<uint16_t>(169 + (key - 112));
    return;
  }
  // Alt and mixed modifiers have no codes at all, so code stays 0 for them.
  default:
    return;
  }
}

void TBrowSearchEdit::keyPressEvent(QKeyEvent *event) {
  const int vk = platform::virtualKeyOf(*event);
  const bool modifier =
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
  const bool stays = vk == platform::VK_DELETE || (vk >= 48 && vk <= 57) ||
                     (vk >= 65 && vk <= 90) || (vk >= 97 && vk <= 122);
  // The grid gets first refusal on these keys, but a key it doesn't handle still reaches the
  // field. Backspace, for example, is offered to the grid and edits the text when OnPassKey
  // returns false, and so does Shift with a letter.
  if ((modifier || !stays) && OnPassKey && OnPassKey(event)) {
    event->accept();
    return;
  }
  TqxEdit::keyPressEvent(event);
}

// ---- Key handling ---------------------------------------------------------------------------

void TqxBrow::KeyDown(uint16_t &key, Qt::KeyboardModifiers shift) {
  // A zeroed key is the only sign to the caller that the key was used. keyPressEvent relies on it
  // to choose between accepting the event and handing it to the panel's own handling.
  if (HandleKey(shift, key, false))
    key = 0;
}

void TqxBrow::keyPressEvent(QKeyEvent *event) {
  uint16_t key = static_cast<uint16_t>(platform::virtualKeyOf(*event));
  KeyDown(key, event->modifiers());
  if (key == 0)
    event->accept();
  else
    platform::TPanel::keyPressEvent(event);
}

// Central dispatch for keys. It works out the command code and which child has the focus, then
// either runs a navigation method directly or leaves the decision to PostCommand. The result tells
// the caller whether the key is used up; handled keys also empty the quick search unless a branch
// sets keepSearch. flag matters only for Escape.
bool TqxBrow::HandleKey(Qt::KeyboardModifiers modifiers, uint16_t key, bool flag) {
  if (!engine_)
    return false;
  lastCommand_ = 0;
  const BrowShift shift = BrowShiftOf(modifiers);
  // Must run before the dispatch, since the handlers called from here can read the code through
  // GetLastCommand. It is reset for every key, so a key without a code reads as 0 and not as the
  // previous command.
  MapBrowKey(lastCommand_, shift, key);
  QWidget *focus = QApplication::focusWidget();
  // The in-place editor counts as the grid, so Enter, Escape, Del and the left and right arrows
  // act on the list while a cell is being edited. The editor pointer can be null and is tested
  // before the comparison.
  const bool panelOrGrid =
      focus == this || focus == grid || (grid->Editor() && focus == grid->Editor());
  const bool searchFocused = focus == eSuche;
  const bool sortFocused = focus == cbSort;
  bool handled = false;
  bool keepSearch = false;
  using namespace platform;
  if (shift == BrowShift::Ctrl) {
    switch (key) {
    case VK_PRIOR:
    case VK_HOME:
      FirstPage();
      handled = true;
      break;
    case VK_NEXT:
    case VK_END:
      LastPage();
      handled = true;
      break;
    case VK_LEFT:
      ScrollColumnLeft();
      handled = true;
      break;
    case VK_RIGHT:
      ScrollColumnRight();
      handled = true;
      break;
    default:
      handled = PostCommand();
      break;
    }
  } else if (shift == BrowShift::None) {
    switch (key) {
    case VK_RETURN:
      if (panelOrGrid && OnBrowEnter) {
        OnBrowEnter();
        handled = true;
      } else if (searchFocused) {
        // Enter in the search field prefers the field's own event and then keeps the typed text.
        // Without that event it acts like Enter in the grid, and clearSearch empties the field
        // afterwards.
        if (OnBrowSuchfeldEnter) {
          OnBrowSuchfeldEnter();
          handled = true;
          keepSearch = true;
        } else if (OnBrowEnter) {
          OnBrowEnter();
          handled = true;
        } else {
          handled = PostCommand();
        }
      } else {
        handled = PostCommand();
      }
      break;
    case VK_ESCAPE:
      if (panelOrGrid) {
        // Remembers that closing was asked for with Escape, which makes CanClose put its question.
        // KeyDown passes flag as false, so escFlag_ becomes true on that path. The result of
        // PostCommand is ignored here: the key counts as handled either way.
        escFlag_ = !flag;
        PostCommand();
        handled = true;
      } else {
        handled = PostCommand();
      }
      break;
    case VK_PRIOR:
      PrevPage();
      handled = true;
      break;
    case VK_NEXT:
      NextPage();
      handled = true;
      break;
    case VK_HOME:
      FirstColumn();
      handled = true;
      break;
    case VK_END:
      LastColumn();
      handled = true;
      break;
    case VK_LEFT:
      // With the focus elsewhere, for example in the search field, the arrow stays unhandled so
      // that it can move the text cursor there. PostCommand isn't asked in that case.
      if (panelOrGrid) {
        ColumnLeft();
        handled = true;
      }
      break;
    case VK_RIGHT:
      if (panelOrGrid) {
        ColumnRight();
        handled = true;
      }
      break;
    case VK_UP:
      // The sort box needs the up and down arrows for its own entries, so they move the row only
      // when the focus is somewhere else.
      if (!sortFocused) {
        DoLineUp();
        handled = true;
      }
      break;
    case VK_DOWN:
      if (!sortFocused) {
        DoLineDown();
        handled = true;
      }
      break;
    case VK_DELETE:
      if (panelOrGrid || searchFocused) {
        DeleteCurrent();
        handled = true;
      } else {
        handled = PostCommand();
        keepSearch = true;
      }
      break;
    default:
      handled = PostCommand();
      break;
    }
  } else {
    handled = PostCommand();
  }
  if (handled && !keepSearch)
    clearSearch();
  return handled;
}

// ---- Navigation -----------------------------------------------------------------------------

void TqxBrow::FirstPage() {
  // Shared pattern of the four page methods: the engine refills its rows, then the cells are
  // redrawn even if that failed, so the grid shows what the engine now holds. The vertical bar is
  // updated only after success.
  if (!IsActive())
    return;
  bool changed = false;
  const int res = engine_->FirstPage(*this, changed);
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
  UpdateHScroll();
}

void TqxBrow::LastPage() {
  if (!IsActive())
    return;
  bool changed = false;
  const int res = engine_->LastPage(*this, changed);
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
  UpdateHScroll();
}

void TqxBrow::NextPage() {
  if (!IsActive())
    return;
  uint16_t moved = 0;
  bool changed = false;
  int res = 0;
  // The step is the engine's whole row count, so a page moves by as many records as it shows. With
  // Count = 20 the engine is asked to go 20 records on.
  engine_->LineForward(*this, engine_->Count, moved, true, 1, changed, res);
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
  UpdateHScroll();
}

void TqxBrow::PrevPage() {
  if (!IsActive())
    return;
  uint16_t moved = 0;
  bool changed = false;
  int res = 0;
  engine_->LineBackward(*this, engine_->Count, moved, true, 1, changed, res);
  Repaint(true);
  if (res == 0)
    UpdateScrollBar();
  UpdateHScroll();
}

void TqxBrow::syncGridSelection() {
  // Engine rows count from 1, grid rows from 0 with the fixed title rows first. With one fixed
  // row, Current = 1 gives 1 - 1 + 1 = grid row 1, the first row below the titles. Call this after
  // changing Current, or the grid's selected row lags behind the engine.
  grid->setRow(engine_->Current - 1 + grid->FixedRows());
}

// Moves within the filled rows without touching the file while there is a row below the current
// one. Only on the last filled row, or with no rows at all, is the engine asked for one more
// record.
void TqxBrow::DoLineDown() {
  if (!IsActive())
    return;
  const int left = grid->LeftCol();
  // Kept from before the engine call, because the comparison further down needs the old fill level
  // to tell a scrolled page from one that has grown.
  const uint16_t last = engine_->LastFilled();
  int res = 0;
  if (last != 0 && engine_->Current != last) {
    engine_->Current = static_cast<uint16_t>(engine_->Current + 1);
    syncGridSelection();
  } else {
    uint16_t moved = 0;
    bool changed = false;
    const bool reread = engine_->LineForward(*this, 1, moved, true, 0, changed, res);
    if (res == 0) {
      if (reread) {
        Repaint(true);
      } else if (moved == 1 && engine_->Count > 1) {
        // An unchanged fill level means the page was full and its rows moved up by one, so Current
        // stays and now names the next record. If the page grew instead, say from 4 filled rows to
        // 5 with Current = 4, the new record is in row 5 and Current has to follow it.
        if (engine_->LastFilled() == last) {
          Repaint(true);
        } else if (engine_->Current < engine_->LastFilled()) {
          engine_->Current = static_cast<uint16_t>(engine_->Current + 1);
          syncGridSelection();
        }
      }
    }
  }
  // Puts back the horizontal position taken at the start, so that a step to another row leaves the
  // same columns in view.
  grid->setLeftCol(left);
  Repaint(false);
  if (res == 0)
    UpdateScrollBar();
}

void TqxBrow::DoLineUp() {
  if (!IsActive())
    return;
  const int left = grid->LeftCol();
  int res = 0;
  // On the first row the selection can't go higher, so the page itself has to move back. The test
  // also keeps Current, an unsigned value that counts from 1, from being lowered below 1.
  if (engine_->Current <= 1) {
    uint16_t moved = 0;
    bool changed = false;
    const bool reread = engine_->LineBackward(*this, 1, moved, true, 0, changed, res);
    if (res == 0 && (reread || (moved == 1 && engine_->Count > 1)))
      Repaint(true);
  } else {
    engine_->Current = static_cast<uint16_t>(engine_->Current - 1);
    syncGridSelection();
  }
  grid->setLeftCol(left);
  Repaint(false);
  if (res == 0)
    UpdateScrollBar();
}

void TqxBrow::ColumnLeft() {
  // The column methods ask only for an engine and not for IsActive, because they shift the view
  // and read no records. They keep LeftCol between FixedCols and ColCount - 1, so the fixed
  // columns never become the scroll position.
  if (!engine_)
    return;
  if (grid->LeftCol() > grid->FixedCols())
    grid->setLeftCol(grid->LeftCol() - 1);
  UpdateHScroll();
}

void TqxBrow::ColumnRight() {
  if (!engine_)
    return;
  if (grid->LeftCol() < grid->ColCount() - 1)
    grid->setLeftCol(grid->LeftCol() + 1);
  UpdateHScroll();
}

void TqxBrow::FirstColumn() {
  if (!engine_)
    return;
  if (grid->LeftCol() > grid->FixedCols())
    grid->setLeftCol(grid->FixedCols());
  UpdateHScroll();
}

void TqxBrow::LastColumn() {
  if (!engine_)
    return;
  if (grid->LeftCol() < grid->ColCount() - 1)
    grid->setLeftCol(grid->ColCount() - 1);
  UpdateHScroll();
}

void TqxBrow::ScrollColumnLeft() {
  ColumnLeft();
}

void TqxBrow::ScrollColumnRight() {
  ColumnRight();
}

void TqxBrow::ToolButtonClick(int imageIndex) {
  // Tells the owner before the list moves. VScroll and HScroll do the same, while the keyboard
  // methods move the list without this event.
  if (OnBrowScroll)
    OnBrowScroll();
  switch (imageIndex) {
  case 0:
    FirstPage();
    break;
  case 1:
    PrevPage();
    break;
  case 2:
    DoLineUp();
    break;
  case 3:
    DoLineDown();
    break;
  case 4:
    NextPage();
    break;
  case 5:
    LastPage();
    break;
  default:
    break;
  }
}

bool TqxBrow::PanelWheel(int delta) {
  // Going through the tool button path makes the wheel raise OnBrowScroll as well. One event moves
  // one row whatever the size of delta, so 120 and 240 have the same effect.
  ToolButtonClick(delta > 0 ? 2 : 3);
  return true;
}

void TqxBrow::wheelEvent(QWheelEvent *event) {
  PanelWheel(event->angleDelta().y());
  event->accept();
}

bool TqxBrow::eventFilter(QObject *watched, QEvent *event) {
  // btnSort is null in the older look, where the picture and the label then stay plain. Returning
  // true uses up the mouse release so that it isn't processed a second time.
  if ((watched == imgSort || watched == lSort) && event->type() == QEvent::MouseButtonRelease &&
      btnSort && btnSort->isEnabled() && !btnSort->isHidden()) {
    btnSort->Click();
    return true;
  }
  return platform::TPanel::eventFilter(watched, event);
}

void TqxBrow::VScroll(TScrollCode code, int &pos) {
  if (OnBrowScroll)
    OnBrowScroll();
  switch (code) {
  case scLineUp:
    DoLineUp();
    // pos belongs to the caller. It is set to the bar's value after the step, so the position the
    // caller goes on with isn't the one from before the move.
    pos = vScroll->value();
    break;
  case scLineDown:
    DoLineDown();
    pos = vScroll->value();
    break;
  case scEndScroll:
    break;
  default: {
    if (!IsActive())
      return;
    // The position is limited to 0..65535 before the cast, since a negative or larger value would
    // wrap around in 16 bits: 65536 would become 0 and jump to the start. The engine then turns
    // the position, relative to scrollMax_, into a key and a reference for GotoKey.
    const int p = std::max(pos, 0);
    int32_t ref = 0;
    IFDKeyStr key;
    engine_->KeyAtScrollPos(*this, static_cast<uint16_t>(std::min(p, 65535)), ref, key,
                            static_cast<uint16_t>(scrollMax_));
    GotoKey(key, ref);
    break;
  }
  }
}

void TqxBrow::HScroll(TScrollCode code, int &pos) {
  if (OnBrowScroll)
    OnBrowScroll();
  switch (code) {
  case scLineUp:
  case scPageUp:
    ScrollColumnLeft();
    break;
  case scLineDown:
  case scPageDown:
    ScrollColumnRight();
    break;
  case scTop:
    FirstColumn();
    break;
  case scBottom:
    LastColumn();
    break;
  // Thumb positions are used as column numbers directly. Tracking codes fall to the default
  // branch, so the columns move only once scPosition is reported.
  case scPosition:
    if (engine_) {
      grid->setLeftCol(pos);
      UpdateHScroll();
    }
    break;
  default:
    break;
  }
}

// ---- Mouse ----------------------------------------------------------------------------------

void TqxBrow::gridMouseDown(QMouseEvent *event) {
  // A click on a data row selects it in both grid and engine; a click on a title sorts by that
  // column if a sort entry has the same key.
  if (!IsActive())
    return;
  int col = -1, row = -1;
  grid->MouseToCell(event->position().toPoint(), col, row);
  if (row < 0 || col < 0)
    return;
  const int fixed = grid->FixedRows();
  if (row >= fixed && row <= grid->RowCount() - 1) {
    // The reverse of syncGridSelection: with one fixed row, grid row 3 is engine row 3 + 1 - 1 =
    // 3. If only two rows are filled, this click hits an empty line and is ignored.
    const uint16_t engineRow = static_cast<uint16_t>(row + 1 - fixed);
    if (engineRow > engine_->LastFilled())
      return;
    grid->setRow(row);
    engine_->Current = engineRow;
    const bool right = event->button() == Qt::RightButton;
    int mode = 0;
    // A right click counts like Ctrl and takes precedence over Shift. Current is already set at
    // this point, so the owner's selection handler finds the clicked row as the current one.
    if ((event->modifiers() & Qt::ControlModifier) || right)
      mode = 1;
    else if (event->modifiers() & Qt::ShiftModifier)
      mode = 2;
    AddSelectRow(mode);
    if (right && OnGetSelectRow)
      OnGetSelectRow();
    UpdateScrollBar();
    Repaint(false);
  } else if (row == 0) {
    const int slot = col - grid->FixedCols();
    const int k = columnKey(slot);
    if (k == 0)
      return;
    for (int i = 0; i < SortEntryCount(); ++i) {
      IFDKeyStr lk, hk;
      if (SortEntryKey(i, lk, hk) == k) {
        // The index has to be set first, because SelectSortItem takes its choice from
        // SortlistItemIndex. The first entry with a matching key wins.
        setSortlistItemIndex(i);
        SelectSortItem(nullptr);
        return;
      }
    }
  }
}

void TqxBrow::gridMouseMove(QMouseEvent *event) {
  if (!IsActive())
    return;
  int col = -1, row = -1;
  grid->MouseToCell(event->position().toPoint(), col, row);
  // Hides a tip as soon as the pointer enters another cell, so that the text of the previous cell
  // doesn't stay on screen.
  if (col != hintCol_ || row != hintRow_) {
    QToolTip::hideText();
    hintCol_ = col;
    hintRow_ = row;
  }
  grid->setToolTip(QString());
  if (row >= grid->FixedRows() && col >= 0) {
    const QString text = platform::toQString(grid->Cell(col, row));
    // Only a text wider than its column gets a tip, as a shorter one can be read in the cell
    // itself.
    if (QFontMetrics(grid->font()).horizontalAdvance(text) > grid->ColWidth(col))
      grid->setToolTip(text);
  }
  bool sortable = false;
  if (row == 0 && col >= 0) {
    const int k = columnKey(col - grid->FixedCols());
    // Uses the same match as the title click in gridMouseDown, so the hand cursor appears just
    // where a click would change the sorting. Keep the two searches in step.
    for (int i = 0; k != 0 && i < SortEntryCount() && !sortable; ++i) {
      IFDKeyStr lk, hk;
      sortable = SortEntryKey(i, lk, hk) == k;
    }
  }
  grid->setCursor(sortable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TqxBrow::gridDblClick() {
  // The record is read first, so the owner's handler finds the clicked row's record in the data
  // file's buffer. If the read fails, the double click has no effect.
  if (OnBrowDoppelKlick && ReadCurrentRecord())
    OnBrowDoppelKlick();
}

// ---- Quick search ---------------------------------------------------------------------------

std::string TqxBrow::SearchKey() {
  if (OnSuchFeld2KeyStr)
    return OnSuchFeld2KeyStr();
  return recordstore::UpperStr(platform::fromQString(eSuche->text()));
}

void TqxBrow::clearSearch() {
  // Emptying the field is a text change too. The guard makes searchChanged return at once; without
  // it an owner whose OnSuchFeld2KeyStr gives a non-empty key for an empty field would send the
  // list to another record.
  searchGuard_ = true;
  eSuche->clear();
  searchGuard_ = false;
}

void TqxBrow::searchChanged() {
  // Finds a record for the typed prefix in the current key order and positions the list on it. The
  // search runs on the data file itself, and the list moves only at the end through GotoKey, so
  // each early return leaves the rows shown as they are.
  if (!engine_ || searchGuard_ || !IsActive())
    return;
  const std::string key = SearchKey();
  if (key.empty())
    return;
  TIFDFile *f = settings_.DataFile;
  const uint16_t keyNr = engine_->KeyNr;
  f->FindRecord(keyNr, key);
  if (IfdErrorClass == 0) {
    IFDKeyStr found;
    f->GetKey(keyNr, found);
    // The search landed on a key that doesn't begin with the typed text, for example MO for the
    // prefix MEI. The record before it is taken then; if there is none, the search is repeated to
    // return to the record first found.
    if (found.compare(0, key.size(), key) != 0 || found.size() < key.size()) {
      f->PrevRecord(keyNr);
      if (IfdErrorClass != 0)
        f->FindRecord(keyNr, key);
    }
  } else if (IfdErrorClass == 1) {
    // Beyond the last key: nothing to show.
    return;
  }
  if (IfdErrorClass != 0)
    return;
  IFDKeyStr current;
  f->GetKey(keyNr, current);
  GotoKey(current, 0);
}

// ---- Delete ---------------------------------------------------------------------------------

void TqxBrow::DeleteCurrent() {
  // Each step can end the deletion: reading the record, the owner's check, the question to the
  // user and the delete itself. The record has to be read first, because the later steps work on
  // the record in the data file's buffer.
  if (!IsActive())
    return;
  if (!ReadCurrentRecord())
    return;
  if (!BeforeDelete())
    return;
  std::string name;
  DeleteName(name);
  const std::string text = " L\xF6schen \"" + name + "\"";
  if (!browMessageHooks().askJaNein(BrowStandardCaption(), "Sicherheitsabfrage", text))
    return;
  if (!DeleteRecord())
    return;
  TIFDFile *f = settings_.DataFile;
  IFDKeyStr key;
  // After the delete the data file, not the list, tells where to go on: its key and reference
  // become the new position. A negative reference is raised to 0.
  f->GetKey(engine_->KeyNr, key);
  const int32_t ref = std::max<int32_t>(f->CurrentRef(), 0);
  GotoKey(key, ref);
  Refresh();
  update();
}

bool TqxBrow::DeleteRecord() {
  if (OnDatensatz_Loeschen)
    return OnDatensatz_Loeschen();
  TIFDFile *f = settings_.DataFile;
  const int32_t before = f->RecordCount();
  f->DeleteRecord(3);
  // The error class is copied before RecordCount is called below, so the decision rests on the
  // result of the delete alone.
  const int32_t cls = IfdErrorClass;
  if (cls == 0)
    return true;
  // The last record of the key order has no next record to move to: the delete itself
  // succeeded when the record is gone, and the list must show that.
  return cls == 1 && before > 0 && f->RecordCount() == before - 1;
}

// ---- Direct editing -------------------------------------------------------------------------

bool TqxBrow::Direkteingabe() const {
  return direkt_;
}

void TqxBrow::editButtonClicked() {
  // Works as a switch: each call turns direct editing on or off depending on direkt_. Code that
  // wants a definite state has to use SetDirekteingabe.
  if (direkt_) {
    direkt_ = false;
    if (grid->EditorVisible())
      grid->CommitEditor();
    grid->setAlwaysShowEditor(false);
    btnEdit->setChecked(false);
    grid->update();
    return;
  }
  if (DirektNoticePending()) {
    DirektNoticePending() = false;
    // The text is split after the two escapes because a hex escape takes in every hex digit that
    // follows. Written in one piece, the b of "berpr" and the f of "fungen" would become part of
    // the character codes.
    browMessageHooks().showHinweis(
        BrowStandardCaption(), "Direkteingabe",
        "Bei Eingabe direkt in die Tabellenfelder f\xFChrt das Programm keine \xDC"
        "berpr\xFC"
        "fungen auf Fehleingaben durch.");
  }
  direkt_ = true;
  btnEdit->setChecked(true);
  grid->setAlwaysShowEditor(true);
  int chosen = 0;
  if (OnBrowTextSelectCell) {
    // The first column whose title the owner accepts; the first column when none does.
    for (int c = 0; c <= 50 && c < grid->ColCount(); ++c) {
      if (OnBrowTextSelectCell(c, 0, trimmedTitle(c))) {
        chosen = c;
        break;
      }
    }
  }
  grid->setCol(chosen);
  grid->update();
}

void TqxBrow::SetDirekteingabe(bool on) {
  // Toggles only when the state differs, so repeated calls with the same value don't show the
  // notice or close an open editor.
  if (on != direkt_)
    editButtonClicked();
  btnEdit->setChecked(on);
}

void TqxBrow::gridEditText(int col, int row, const std::string &value) {
  if (!direkt_ || !engine_)
    return;
  // Only an edit in the engine's current row reaches the owner, and only after its record is in
  // the buffer, so a value can't be written to another row's record. The refresh follows in either
  // case.
  if (row == engine_->Current && OnBrowTextausZelle && ReadCurrentRecord())
    OnBrowTextausZelle(col, row, value, trimmedTitle(col));
  Refresh();
}

// ---- Closing --------------------------------------------------------------------------------

void TqxBrow::CanClose(bool &ok) {
  ok = true;
  if (escFlag_) {
    ok = browMessageHooks().askJaNein(BrowStandardCaption(), BrowStandardHeadline(),
                                      "Modul \"" + platform::fromQString(Caption()) + "\" beenden");
  }
  // Cleared whatever the answer was. After a "no", a later close by another way than Escape goes
  // through without the question.
  escFlag_ = false;
}

} // namespace quivel::controls
