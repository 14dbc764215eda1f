#pragma once

// TKBrowser, the key browser engine under every browse grid: it pages through one index of one
// data file in key order and keeps, for the rows on screen, the key, the record reference and the
// display text. It moves with the index alone (next key, previous key, seek, position estimate)
// and reads a record only when a row's text has to be built. It knows nothing of columns,
// colours or windows: the grid that owns it is passed to every operation that moves or fills
// rows, because the engine asks the grid to filter keys and to build row texts (TBrowRowHost).
//
// Every record store call goes through TIFDFile and is followed by a test of IfdErrorClass.
//
// Results of the moving and filling operations: 0 done; 1 nothing found (empty screen, end of
// the key order, key outside the range, key rejected); 2 and higher the record store's error
// class of the failed call. Every public operation sets Ok to (result == 0).

#include "recordstore/ifd_file.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quivel::controls {

using recordstore::IFDKeyStr;
using recordstore::TIFDFile;
using recordstore::TIFDPosRec;

// One row of the screen.
struct RowRec {
  IFDKeyStr Key;        // the row's key value in the current index
  int32_t Ref = 0;      // record reference; 0 = the row is empty
  int32_t Mark = 0;     // 0 normally; -1 the record could not be read; <= -10 built without a read
  bool Changed = false; // a fill pass changed the row's text
  bool Built = false;   // the text was built during the current move; the next pass skips it
  std::string Text;     // the display text, cells separated by ";"
};

// Rows 1..255 of the screen; element 0 is not used.
inline constexpr uint16_t BrowMaxRows = 255;
using BRBrowScreen = std::array<RowRec, BrowMaxRows + 1>;

// The text of a row whose record could not be read.
inline constexpr const char *RowUnreadableText = " ***** Datensatz nicht lesbar *****";

// Raised when a browse grid or its engine cannot be opened.
class EConstructorInvalid : public std::runtime_error {
public:
  explicit EConstructorInvalid(const std::string &message) : std::runtime_error(message) {}
};

// The operations of the owning grid that the engine calls.
class TBrowRowHost {
public:
  virtual ~TBrowRowHost() = default;
  // Offered every key the engine steps onto; UseIt false skips the key, a non-zero result
  // aborts the move with that result.
  virtual int PerformFilter(RowRec &Row, bool &UseIt) {
    (void)Row;
    UseIt = true;
    return 0;
  }
  // Before every fill pass; non-zero aborts the pass with that result.
  virtual int BeforeFill() { return 0; }
  // After a fill pass that failed; the result is ignored.
  virtual int AfterFillError() { return 0; }
  // Fills Row.Text from the record in the data file's buffer; non-zero aborts the pass.
  virtual int BuildRow(RowRec &Row) = 0;
};

class TKBrowser {
public:
  // Checks the data file (TIFDFile::CheckOpen); raises EConstructorInvalid with
  // "Datenbank kann nicht geöffnet werden!" when that fails. Capacity is kept within 1..255.
  TKBrowser(TIFDFile *DataFile, uint16_t Capacity, uint16_t KeyNr, const IFDKeyStr &LowKey,
            const IFDKeyStr &HighKey, bool KeepPosition);

  // Rows from the start of the key range, Current = 1.
  int FirstPage(TBrowRowHost &Grid, bool &Changed);
  // Rows up to the end of the key range, Current = the last filled row.
  int LastPage(TBrowRowHost &Grid, bool &Changed);
  // Scroll forward (backward) by up to N keys. Returns true when the screen had to be re-read
  // first (the last operation had failed); Result receives the operation's result.
  bool LineForward(TBrowRowHost &Grid, uint16_t N, uint16_t &Moved, bool FillTexts, int CursorMode,
                   bool &Changed, int &Result);
  bool LineBackward(TBrowRowHost &Grid, uint16_t N, uint16_t &Moved, bool FillTexts, int CursorMode,
                    bool &Changed, int &Result);
  // Re-reads the screen around the current row and builds the texts.
  int Refresh(TBrowRowHost &Grid, bool &Changed);
  // More or fewer visible rows.
  int GrowRows(TBrowRowHost &Grid, uint16_t NewCount);
  int ShrinkRows(TBrowRowHost &Grid, uint16_t NewCount);
  // Shows the entry (Key, Ref) of index KeyNr in screen row CurrentRow of RowCount rows; the
  // entry is clamped into the key range, and the nearest following (or preceding) entry is
  // shown when it does not exist. Nothing happens when RowCount exceeds Capacity.
  int GotoKey(TBrowRowHost &Grid, uint16_t KeyNr, uint16_t RowCount, uint16_t CurrentRow,
              int32_t Ref, const IFDKeyStr &Key);
  // Key and Ref of the current row; empty / 0 when the current row is 0 or beyond the last
  // filled row.
  void CurrentKey(IFDKeyStr &Key) const;
  int32_t CurrentRef() const;
  // Reads the record of the row into the data file's buffer (with the user's question routine)
  // and rebuilds its text into a copy; Unchanged = the text equals the shown one. The result is
  // the error class of the read, else the result of BuildRow on the copy.
  int ReadCurrent(TBrowRowHost &Grid, uint16_t Row, bool &Unchanged);
  // The scroll position 0..Max of an entry.
  void EstimateScrollPos(uint16_t &Pos, uint16_t Max, int32_t Ref, const IFDKeyStr &Key);
  // The entry shown at scroll position Pos of 0..Max.
  void KeyAtScrollPos(TBrowRowHost &Grid, uint16_t Pos, int32_t &Ref, IFDKeyStr &Key, uint16_t Max);
  // True when no record store operation is running.
  bool IsUsable() const;
  // Current := Row clamped to 1..last filled row and to Count (0 becomes 1).
  void SetCurrent(uint16_t Row);
  // Count := N; 0 or more than Capacity becomes Capacity.
  void SetCount(uint16_t N);

  // The last filled row (0 when none) and the first filled row (Count + 1 when none).
  uint16_t LastFilled() const;
  uint16_t FirstFilled() const;
  // True when the key lies inside [LowKey, HighKey] (prefix comparison).
  bool InRange(const IFDKeyStr &Key) const;

  // ---- Fields ---------------------------------------------------------------------------
  uint16_t VarReadLength = 65520;
  uint16_t RowReadRetryWait = 6;
  uint16_t RowReadRetries = 6;
  TIFDPosRec SavedPosition;
  uint16_t ReadCounter = 0;
  uint16_t LockDepth = 0;
  bool Shared = false;
  bool KeepPosition = false;
  uint16_t Current = 1;
  uint16_t Count = 1;
  uint16_t KeyNr = 0;
  BRBrowScreen Screen;
  TIFDFile *DataFile = nullptr;
  uint16_t Capacity = 1;
  IFDKeyStr LowKey;
  IFDKeyStr HighKey;
  bool RefreshedFirst = false;
  bool Ok = false;

private:
  // Entry clamped into the key range.
  void Clamp(IFDKeyStr &Key, int32_t &Ref) const;
  int NextUsable(TBrowRowHost &Grid, RowRec &Row);
  int PrevUsable(TBrowRowHost &Grid, RowRec &Row);
  int SeekUsable(TBrowRowHost &Grid, RowRec &Row, int Direction);
  int Offer(TBrowRowHost &Grid, RowRec &Row, bool &UseIt);
  // Stores R into row i: key, reference and mark only, or whole when R was built already.
  void StoreRow(uint16_t i, RowRec &R);
  void ClearKeys(uint16_t from, uint16_t to);
  void ClearWhole(uint16_t from, uint16_t to);
  // Inserts R above the filled rows.
  void InsertAbove(RowRec &R);
  // Moves the filled rows up to begin at row 1, clears the keys of the rows after them.
  void PackUp();
  int FirstPageBody(TBrowRowHost &Grid);
  int LastPageBody(TBrowRowHost &Grid);
  // The common body of LineForward and LineBackward.
  bool LineMove(TBrowRowHost &Grid, uint16_t N, uint16_t &Moved, bool FillTexts, int CursorMode,
                bool &Changed, int &Result, bool Forward);
  int LinesDown(TBrowRowHost &Grid, uint16_t N, uint16_t &Moved, bool FillTexts, int CursorMode,
                bool &Changed);
  int LinesUp(TBrowRowHost &Grid, uint16_t N, uint16_t &Moved, bool FillTexts, int CursorMode,
              bool &Changed);
  int ReRead(TBrowRowHost &Grid);
  int FillTexts(TBrowRowHost &Grid, uint16_t A, uint16_t B, bool &Changed);
  int ReadRow(int32_t Ref);
  // The read lock of a shared data file around each move (a no-op for unshared files).
  void LockForMove();
  void UnlockAfterMove();
  int Finish(int result) {
    Ok = result == 0;
    return result;
  }
};

// 50 characters 255: the key above every key.
IFDKeyStr HighestKey();

// The key cut to the record store's 50 characters, as the grid keeps keys and key bounds.
IFDKeyStr CutKey(const IFDKeyStr &key);

} // namespace quivel::controls
