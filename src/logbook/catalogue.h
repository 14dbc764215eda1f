#pragma once

// The catalogue of the program's data files.
//
// Every data file is opened and closed through one pair of routines here, each pair owning one
// entry: the file object and its record buffer. The catalogue fixes, for every file, its name,
// its directory, its record length, its keys and key builder, and the repairs and default
// records made when the file is opened. A file that two parts of the program open at the same
// time is opened once and counted (TIFDFile::UseCount); the close that finds the count at 0
// destroys the object and frees the buffer.
//
// Sharing goes by name and by file: a second opener shares the object only when the object of
// that name stands for the same file. The working copies of the selection (set 2, "Auswahl")
// are registered under names of their own, so they never resolve to the user's logbook (set 1)
// even when that file carries the same name; and two entries never hold one file under
// different roles (the second open fails instead).
//
// Directories: D = recordstore::DatenPfad, T = recordstore::TempPfad, P = the record store's
// default directory recordstore::ProgrammPfad (a file name without a directory), L = the
// directory of the current label's logbook file, Z = ZentrellaEinstellungenPfad.

#include "logbook/records.h"
#include "platform/optionalhook.h"
#include "recordstore/ifd_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::logbook {

// One entry: the file object and the record buffer, both nil while the entry is closed. The
// buffer belongs to the catalogue, never to the file object.
struct DateiEintrag {
  recordstore::TIFDFile *F = nullptr;
  uint8_t *Buf = nullptr;

  bool isOpen() const { return F != nullptr; }
  // The record buffer seen as a record layout (nil while closed).
  template <typename T> T *rec() const { return reinterpret_cast<T *>(Buf); }
};

// Every entry of the catalogue.
struct DateiKatalog {
  DateiEintrag KEVASETP, KEVA1001, KEVA1EE1, KEVA1002, KEVA1EE2;
  DateiEintrag QVLABELS, QVLABELB, QVLABELV, QVLTMP, QVLABELN, QVLABENV;
  DateiEintrag KEVA1004, QVSELECT, QVPREFIX, KEVAQSLM, KEVAQSLO;
  DateiEintrag KEVAIH, KEVAIN, QVINPUT, QVINPUTS, EingabeDatei, PRINTED, QVAUSW;
  DateiEintrag KEVALB, KEVAQSO;
  DateiEintrag KQSO2000, KQSO2000Auswahl, KEVAQSO9, KEVAQSO9Auswahl, KEVAQSO8, KEVAQSO8Auswahl;
  DateiEintrag VRXCBUCH, VRXCBUCHZentrella, JQ4PRO;

  // All entries, for walks over the catalogue.
  std::vector<DateiEintrag *> all();
};

inline DateiKatalog Dateien;

// The current label: the record buffer of QVLABELS, nil while the label file is closed.
inline TLabelRec *AktLabel = nullptr;

// The names under which the selection copies of the sibling products' files are registered,
// apart from the user's logbook (set 1) of the same file name.
inline constexpr const char *KQSO2000AuswahlName = "KQSO2000 AUSWAHL";
inline constexpr const char *KEVAQSO9AuswahlName = "KEVAQSO9 AUSWAHL";
inline constexpr const char *KEVAQSO8AuswahlName = "KEVAQSO8 AUSWAHL";

// One key as the catalogue defines it.
struct KeyDef {
  uint8_t length = 0;
  bool duplicates = false;
  bool defined = true; // false: the key number stays undefined
};

// A key of the given length that no two records share, and one that they may share.
constexpr KeyDef Unique(uint8_t length) {
  return KeyDef{length, false, true};
}
constexpr KeyDef Duplicates(uint8_t length) {
  return KeyDef{length, true, true};
}

// The keys of a file whose key layout another part of the data layer owns: the definitions
// (key 1 first) and the key builder.
struct KeySchema {
  std::vector<KeyDef> keys;
  recordstore::TKeyBuilderFunc builder;
};

// Which set of the logbook: 1 "Logbuch" (KEVALB), 2 "Auswahl" (KEVAQSO).
enum class LogbuchSet { Logbuch = 1, Auswahl = 2 };

// The services the catalogue takes from the other parts of the program.
struct CatalogueHooks {
  // The keys of KEVALB or KEVAQSO for the current label, with n the set's key count after the
  // open's adjustments. The program installs LogbuchKeys (InstallLogbuchKeys). Empty (the tests
  // of the parts that open a logbook without a label's key description): only a key count of 1
  // can be opened (key 1, the record number).
  platform::OptionalHook<KeySchema(LogbuchSet set, uint16_t n)> logbuchKeys;
  // The keys of the sibling products' QSO files (both sets use the same), and the key builders
  // of the VOREX callbook and of the sibling callbook (VRXCBUCH/JQCBUCH); reset() fills in
  // those of the sibling products, tests put in their own. Required services: an empty one is
  // reported and its file is not opened (a wrong key would corrupt another program's index).
  std::function<KeySchema()> kqso2000Keys, kevaqso9Keys, kevaqso8Keys;
  std::function<recordstore::TKeyBuilderFunc()> vrxcbuchBuilder, siblingCallbookBuilder;
  // Points the main window's grids at the current file objects (OpenAllDateien with SetGrids).
  std::function<void()> pointGridsAtFiles;
  // Reports a logbook path that cannot be resolved here (a drive letter).
  std::function<void(const std::string &text)> showFehler;

  // The program's services: the sibling products' keys, nothing for the rest.
  void reset();
};

CatalogueHooks &catalogueHooks();

// The catalogue's program-wide state besides Dateien and AktLabel: the objects it constructed,
// each with the record buffer it lent the object.
struct CatalogueState {
  struct Constructed {
    recordstore::TIFDFile *object;
    uint8_t *buffer;
  };
  std::vector<Constructed> constructed;

  // Destroys every object the catalogue constructed and frees its buffer, whatever its use
  // count; every entry of Dateien becomes closed and AktLabel nil.
  void reset();
};

CatalogueState &catalogueState();

// ---- Entries -------------------------------------------------------------------------------

// Looks for the object registered under Name. When it exists and stands for the file FullPath
// (the path as the constructor completes it, without extension), its use count goes up, F and
// Buf become the object and its buffer, and the result is true; otherwise F and Buf become nil.
bool ShareOpenDatei(recordstore::TIFDFile *&F, uint8_t *&Buf, const std::string &Name,
                    const std::string &FullPath);

// Allocates Size bytes (cleared); true on success.
bool AllocRecordBuffer(uint8_t *&Buf, uint16_t Size);

// One close: nothing when F is nil; a shared object only loses one use; otherwise the object
// is destroyed and the buffer freed, and every entry that referred to them becomes closed.
void CloseDatei(recordstore::TIFDFile *&F, uint8_t *&Buf, uint16_t BufSize);

// ---- Open and close, one pair per file ----------------------------------------------------
// Each open is true when the entry is open afterwards (found open, or constructed); false when
// the buffer could not be allocated or the object not constructed (the entry stays closed).

bool OpenKEVASETP();
bool OpenKEVA1001();
bool OpenKEVA1EE1();
bool OpenKEVA1002();
bool OpenKEVA1EE2();
bool OpenQVLABELS();
bool OpenQVLABELB();
bool OpenQVLABELV();
// The undo snapshot file n (0 to 9999; a larger n is taken modulo 10000) in the temporary
// directory. One entry serves all numbers: false while another number is open.
bool OpenQVLTMP(uint16_t n);
bool OpenQVLABELN();
bool OpenQVLABENV();
bool OpenKEVA1004();
bool OpenQVSELECT();
bool OpenQVPREFIX();
bool OpenKEVAQSLM();
bool OpenKEVAQSLO();
bool OpenKEVAIH();
bool OpenKEVAIN();
bool OpenQVINPUT();
bool OpenQVINPUTS();
// The data file of the input form in QVINPUT's buffer (QVINPUT must be open).
bool OpenEingabeDatei();
bool OpenPRINTED();
bool OpenQVAUSW();
// The logbook files of the current label (AktLabel must hold it).
bool OpenKEVALB();
bool OpenKEVAQSO();
// Where the two sets of a logbook read into the program's own files lie (without extension):
// the import file KEVALB in the program directory, the print list KEVAQSO in the temporary one.
std::string KevalbPfad();
std::string KevaqsoPfad();
bool OpenKQSO2000();
bool OpenKQSO2000Auswahl();
bool OpenKEVAQSO9();
bool OpenKEVAQSO9Auswahl();
bool OpenKEVAQSO8();
bool OpenKEVAQSO8Auswahl();
bool OpenVRXCBUCH();
bool OpenVRXCBUCHZentrella();
bool OpenJQ4PRO();

void CloseKEVASETP();
void CloseKEVA1001();
void CloseKEVA1EE1();
void CloseKEVA1002();
void CloseKEVA1EE2();
void CloseQVLABELS();
void CloseQVLABELB();
void CloseQVLABELV();
void CloseQVLTMP();
void CloseQVLABELN();
void CloseQVLABENV();
void CloseKEVA1004();
void CloseQVSELECT();
void CloseQVPREFIX();
void CloseKEVAQSLM();
void CloseKEVAQSLO();
void CloseKEVAIH();
void CloseKEVAIN();
void CloseQVINPUT();
void CloseQVINPUTS();
void CloseEingabeDatei();
void ClosePRINTED();
void CloseQVAUSW();
void CloseKEVALB();
void CloseKEVAQSO();
void CloseKQSO2000();
void CloseKQSO2000Auswahl();
void CloseKEVAQSO9();
void CloseKEVAQSO9Auswahl();
void CloseKEVAQSO8();
void CloseKEVAQSO8Auswahl();
void CloseVRXCBUCH();
void CloseVRXCBUCHZentrella();
void CloseJQ4PRO();

// Opens KEVA1001, KEVA1EE1, KEVA1002, KEVA1EE2, KEVA1004, QVINPUT, QVINPUTS, QVLABELV in this
// order; false at the first that fails (those opened before stay open). With SetGrids the main
// window's grids are pointed at the current file objects.
bool OpenAllDateien(bool SetGrids);

// Closes the undo snapshot file and deletes the leftover snapshot files QVLTMP0001 and up (the
// search stops after more than ten numbers were missing), then closes the files that
// OpenAllDateien opened.
void CloseAllDateien();

// ---- Helpers of the catalogue that other parts use ------------------------------------------

// The name of the snapshot file n: "QVLTMP" and n as four digits.
std::string QVLTMPName(unsigned n);

// Makes sure the temporary directory exists (with its parents). Errors are ignored; the
// working directory is never changed.
void EnsureTempPfad();

// The directory of a logbook file name (with a trailing separator; "" when it has none), its
// name without directory and extension, as written in a label (backslashes read as
// separators).
std::string LogbuchVerzeichnis(const std::string &fileName);
std::string LogbuchStamm(const std::string &fileName);

} // namespace quivel::logbook
