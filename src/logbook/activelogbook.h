#pragma once

// The active logbook: the data file that holds the QSOs of the current label, for each of the
// two QSO sets. lsLogbuch (1) is the logbook itself, lsAuswahl (2) the copy file of the QSOs
// chosen for printing. Which file that is follows from the label's logbook description
// (inside AktLabel): the sibling products' QSO files for "VOREX98", "VOREX99", "VOREX2000" and
// "ZENTRELLA", the row files KEVALB and KEVAQSO for every other program name.
//
// Every routine takes a leading mode byte that has no effect (callers pass 2). Navigation
// reports through recordstore::IfdErrorClass: 0 success, 1 not found or no key for the order.

#include "logbook/records.h"
#include "logbook/rowbytes.h"
#include "recordstore/ifd_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quivel::logbook {

// The QSO sets (view flags and set arguments).
inline constexpr uint16_t lsLogbuch = 1;
inline constexpr uint16_t lsAuswahl = 2;

// The alternative record buffer of the "VOREX2000"/"ZENTRELLA" QSO file (view-flag bit 4);
// the placeholder values read it while that file is open.
inline std::array<uint8_t, 293> KQSO2000Alternative{};

// Where the QSOs of a logbook description live.
enum class LogbuchLayout {
  Zeilen,   // the row files KEVALB / KEVAQSO (kinds 1 to 4, 6, 7, 9)
  Vorex98,  // KEVAQSO8, 721-byte records
  Vorex99,  // KEVAQSO9, 293-byte records
  Kqso2000, // KQSO2000 of "VOREX2000" and "ZENTRELLA", 293-byte records
};
LogbuchLayout LayoutOf(const TLogbuchDefRec &def);
// The record size of a sibling layout (0 for the row files).
std::size_t SiblingRecordSize(LogbuchLayout layout);

// The logbook description of the current label; nil while no label record exists.
const TLogbuchDefRec *AktLogbuch();

// The logbook the import file and the print list were last read from (kind and file name, see
// LogbuchHerkunft), kept across runs; empty before the first read. A logbook opened in place
// (an own data file) is named here when its label is chosen, as its print list fills from it.
// A label on another logbook must not show or print what they hold.
std::string ZeilenHerkunft();
void SetZeilenHerkunft(const std::string &herkunft);
// Names the files' source as unknown: every label that shares them takes what they hold as
// another logbook's (UebernimmZeilen empties them when it is chosen, and its logbook is read anew).
void SetZeilenHerkunftUnbekannt();
// True for the kinds whose rows name their columns by the names the file gives its fields (a
// delimited text's header line or the columns the user named, an ADIF file's tags): the rows'
// source names them in their order, and a label on the file is brought to them by those names.
bool NachSpaltennamen(const TLogbuchDefRec &def);
// The kind and the file name of a logbook description, as ZeilenHerkunft holds them; for a dBase
// table also its rows' layout, for a delimited text or an ADIF file its columns' names in order.
std::string LogbuchHerkunft(const TLogbuchDefRec &def);
// Whether the files hold the rows of the description's logbook as it lays them out: their source
// is its own (LogbuchHerkunft), or, for a delimited text, names the same columns in the same
// order, blanks around a name and its case aside (the file's line of names written with blanks
// after its separators): the rows are the file's lines, which every description of those columns
// reads alike.
bool ZeilenWieGelegt(const TLogbuchDefRec &def);
// Names the description's logbook in its layout as the files' source (SetZeilenHerkunft with
// LogbuchHerkunft) and, for a dBase table, a delimited text or an ADIF file, keeps the columns the
// rows were laid out by (their fields' names, widths, types, formats, the record size and the
// code page), so that another label on the file can be numbered or brought to them.
void SetZeilenQuelle(const TLogbuchDefRec &def);
// The description `wie` with the columns the files' rows of its dBase table (delimited text, ADIF
// file) were laid out by, as
// SetZeilenQuelle kept them; nothing where the files hold another table's rows, or another
// layout's than those kept (a source named otherwise since, a read put back).
std::optional<TLogbuchDefRec> ZeilenBeschreibung(const TLogbuchDefRec &wie);
// How the current label's dBase description meets the rows the files hold of its table in
// another layout (another label on the table read it since, or was numbered after it). A
// delimited text's or an ADIF file's description meets them the same way, by its columns' names:
// each column keeps how it reads its values and takes the wider of its and the rows' widths.
struct ZeilenAngleich {
  // The description before, and brought to the rows: each of its columns on the rows' column of
  // its field (by the name the table gives it, so that two fields one recognition reads alike
  // stay apart), read the same way, no narrower, taking the rows' width; the rows' other columns
  // appended where they lie. Every number the description keeps of a column (the field map, the
  // key columns, the lists' orders and widths, the search field) follows its column.
  TLogbuchDefRec vorher{};
  TLogbuchDefRec neu{};
  // Per column of the description before (1-based), its number among the rows' columns.
  std::array<uint8_t, 53> nummer{};
  // True when a column got another number: the label's masks, its e-mail field and its e-mail
  // text's placeholders must follow.
  bool umnummeriert = false;
};
// Whether the files hold the rows of the description's dBase table laid out as it lays them out:
// the same widths and formats, and each of its columns on the field of the rows' column of its
// number, as the rows' columns were kept (SetZeilenQuelle); false where they were not kept.
bool ZeilenWieBeschrieben(const TLogbuchDefRec &def);
// The current label brought to the rows, where each of its columns finds its field among them;
// nothing where the label shares no rows of its table, the rows are its own already or a column
// finds no field (the table is then read anew for it). Stores nothing.
std::optional<ZeilenAngleich> ZeilenAngleichen();
// How the columns of a delimited text's or an ADIF file's description before a read meet the
// columns after it, by the names the file gives its fields (a header rewritten with its columns in
// another order or with one inserted, the next export's tags in another order): per column of
// `vorher` (1-based) its number in `jetzt`, 0 where `jetzt` has no column of its field (those
// columns are named in `fehlend`, 1-based, in their order).
struct SpaltenNachNamen {
  std::array<uint8_t, 53> nummer{};
  bool umnummeriert = false; // a column of `vorher` has another number in `jetzt`
  std::vector<int> fehlend;
};
SpaltenNachNamen OrdneSpaltenNachNamen(const TLogbuchDefRec &vorher, const TLogbuchDefRec &jetzt);
// The number column `c` has by `nummer`: nummer[c] for a column 1..52 where that is not 0, else
// its own.
int NeueSpaltennummer(const std::array<uint8_t, 53> &nummer, int c);
// Every number `def` keeps of a column 1..52 becomes nummer[column] where that is not 0: the
// field map, the key columns, the lists' orders, the lists' widths (moved with their columns)
// and the search field. The columns themselves stay.
void NummeriereSpaltenverweiseUm(TLogbuchDefRec &def, const std::array<uint8_t, 53> &nummer);
// True when the description's QSOs are read into the shared import file and print list
// (kinds 1 to 4 and 7; not the logbooks read in place, nor a label without one).
bool LiestInZeilen(const TLogbuchDefRec &def);
// True when the description's chosen QSOs go into the shared print list KEVAQSO: the kinds read
// into rows and the own data files and the sibling's newer logbook, which are opened in place.
bool TeiltDruckliste(const TLogbuchDefRec &def);

// What UebernimmZeilen found and did.
struct ZeilenUebernahme {
  bool fremd = false; // the files held another logbook's QSOs and were emptied
  // The QSOs the print list held among them: the user's chosen ones. The import file's rows are
  // the logbook's as read and are read anew; they are not counted.
  int32_t geleert = 0;
  // The other logbook is the same dBase table, its rows laid out as another label's description
  // of it lays them out (that label read the table again after it was written anew).
  bool anderesLayout = false;
};
// Gives the shared print list (and, with mitImport, the import file) to the current label's
// logbook: when they were last filled from another logbook they are emptied, and the label's
// logbook is named as their source. Every road that gives a label a logbook, and every choice
// of a label, passes here, so a print list never holds two logbooks' QSOs. An unknown source
// (none named yet) is taken as the label's own. Nothing for a label whose logbook keeps its own
// print list, or without a label.
ZeilenUebernahme UebernimmZeilen(bool mitImport);
// What UebernimmZeilen would find and empty, with the files unchanged: a road that replaces the
// files by a read of the label's logbook empties them only as part of that read (whose guard puts
// them back where it fails), not before it.
ZeilenUebernahme FremdeZeilen(bool mitImport);
// Said when a label's print list held another logbook's QSOs and was emptied: the label (its
// name) and how many QSOs were chosen.
std::string DatenauswahlGeleert(const std::string &label, int32_t qsos);
// Said when the print list held the label's dBase table's QSOs in the columns another label's
// description gives them (that label read the table again after it was written anew); `art` the
// label's logbook kind (a text or ADIF file is named as a logbook file).
std::string DatenauswahlAndereSpalten(const std::string &label, int32_t qsos,
                                      uint8_t art = laDBase);
// Said when a label's description built anew of a dBase table cannot take the print list's QSOs
// of that table, chosen in another label's columns that its own do not match, and they were
// dropped.
std::string DatenauswahlNichtZuzuordnen(const std::string &label, int32_t qsos,
                                        uint8_t art = laDBase);
// True unless the print list is named as another logbook's than the description's: what it
// holds may be listed, offered and printed for a label on that description.
bool DrucklisteGehoert(const TLogbuchDefRec &def);
// A record of an own data file was deleted: its copies leave the print list when that holds
// the data file's QSOs for the current label. datei is the data file's name as its form holds
// it, nummer the deleted record's number.
void EntferneAusDruckliste(const std::string &datei, int32_t nummer);
// An own data file was deleted (datei its name as its form held it): when the print list holds
// its QSOs it is emptied, also while another label is current, so that no label lists, prints
// or serves a record of a file that is gone. True when the print list was emptied.
bool LeereDrucklisteDerDatei(const std::string &datei);

// ---- Where the print list's QSOs came from ---------------------------------------------------

// A logbook whose QSOs went into a print list: its kind, program name and file (trimmed, with
// forward slashes).
struct DrucklistenQuelle {
  uint8_t art = 0;
  std::string programm;
  std::string datei;
  bool operator==(const DrucklistenQuelle &) const = default;
};
// The logbook the description names.
DrucklistenQuelle QuelleVon(const TLogbuchDefRec &def);

// The logbooks whose QSOs the print list of the description holds, in the order they came. The
// sibling programs' print lists are one file per layout, shared by every logbook of it: after
// "Nein" to "Datenauswahl löschen?" a label keeps another logbook's QSOs in it, and a later
// choice may add its own. Each copy into such a list names its logbook here (kept in the
// settings beside ZeilenHerkunft); emptying the list forgets them. A list whose sources were
// never named (filled by an earlier version) counts as the label's own. A row file's print list
// holds its label's logbook's QSOs, or another's that it does not list (DrucklisteGehoert):
// then no source is known and the result is empty.
std::vector<DrucklistenQuelle> DrucklistenQuellen(const TLogbuchDefRec &def);
// True when the description's print list is known to hold QSOs of another logbook than its own.
bool DrucklisteHaeltFremde(const TLogbuchDefRec &def);

// For its lifetime set 1 is the logbook `quelle` (of the current label's layout) in place of the
// label's own, so that a QSO of the print list is found, and marked, in the logbook it came
// from: the label's description names the source's kind, program and file meanwhile and gets its
// own bytes back at the end (the label record is not stored meanwhile). For the label's own
// logbook nothing is changed. Set 1 is opened here and closed at the end; another logbook is
// never opened while set 1 is open on the label's own (offen() is then false).
class QuellLogbuch {
public:
  explicit QuellLogbuch(const DrucklistenQuelle &quelle);
  ~QuellLogbuch();
  QuellLogbuch(const QuellLogbuch &) = delete;
  QuellLogbuch &operator=(const QuellLogbuch &) = delete;
  // Set 1 is open on the source.
  bool offen() const { return offen_; }

private:
  std::optional<TLogbuchDefRec> eigenes_;
  bool offen_ = false;
};

// True when the view flags select the copy file's buffers (bit 1, 3 or 7).
bool IstAuswahlSicht(uint16_t viewFlags);

// The record buffers that the view flags select: the row record (replaced by `record` when one
// is given), and the QSO record of the sibling layout of the description. A buffer of a file
// that is not open is an empty view.
struct LogbuchPuffer {
  RowBytes row;
  RowBytes sibling;
};
LogbuchPuffer LogbuchPufferFuer(const TLogbuchDefRec &def, uint16_t viewFlags, const void *record);

// Writes AktLabel over that label's own main record, found by its key (group, name, sequence 0),
// with the variable record length of its fixed part and its stream; true when it was stored.
// Nothing is written when the label file is not open or the buffer holds no label (no name: a
// list left with none chosen); a label whose main record is not in the file (deleted, or the
// buffer holds a continuation record) is refused and told, with a failure in IfdErrorClass. The
// buffer keeps what it held either way.
bool StoreAktLabel();

// ---- Open and close ------------------------------------------------------------------------

// Opens the set's file (lsLogbuch when set is exactly 1, else lsAuswahl); true when it is open.
bool OpenLogbuch(uint8_t mode, uint16_t set);
// OpenLogbuch, and the callbook of "VOREX99" (VRXCBUCH) or of "VOREX2000", "ZENTRELLA",
// "ZENTRELLA3" and "ZENTRELLA4" (the sibling callbook); the result is OpenLogbuch's.
bool OpenLogbuchWithCallbuch(uint8_t mode, uint16_t set);
void CloseLogbuch(uint8_t mode, uint16_t set);
void CloseLogbuchWithCallbuch(uint8_t mode, uint16_t set);

// The file object of the set (lsLogbuch when set is exactly 1, else lsAuswahl); nil while no
// label record exists or the file is not open.
recordstore::TIFDFile *GetLogbuchFile(uint8_t mode, uint16_t set);

// The number of QSOs of the set: the record count of a sibling file (lsAuswahl when set is
// exactly 2), the count kept in the logbook description for the row files.
int32_t CountLogbuchQSOs(uint8_t mode, uint16_t set);

// ---- Sort orders and navigation ------------------------------------------------------------

// Sort flags: bit 0 record order, 1 date, 2 call, 3 DOK, 4 DXCC, 5 WAE, 6 US state, 7 locator,
// 8 county, 9 CQ zone, 10 continent, 11 IOTA; kind 9 also 12, 13 (keys 2 and 3), 14 special,
// 15 LDK, 16 ITU zone, 17 to 22 L1 to L6.
//
// The key number for the order, 0 when the logbook has none. For the row files a column that
// the order needs and that is not yet a key column of the set is added to the set's key list:
// the file is closed, the list and key count are changed and stored with the label, and the
// file is opened again with its new keys. A full list (52 columns) gives 0.
uint8_t SelectLogbuchKey(uint8_t mode, uint32_t sortFlags, uint16_t set);

// The first, last or next QSO in the order; IfdErrorClass 1 when the order has no key.
void FirstLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set);
void LastLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set);
void NextLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set);

// The first, next or previous QSO in the order of a key; true when IfdErrorClass is 0.
bool FirstLogbuchQSOByKey(uint8_t mode, uint8_t key, uint16_t set);
bool NextLogbuchQSOByKey(uint8_t mode, uint8_t key, uint16_t set);
bool PrevLogbuchQSOByKey(uint8_t mode, uint8_t key, uint16_t set);

// ---- Changing the sets ---------------------------------------------------------------------

// Clears the set's record buffer (and the stored length of the row record for kinds 7 and 9).
void ClearLogbuchQSO(uint8_t mode, uint16_t set);
// Deletes the set's current QSO, moving to the next one when asked. For the row files the
// counts of the sets named by the set bits are lowered and stored with the label.
void DeleteLogbuchQSO(uint8_t mode, uint16_t set, bool moveOn);
// Deletes the data and index files of the set's file; for the row files the counts of the sets
// named by the set bits (bit 1 lsAuswahl, bit 0 or 5 lsLogbuch) become 0.
void EmptyLogbuch(uint8_t mode, uint16_t set);
// Copies the current lsLogbuch QSO into the lsAuswahl file: added as a new record (add; the
// lsAuswahl count rises) or written over the current one. True when IfdErrorClass is 0. A row
// copy keeps the log-list record's number (TLogbuchRec::QuellNummer). The label record with
// the new count is stored unless storeLabel is false (a caller copying many QSOs stores it
// once at the end).
bool CopyQSOToAuswahl(uint8_t mode, bool add, bool storeLabel = true);

// ---- Identifying a QSO ---------------------------------------------------------------------

// What identifies the set's current QSO for the print list's test against copying a QSO twice.
// The logbooks read into the import file are renumbered by every reading: their QSO is known by
// the row's data as read (every field, so QSOs that differ in any field are two; the same line
// read again is the same QSO). Own data files and kind 9 are read in place: there the record's
// number (for the print list the number of the record it was copied from) together with its
// data, as a deleted record's number is given again. "" for the sibling programs' files, whose
// print-list copies refuse a second copy by their own keys.
std::string QSOKennung(uint16_t set);

// The key that identifies the set's current QSO: for the row files LongToKey of its record
// number (KEVALB when set bit 0 or 5 is set, else KEVAQSO); for the sibling layouts the base
// call padded to 14, DateToKey of the date and TimeToKey of the start time (22 characters).
void GetQSOKey(uint8_t mode, uint16_t set, std::string &key);
// Reads the set's QSO with that identifying key; true when there is one.
bool FindQSOByKey(uint8_t mode, uint16_t set, const std::string &key);

} // namespace quivel::logbook
