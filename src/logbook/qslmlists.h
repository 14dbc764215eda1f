#pragma once

// The two QSL-manager lists as the main window shows and fills them:
//   - the QQ7XA list in KEVAQSLM, read from the dBase file "MGR.DBF" of the QQ7XA QSL-manager
//     program (a 193-byte header, then records of 47 bytes);
//   - the QQ3ZB list in KEVAQSLO, read from a published text list with fixed columns (call in
//     columns 1 to 12, the manager text from column 13).
// and the browse-grid adapters of both lists.
//
// An import replaces the whole list. It is read into a temporary data file first and swapped
// in only when the whole source was read, so a source that fails half way leaves the old list
// as it was and says so. "MGR.DBF" is checked before anything is read: its header must give
// the header length 193 and the record length 47 and announce no more records than the file
// holds; any other layout is refused with a message.
//
// The routines of the first block work on the list file objects they are given; the second
// block, named as the main window calls them, takes the catalogue's open KEVAQSLM and KEVAQSLO
// objects and record buffers (Dateien.KEVAQSLM, Dateien.KEVAQSLO).

#include "controls/kbrowser.h"

#include <cstdint>
#include <string>

class QProgressBar;

namespace quivel::controls {
class TqxBrow;
}

namespace quivel::logbook {

using controls::RowRec;
using controls::TqxBrow;
using recordstore::TIFDFile;

// Layout of "MGR.DBF" as the import reads it. The manager program writes a header of 193 bytes;
// other dBase and FoxPro writers that re-save the file write one byte more after the header's
// terminator, so the records start where the header's own length field (bytes 8-9) says, when
// that lies in 33..4096 (the 32-byte file header and at least the terminator; a header cannot
// be longer than the field descriptors of the most fields a dBase table has).
inline constexpr uint32_t MgrDbfHeaderLength = 193;
inline constexpr uint32_t MgrDbfMinHeaderLength = 33;
inline constexpr uint32_t MgrDbfMaxHeaderLength = 4096;
inline constexpr uint32_t MgrDbfRecordLength = 47;

// How an import ended.
enum class QSLMImportResult {
  Imported,    // the list holds the source's records now
  Cancelled,   // the user chose no file (or answered no): nothing changed
  CannotOpen,  // the source could not be opened: the list is unchanged
  WrongLayout, // "MGR.DBF" has another layout: refused, the list is unchanged
  ReadFailed,  // the source failed half way: the list is unchanged
  SwapFailed,  // the new list could not replace the old one: the old one stays
};

// The messages of the imports.
inline constexpr const char *QSLMDbfHint =
    "Geben Sie im folgenden Dialog bitte an, wo sich die Datei MGR.DBF befindet. (Meist im "
    "Ordner DATA\\ des QQ7XA-QSL-Managers)";
inline constexpr const char *QSLMQQHint =
    "Geben Sie im folgenden Dialog bitte an, wo sich die Text-Datei mit den "
    "QQ3ZB-QSLManager-Daten befindet. Rufen Sie diese Funktion nicht auf, wenn Sie die Daten "
    "von der Web-Seite des Herstellers (www.velmora.example) geladen haben: diese Daten sind "
    "bereits eingelesen.";
inline constexpr const char *QSLMDbfCannotOpen = "Kann Datei MGR.DBF nicht \xF6"
                                                 "ffnen!";
inline constexpr const char *QSLMTextCannotOpen = "Kann Datei nicht \xF6"
                                                  "ffnen!";
inline constexpr const char *QSLMDbfWrongLayout =
    "Die Datei MGR.DBF hat nicht den erwarteten Aufbau (Kopf 33 bis 4096 Bytes, Datens\xE4tze "
    "47 Bytes) und wird nicht eingelesen. Die bisherige Liste bleibt erhalten.";
inline constexpr const char *QSLMImportFailed =
    "Die QSL-Manager-Liste konnte nicht vollst\xE4ndig eingelesen werden. Die bisherige Liste "
    "bleibt erhalten.";
inline constexpr const char *QSLMDbfProgressText = "Einlesen QSL-Manager-Liste QQ7XA";
inline constexpr const char *QSLMQQProgressText = "Einlesen QSL-Manager-Liste QQ3ZB";

// Checks the layout of an "MGR.DBF" image (at least its first 12 bytes, and the file's size):
// the offset of the first record (the header length of bytes 8-9) when the header gives a header
// length in 33..4096 and a record length of 47 and the file holds the records it announces;
// 0 when the file is refused.
uint32_t MgrDbfRecordsStart(const std::string &header, uint64_t fileSize);

// ---- On given list files ------------------------------------------------------------------

// Reads "MGR.DBF" at path into the list (records of 44 bytes: call, manager, note), driving the
// progress bar (0..10000, the count of source records modulo 10000; may be nullptr) and the
// main window's progress label. Shows the error messages itself.
QSLMImportResult ImportQSLMDbfFile(TIFDFile &list, const std::string &path, QProgressBar *bar);
// Reads the text list at path into the list (records of 98 bytes: call, manager text).
QSLMImportResult ImportQSLMQQTextFile(TIFDFile &list, const std::string &path, QProgressBar *bar);

// The row texts from a record buffer: "call;manager;note;" cut to 40 characters, and
// "call;text;" cut to 94.
std::string QSLMRowText(const uint8_t *record);
std::string QSLMQQRowText(const uint8_t *record);
// The column titles of the two grids.
std::string QSLMTitles();
std::string QSLMQQTitles();

// Opens the grid on the list with key 1 and no key bounds; the result of TqxBrow::Open.
bool BrowseList(TqxBrow &grid, TIFDFile *list);

// ---- On the catalogue's list files (what the main window calls) --------------------------------

bool BrowseQSLM(TqxBrow &grid);
void BuildQSLMRow(RowRec &row, TqxBrow &grid);
void SetQSLMHeader(TqxBrow &grid);
void InitQSLMSortList(TqxBrow &grid);
void ImportQSLMDbf(QProgressBar *bar);
void ReimportQSLM(TqxBrow &grid, QProgressBar *bar);

bool BrowseQSLMQQ(TqxBrow &grid);
void BuildQSLMQQRow(RowRec &row, TqxBrow &grid);
void SetQSLMQQHeader(TqxBrow &grid);
void InitQSLMQQSortList(TqxBrow &grid);
void ImportQSLMQQText(QProgressBar *bar);
void ReimportQSLMQQ(TqxBrow &grid, QProgressBar *bar);

// Connects a grid's events to the adapters of a list (row texts, titles, sort entry).
void InstallQSLMAdapters(TqxBrow &grid);
void InstallQSLMQQAdapters(TqxBrow &grid);

} // namespace quivel::logbook
