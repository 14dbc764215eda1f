#pragma once

// What a backup saves: the table of data-file groups, the four kinds of backup, the names of
// dated backup folders, and where the backup directory lies.
//
// Directories are file-system (UTF-8) paths with '/' and, unless empty, a trailing '/'. The
// texts of the table and of the kinds are Windows-1252, as the message windows take them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quivel::shell {

// One row of the backup table: a data file (or a family of them) with its group and caption.
struct TSaveArray {
  std::string Gruppe;
  std::string DatenUnterverzeichnis;     // below the data directory (emptied by the wizard)
  std::string SicherungUnterverzeichnis; // below the backup folder
  uint8_t Frei1 = 0;
  std::string Eintrag;
  std::string Datei;
  uint8_t InArt2 = 0;
  uint8_t Frei2 = 0;
  uint8_t InArt4 = 0;
  // The row stands for every data file made of the name, digits and ".DAT".
  uint8_t NameIstPraefix = 0;
  // The row stands for every data file with the name as its extension.
  uint8_t NameIstEndung = 0;
};

inline constexpr int SicherungsGruppenAnzahl = 10;

// The rows in the order the tree shows them. The ninth row takes in the data files of the
// input forms ("QV" and digits), which belong in a full backup as much as the forms do; the
// tenth every other data file of the data directory (saved selections, symbols, templates,
// the QSL-manager lists, ...), so that a full backup holds all the user's data. A file is
// counted in the first row that takes it in.
extern std::array<TSaveArray, SicherungsGruppenAnzahl> SicherungsGruppen;

// Back to the built-in rows.
void ResetSicherungsGruppen();

// ---- Kinds ----------------------------------------------------------------------------------

inline constexpr int BackupArtVoll = 1;
inline constexpr int BackupArtLabel = 2;
inline constexpr int BackupArtEinzeln = 3;
inline constexpr int BackupArtAuto = 4;

// The list caption and the explanation of a kind 1..4 ("" for others).
std::string BackupArtCaption(int art);
std::string BackupArtErklaerung(int art);
// The kind whose caption begins the text; 0 when none does.
int BackupArtOfCaption(const std::string &text);

// ---- Rows and files -------------------------------------------------------------------------

// True when the file name belongs to the row by the prefix rule: the row's name, then only
// digits, then a four-character extension ".DAT" (case ignored). For the name "D" the last
// character before the extension is not looked at.
bool MatchesPraefix(const TSaveArray &row, const std::string &fileName);
// True when the file name ends in "." + the row's name (case ignored).
bool MatchesEndung(const TSaveArray &row, const std::string &fileName);

// The row a file name belongs to: the same name, the extension rule, a "*.*" row for files
// with the extension DAT, IX or none, or the prefix rule. -1 when none.
int FindSicherungsZeile(const std::string &fileName);

// The data files a row stands for in the directory, by name (sorted): the file itself when it
// exists (in any case), or every file the prefix or extension rule takes in.
std::vector<std::string> DateienDerZeile(const TSaveArray &row, const std::string &dir);

// ---- Dated folders --------------------------------------------------------------------------

// "yyyymmdd_hhmm_k" of the clock's time (platform::now()) and the kind.
std::string DatierterOrdnerName(int art);
// True when the name has the dated-folder shape: 15 characters, '_' at the 9th and 14th, the
// others digits. With art > 0 the last digit must also be that kind.
bool IstDatierterOrdner(const std::string &name, int art = 0);

// ---- Paths ----------------------------------------------------------------------------------

// The backup directory of a text as the user typed it ('\' read as '/'): a relative directory
// (the default "Backup\") lies in the data directory. The result ends with '/'; "" for an
// empty text.
std::string BackupVerzeichnisPfad(const std::string &text);
// The backup directory the wizard proposes: the folder "Backup" in the data directory, as an
// absolute path with a trailing '/'.
std::string VorgeschlagenesBackupVerzeichnis();
// The directory of the automatic label backup: the data directory when none is set.
std::string AutobackupVerzeichnisPfad(const std::string &text);

// True when both name the same existing directory (or the same path when one is missing).
bool SameDirectory(const std::string &a, const std::string &b);

// ASCII upper case, as the data files' names are compared.
std::string UpperAscii(std::string s);
bool EqualsIgnoreCase(const std::string &a, const std::string &b);
bool EndsWithIgnoreCase(const std::string &s, const std::string &suffix);

} // namespace quivel::shell
