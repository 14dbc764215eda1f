/*
 * Finds the caption and the column order of a logbook's fields, which come from a different source
 * for each kind of logbook: built-in tables, the column descriptions in the logbook's own record,
 * or the records of an input form. The functions ending in Of work on a logbook passed in; those
 * without the ending take the logbook of the current label and hand it on. Captions of the kind-9
 * logbook are read from the global FeldDefTable, so FillFeldDefTable must have run before they are
 * asked for. Reading an input form's caption searches two open files and so changes their record
 * buffers.
 */
#include "logbook/fields.h"

#include "logbook/catalogue.h"
#include "logbook/eigennamen.h"
#include "logbook/formatting.h"
#include "logbook/logbuchdef.h"
#include "logbook/rowfields.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/codepages.h"
#include "text/texthelpers.h"

#include <cstring>

namespace quivel::logbook {

namespace {

// One row of the built-in field table in a form that can be a compile-time constant;
// FillFeldDefTable copies it into the global table's records.
struct FeldDefEntry {
  uint8_t inUse;
  // 0 keeps the field out of the key numbering in FindFeldDefKey.
  uint8_t keyLen;
  uint8_t displayWidth;
  const char *shortName;
  const char *longCaption;
  // The logbook field number by which the lookups find the row; it is independent of the row's
  // position.
  uint8_t logFeld;
  uint8_t flag1;
  uint8_t valueLen;
  uint8_t flag2;
  // 1 makes kindNineCaption leave the caption empty, unless a later table supplies one.
  uint8_t internalUse;
};

// The position of a row, counted from 1, is the number FillFeldDefTable takes. The order of the
// rows with a key length also fixes the numbers FindFeldDefKey returns, so a row put in between
// shifts the keys after it.
constexpr FeldDefEntry kFeldDefs[kFeldDefCount] = {
    {1, 14, 14, "Call", "Rufzeichen Gegenstation", 2, 1, 14, 0, 0},      // 1
    {1, 8, 8, "Datum", "Datum des QSO", 1, 1, 10, 0, 0},                 // 2
    {1, 0, 8, "UTC", "Startzeit des QSO (UTC)", 44, 1, 8, 0, 0},         // 3
    {1, 0, 8, "End", "Endzeit des QSO (UTC)", 37, 0, 8, 0, 0},           // 4
    {1, 0, 6, "Mode", "Mode", 16, 0, 6, 0, 0},                           // 5
    {1, 0, 12, "Freq1", "Frequenz 1", 18, 1, 12, 0, 0},                  // 6
    {1, 0, 12, "Freq2", "Frequenz 2", 41, 0, 12, 0, 0},                  // 7
    {1, 6, 6, "Locator", "Locator der Gegenstation", 6, 1, 6, 1, 0},     // 8
    {1, 0, 3, "RSTs", "RST gesendet", 30, 0, 10, 0, 0},                  // 9
    {1, 0, 3, "RSTr", "RST empfangen", 31, 0, 10, 0, 0},                 // 10
    {1, 0, 5, "Name", "Name des QSO-Partners", 19, 0, 255, 0, 0},        // 11
    {1, 0, 5, "QTH", "QTH des QSO-Partners", 20, 0, 255, 0, 0},          // 12
    {1, 0, 1, "QSLs", "QSL senden", 13, 0, 1, 0, 0},                     // 13
    {1, 0, 1, "QSLr", "QSL empfangen", 12, 0, 1, 0, 0},                  // 14
    {1, 6, 6, "DXCC", "DXCC-Prefix QSO-Partner", 3, 0, 6, 1, 0},         // 15
    {1, 8, 8, "DOK", "DOK / Gebiete 1", 7, 1, 8, 0, 0},                  // 16
    {1, 6, 6, "IOTA", "IOTA-Nummer", 10, 0, 6, 1, 0},                    // 17
    {1, 2, 2, "WAZ", "CQ-Zone QSO-Partner", 4, 0, 2, 1, 0},              // 18
    {1, 2, 2, "ITU", "ITU-Zone QSO-Partner", 21, 0, 2, 1, 0},            // 19
    {1, 2, 2, "Kontinent", "Kontinent QSO-Partner", 5, 0, 2, 1, 0},      // 20
    {1, 2, 2, "US-State", "US-Staat QSO-Partner", 8, 0, 2, 1, 0},        // 21
    {1, 10, 10, "US-County", "US-County QSO-Partner", 9, 0, 27, 1, 0},   // 22
    {1, 6, 6, "WAE", "WAE QSO-Partner", 11, 0, 6, 1, 0},                 // 23
    {1, 6, 6, "SAT", "Satellit", 35, 0, 255, 0, 0},                      // 24
    {1, 7, 7, "QSLvia", "QSL via", 36, 0, 14, 0, 0},                     // 25
    {1, 8, 8, "Nummer", "Nummer des QSO", 59, 1, 8, 0, 0},               // 26
    {1, 0, 10, "Remarks", "Anmerkungen zum QSO", 29, 0, 255, 0, 0},      // 27
    {1, 0, 10, "Lognotiz", "weitere QSO-Notizen", 66, 0, 255, 0, 0},     // 28
    {1, 0, 3, "RST WKD", "RST 2.QSO-Partner (SWL)", 48, 0, 10, 0, 0},    // 29
    {1, 14, 14, "WKD", "Call 2.QSO-Partner (SWL)", 45, 0, 14, 0, 0},     // 30
    {1, 0, 6, "Eig.Loc", "eigene Locator", 42, 0, 6, 0, 0},              // 31
    {1, 0, 10, "Eig.PWR", "Eigene Power (Watt)", 32, 0, 10, 0, 0},       // 32
    {1, 0, 10, "Eig.Ant", "Eigene Antenne", 33, 0, 255, 0, 0},           // 33
    {1, 0, 10, "Eig.TRX", "Eigene Station", 34, 0, 255, 0, 0},           // 34
    {1, 6, 8, "Special", "keine Inhaltsvorgabe", 38, 0, 255, 1, 0},      // 35
    {1, 6, 10, "L 1", "keine Inhaltsvorgabe", 60, 0, 255, 0, 0},         // 36
    {1, 6, 10, "L 2", "keine Inhaltsvorgabe", 61, 0, 255, 0, 0},         // 37
    {1, 6, 10, "L 3", "keine Inhaltsvorgabe", 62, 0, 255, 0, 0},         // 38
    {1, 6, 10, "L 4", "keine Inhaltsvorgabe", 63, 0, 255, 0, 0},         // 39
    {1, 6, 10, "L 5", "keine Inhaltsvorgabe", 64, 0, 255, 0, 0},         // 40
    {1, 6, 10, "L 6", "keine Inhaltsvorgabe", 65, 0, 255, 0, 0},         // 41
    {1, 6, 10, "LDK", "LDK / Gebiete 2", 69, 0, 10, 0, 0},               // 42
    {1, 6, 6, "KM", "Entfernung", 68, 0, 255, 0, 0},                     // 43
    {1, 6, 6, "LCZus", "Feld wird intern genutzt.", 46, 1, 6, 0, 1},     // 44
    {1, 0, 0, "LocPref", "Feld wird intern genutzt.", 49, 1, 6, 0, 1},   // 45
    {1, 1, 1, "Selektiert", "Feld wird intern genutzt", 47, 1, 1, 0, 1}, // 46
    {1, 0, 1, "FESTDXCC", "Feld wird intern genutzt", 22, 1, 1, 0, 1},   // 47
    {0, 0, 0, "res", "reserviert", 0, 1, 0, 0, 1},                       // 48
    {0, 0, 0, "res", "reserviert", 0, 1, 0, 0, 1},                       // 49
    {0, 0, 0, "res", "reserviert", 0, 1, 0, 0, 1},                       // 50
};

struct AdifTag {
  int field;
  // The area captions are variables, which a constant table cannot hold, so nullptr sends the
  // lookup to areaCaption.
  const char *tag; // nullptr: the DOK caption (7) or the LDK caption (69)
  uint8_t width;
};

constexpr AdifTag kAdifTags[] = {
    {1, "QSO_DATE", 8},
    {2, "CALL", 16},
    {3, "DXCC_PFX", 6},
    {4, "CQZ", 3},
    {5, "CONT", 4},
    {6, "GRIDSQUARE", 6},
    {7, nullptr, 8}, // DOK caption
    {8, "STATE", 5},
    {9, "CNTY", 25},
    {10, "IOTA", 6},
    {11, "WAE", 6},
    {12, "QSL_RCVD", 3},
    {13, "QSL_SENT", 3},
    {16, "MODE", 6},
    {18, "FREQ", 12},
    {19, "NAME", 20},
    {20, "QTH", 20},
    {21, "ITUZ", 4},
    {23, "EXCALL", 10},
    {24, "DIG", 6},
    {25, "AGCW", 6},
    {26, "MF", 4},
    {27, "CALLCOMMENT", 120},
    {28, "TIME_ON", 8},
    {29, "COMMENT", 25},
    {30, "RST_SENT", 10},
    {31, "RST_RCVD", 10},
    {32, "TX_PWR", 10},
    {33, "OWN_ANT", 10},
    {34, "OWN_TRX", 10},
    {35, "SAT_NAME", 6},
    {36, "QSL_VIA", 10},
    {37, "TIME_OFF", 8},
    {38, "SPECIAL", 10},
    {41, "FREQ_RX", 12},
    {42, "OWN_GRIDSQUARE", 6},
    {44, "TIME_ON", 8},
    {45, "WKD", 14},
    {48, "RSTWKD", 7},
    {50, "CNTY", 25},
    {57, "CALLNOTIZ", 120},
    {66, "LOGNOTIZ", 120},
    {69, nullptr, 8}, // LDK caption
    {70, "ENDORSED", 12},
    {71, "CONFIRMED", 12},
    {72, "NOTCONFIRMED", 12},
};

// The fixed captions of the kind-9 logbook that replace those of the field table.
struct FixedCaption {
  int field;
  const char *caption; // nullptr: the DOK caption (7) or the LDK caption (69)
  // 0 keeps the width found in the field table.
  uint8_t width;
};

constexpr FixedCaption kFixedCaptions[] = {
    {7, nullptr, 8},
    {23, "ExCall", 10},
    {24, "DIG", 6},
    {25, "AGCW", 6},
    {26, "MF", 4},
    {27, "Call-Bem", 120},
    {46, "LogCheck", 6},
    {51, "M1", 10},
    {52, "M2", 10},
    {53, "M3", 10},
    {54, "M4", 10},
    {55, "M5", 10},
    {56, "M6", 10},
    {57, "CALLNOTE", 50},
    {58, "CN", 0},
    {60, "L1", 10},
    {61, "L2", 10},
    {62, "L3", 10},
    {63, "L4", 10},
    {64, "L5", 10},
    {65, "L6", 10},
    {67, "LN", 0},
    {69, nullptr, 8},
    {70, "Eingereicht", 12},
    {71, "Best\xe4tigt", 12},
    {72, "Gesperrt", 12},
};

// Reads the caption variables at the moment of the call, so a changed caption shows at the next
// lookup. Any field other than lfDok gets the LDK caption, so it may be called only for the rows
// marked with nullptr. The callers copy the text at once and do not keep the pointer.
const char *areaCaption(int field) {
  return field == lfDok ? DokCaption.c_str() : LdkCaption.c_str();
}

// Caption and pad width of a field of the kind-9 logbook.
struct Caption {
  std::string text;
  uint8_t width = 0;
};

// Builds the caption in layers, each replacing what the one before it set: first the field table,
// then the fixed captions, and last the ADIF tags if they are asked for. Field 19 first gets
// "Name" with width 50, has no fixed caption, and with ADIF tags ends as "NAME" with width 20. A
// field that no layer knows gives an empty caption of width 0.
Caption kindNineCaption(int n, const FeldNameOptions &options) {
  Caption caption;
  // Field 17 leaves before the layers, so it reads "Band" with width 0 whatever the options say.
  if (n == 17) {
    caption.text = "Band";
    return caption;
  }
  // Field 28 is treated as field 44 from here on, so both get the caption "UTC", or "TIME_ON" as
  // ADIF tag.
  if (n == 28)
    n = 44;
  for (const TFeldDefRec &entry : FeldDefTable) {
    if (entry.LogFeld == n) {
      caption.text = entry.InternalUse == 1 ? std::string() : entry.ShortName.str();
      // Long text fields allow 255 characters; the pad width stops at 50, while shorter ones such
      // as Call keep their 14.
      caption.width = std::min<uint8_t>(entry.ValueLen, 50);
      break;
    }
  }
  for (const FixedCaption &fixed : kFixedCaptions) {
    if (fixed.field != n)
      continue;
    // Field 46 depends on one option, fields 58 and 67 on another. When the option is off the text
    // is emptied here, which also removes a caption taken from the field table, but the width is
    // still set below.
    const bool optionOff =
        (n == 46 && !options.withLogCheck) || ((n == 58 || n == 67) && !options.withMarkers);
    caption.text =
        optionOff ? std::string() : std::string(fixed.caption ? fixed.caption : areaCaption(n));
    if (fixed.width != 0)
      caption.width = fixed.width;
    break;
  }
  // Fields without a tag, such as 51 to 56, keep the caption found so far.
  if (options.adifTags) {
    for (const AdifTag &tag : kAdifTags) {
      if (tag.field == n) {
        caption.text = tag.tag ? tag.tag : areaCaption(n);
        caption.width = tag.width;
        break;
      }
    }
  }
  return caption;
}

bool isSiblingProgram(std::string_view program) {
  return program == "VOREX98" || program == "VOREX99" || program == "VOREX2000" ||
         program == "ZENTRELLA";
}

// The columns are numbered 1 to 24 in the order of the table below. An unknown program or a number
// outside that range gives an empty caption of width 0, and the test must come before the table is
// indexed.
Caption siblingColumnCaption(int n, std::string_view program) {
  struct Column {
    const char *name;
    uint8_t width;
  };
  static constexpr Column kColumns[24] = {
      {"CALL", 14},    {"Datum", 8},  {"Zeit", 8},    {"Freq1", 12},   {"Mode", 6},  {"RSTs", 10},
      {"RSTr", 10},    {"Name", 20},  {"QSLvia", 10}, {"Remarks", 25}, {"ZEnde", 8}, {"Freq2", 12},
      {"SAT", 6},      {"Pow", 10},   {"Loc", 6},     {"Ant", 10},     {"TRX", 10},  {"DOK", 8},
      {"Special", 10}, {"EigLoc", 6}, {"QTH", 20},    {"QSLr", 3},     {"QSLs", 3},  {"DXCC", 6},
  };
  if (!isSiblingProgram(program) || n < 1 || n > 24)
    return {};
  Caption caption{kColumns[n - 1].name, kColumns[n - 1].width};
  // For these two programs the DOK column is 6 wide instead of the table's 8.
  if (n == 18 && (program == "VOREX98" || program == "VOREX99"))
    caption.width = 6;
  return caption;
}

std::string columnName(const TLogbuchDefRec &logbook, int n) {
  // Columns are numbered from 1 to 52, so 0 and 53 give an empty name instead of an access outside
  // the array.
  if (n < 1 || n > 52)
    return {};
  const TSpaltenDefRec column = logbook.Spalten[n - 1];
  // A dBase header names its columns in the code page it names (a header of the DOS era that
  // names none: the DOS map of the German letters).
  if (logbook.Art == laDBase)
    return text::DbfTextToCp1252(logbook.DbfSprache, column.Name.str());
  return column.Name.str();
}

// " (QSL_CALL)" after the name of a column that shares its name with another column, where the
// field's own name is known and another.
std::string eigenerNameDazu(const TLogbuchDefRec &logbook, int n) {
  // The hook is called only for a column whose name occurs more than once, and only when one is
  // installed; otherwise nothing is added to the name.
  if (!TeiltNamen(logbook, n) || !eigennamenHooks().eigenerName)
    return {};
  const TSpaltenDefRec column = logbook.Spalten[n - 1];
  const std::string eigen = eigennamenHooks().eigenerName(column);
  // The hook answers in upper case, so the column's name is raised too before they are compared. A
  // field "Call" named "CALL" thus gets no addition.
  if (eigen.empty() || eigen == recordstore::UpperStr(column.Name.view()))
    return {};
  return " (" + eigen + ")";
}

uint8_t columnWidth(const TLogbuchDefRec &logbook, int n) {
  if (n < 1 || n > 52)
    return 0;
  const TSpaltenDefRec column = logbook.Spalten[n - 1];
  return column.Breite;
}

std::string inputFormCaption(const TLogbuchDefRec &logbook, int n,
                             const InputFormCaptionFunc &lookup) {
  if (!lookup)
    return {};
  // The lookup expects the form's name blank-padded to 30 characters, because
  // InputFormElementCaption uses it unchanged as a search key.
  return lookup(text::PadStr(logbook.Programm.str(), 30), n);
}

} // namespace

// With n = 0 all rows are copied, with 1 to 50 only that one; a larger n matches no row and
// changes nothing.
void FillFeldDefTable(uint8_t n) {
  for (size_t i = 0; i < kFeldDefCount; ++i) {
    if (n != 0 && n != i + 1)
      continue;
    const FeldDefEntry &source = kFeldDefs[i];
    // Starting from the present entry keeps whatever the record holds besides the values set
    // below.
    TFeldDefRec entry = FeldDefTable[i];
    entry.InUse = source.inUse;
    entry.KeyLen = source.keyLen;
    entry.DisplayWidth = source.displayWidth;
    entry.ShortName = source.shortName;
    entry.LongCaption = source.longCaption;
    entry.LogFeld = source.logFeld;
    entry.Flag1 = source.flag1;
    entry.ValueLen = source.valueLen;
    entry.Flag2 = source.flag2;
    entry.InternalUse = source.internalUse;
    FeldDefTable[i] = entry;
  }
}

// Numbers the table's entries that have a key length, in table order, and returns the number of
// the one for this field; 0 means the field has no key. With the built-in table Call gets 5, Datum
// 6, and Locator 7, because the five rows between Datum and Locator have key length 0 and are not
// counted.
uint8_t FindFeldDefKey(int field, const TFeldDefTable &table) {
  // Counting starts at 4, so the first key found is 5.
  uint8_t key = 4;
  for (const TFeldDefRec &entry : table) {
    if (entry.KeyLen == 0)
      continue;
    ++key;
    if (entry.LogFeld == field)
      return key;
  }
  return 0;
}

std::string GetFeldNameOf(const TLogbuchDefRec &logbook, int n, const FeldNameOptions &options,
                          const InputFormCaptionFunc &inputFormCaptionLookup) {
  // This field has the same name in all kinds of logbook, so it is answered before the kind is
  // looked at, without padding or change of case.
  if (n == lfKopie)
    return "QV_Kopie";
  std::string caption;
  switch (logbook.Art) {
  case laEingabeDatei:
    caption = FormatCaption(inputFormCaption(logbook, n, inputFormCaptionLookup), 0,
                            options.dotPadding, options.properCase);
    break;
  case laZentrellaLogbuch: {
    const Caption found = kindNineCaption(n, options);
    caption = FormatCaption(found.text, found.width, options.dotPadding, options.properCase);
    break;
  }
  case laDatenbank: {
    const Caption found = siblingColumnCaption(n, logbook.Programm.str());
    caption = FormatCaption(found.text, found.width, options.dotPadding, options.properCase);
    break;
  }
  default: {
    // A name shorter than its column goes through FormatCaption with that width. One that fills
    // the column or is longer needs no padding and at most has its case changed.
    const std::string name = columnName(logbook, n);
    if (name.size() < columnWidth(logbook, n))
      caption =
          FormatCaption(name, columnWidth(logbook, n), options.dotPadding, options.properCase);
    else
      caption = options.properCase ? ProperCase(name) : name;
    // Added after the formatting, so the field's own name in brackets is neither padded nor
    // changed in case, and the result may be wider than the column.
    caption += eigenerNameDazu(logbook, n);
    break;
  }
  }
  return caption;
}

// The name as stored, without padding or change of case, so that it can be shown in lists;
// GetZusatzFeldNameOf uses it for logbooks that describe their own columns.
std::string SpaltenAnzeigeName(const TLogbuchDefRec &logbook, int n) {
  return columnName(logbook, n) + eigenerNameDazu(logbook, n);
}

std::string GetZusatzFeldNameOf(const TLogbuchDefRec &logbook, int n,
                                const InputFormCaptionFunc &inputFormCaptionLookup) {
  // In this mode there are no additional field names, whatever the logbook.
  if (HauptWinModus == 1)
    return {};
  switch (logbook.Art) {
  case laEingabeDatei:
    return inputFormCaption(logbook, n, inputFormCaptionLookup);
  case laDatenbank:
  case laZentrellaLogbuch: {
    const std::string program = logbook.Programm.str();
    // This program has seven additional fields with fixed captions. The programs below have four,
    // in another order, and their third caption is the DOK caption as it stands at the time of the
    // call.
    if (program == "VOREX98") {
      static constexpr const char *kCaptions[7] = {"Datum", "Call", "Locator", "DOK",
                                                   "DXCC",  "WAZ",  "Cont"};
      return n >= 1 && n <= 7 ? kCaptions[n - 1] : std::string();
    }
    if (program == "VOREX99" || program == "VOREX2000" || program == "ZENTRELLA" ||
        program == "ZENTRELLA3" || program == "ZENTRELLA4") {
      switch (n) {
      case 1:
        return "Datum";
      case 2:
        return "Call";
      case 3:
        return DokCaption;
      case 4:
        return "DXCC";
      default:
        return {};
      }
    }
    return {};
  }
  default:
    return SpaltenAnzeigeName(logbook, n);
  }
}

// Translates a display position into a field number. The result starts as the position itself, and
// each order selected by viewFlags may replace it; where several selected orders apply, the last
// one in kColumnOrders wins.
int GetSpaltenFeldOf(const TLogbuchDefRec &logbook, int pos, uint16_t viewFlags) {
  // Indexed by position less one, with values that are column numbers of siblingColumnCaption:
  // position 6 shows column 7, "RSTr".
  static constexpr uint8_t kSiblingOrder[24] = {1, 2, 3,  4,  5,  7,  8,  18, 22, 23, 24, 19,
                                                9, 6, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21};
  // The values are kind-9 field numbers: position 3 shows field 44, the start time.
  static constexpr uint8_t kKindNineOrder[24] = {2,  1,  44, 18, 16, 31, 19, 7, 12, 13, 3,  38,
                                                 36, 30, 29, 37, 41, 35, 32, 6, 33, 34, 42, 20};
  const uint8_t *defaults = logbook.Art == laDatenbank          ? kSiblingOrder
                            : logbook.Art == laZentrellaLogbuch ? kKindNineOrder
                                                                : nullptr;
  auto defaultAt = [defaults, pos]() -> int {
    // 0 stands for no default, either because the kind has none or because the position lies
    // outside 1 to 24.
    return defaults != nullptr && pos >= 1 && pos <= 24 ? defaults[pos - 1] : 0;
  };

  // Orders 1 to 4 fall back on the kind's default order; orders 5 to 7 only count when stored.
  auto hasDefault = [](const ColumnOrder &order) {
    return (order.viewBits & (0x0011 | 0x0002 | 0x0004 | 0x0020)) != 0;
  };

  int result = pos;
  for (const ColumnOrder &order : kColumnOrders) {
    if ((viewFlags & order.viewBits) == 0)
      continue;
    // The first position tells whether the order is stored at all: 0 there means it is not. A
    // stored order that has no such position leaves the result as it was and does not fall back on
    // the default.
    if (ReadColumnOrder(logbook, order, 1) != 0) {
      if (HasColumnOrderPosition(order, pos))
        result = ReadColumnOrder(logbook, order, pos);
    } else if (hasDefault(order) && defaultAt() != 0) {
      result = defaultAt();
    }
  }
  return result;
}

namespace {

const TLogbuchDefRec *currentLogbook() {
  return AktLabel != nullptr ? &AktLabel->Logbuch : nullptr;
}

const TLogbuchDefRec &emptyLogbook() {
  static const TLogbuchDefRec empty{};
  return empty;
}

// Copies a file's record buffer into a record of the given type. It refuses when the file is
// closed, has no buffer or has one smaller than the record, so the copy cannot read past the
// buffer; the open test comes first because the size is read through F.
template <typename Record> bool copyBuffer(const DateiEintrag &entry, Record &record) {
  if (!entry.isOpen() || entry.Buf == nullptr || entry.F->BufSize < sizeof(Record))
    return false;
  std::memcpy(&record, entry.Buf, sizeof record);
  return true;
}

} // namespace

// Finds the caption in two steps: the form's record by its name, then the element's record by the
// form's number and the element number. If a file is closed or a search fails the caption is
// empty. Both files' record buffers may hold other records afterwards.
std::string InputFormElementCaption(std::string_view formName30, int element) {
  if (!Dateien.QVINPUT.isOpen() || !Dateien.QVINPUTS.isOpen())
    return {};
  Dateien.QVINPUT.F->SearchRecord(2, std::string(formName30));
  TEingabeRec form{};
  // The error class is shared by the record store, so it is checked right after each search,
  // before another call can change it.
  if (recordstore::IfdErrorClass != 0 || !copyBuffer(Dateien.QVINPUT, form))
    return {};
  // The key is the form number followed by the element number, each converted by LongToKey; the
  // order of the two parts matters.
  Dateien.QVINPUTS.F->SearchRecord(2, recordstore::LongToKey(form.Nummer) +
                                          recordstore::LongToKey(element));
  TEingabeElementRec item{};
  if (recordstore::IfdErrorClass != 0 || !copyBuffer(Dateien.QVINPUTS, item))
    return {};
  return item.Text.str();
}

std::string GetFeldName(uint8_t /*mode*/, int n, bool dotPadding, bool properCase, bool adifTags,
                        bool withLogCheck, bool withMarkers) {
  const TLogbuchDefRec *logbook = currentLogbook();
  const FeldNameOptions options{dotPadding, properCase, adifTags, withLogCheck, withMarkers};
  // Without a current label an empty logbook stands in, so the call still goes through the same
  // rules. The mode argument has no influence on the result.
  return GetFeldNameOf(logbook != nullptr ? *logbook : emptyLogbook(), n, options,
                       InputFormElementCaption);
}

std::string GetZusatzFeldName(uint8_t /*mode*/, int n) {
  const TLogbuchDefRec *logbook = currentLogbook();
  return GetZusatzFeldNameOf(logbook != nullptr ? *logbook : emptyLogbook(), n,
                             InputFormElementCaption);
}

int GetSpaltenFeld(uint8_t /*mode*/, int pos, uint16_t viewFlags) {
  const TLogbuchDefRec *logbook = currentLogbook();
  // Without a current label the position is returned unchanged, as for a logbook without any
  // column order.
  return logbook != nullptr ? GetSpaltenFeldOf(*logbook, pos, viewFlags) : pos;
}

} // namespace quivel::logbook
