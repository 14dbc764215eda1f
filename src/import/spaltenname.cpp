/*
 * Turns the column names that other programs give their logbook fields into one canonical name, a
 * type with format, and a slot of the field map, all driven by the constant table kRows.
 * MatchSpaltenname applies the table to a description in two passes: the columns one by one, then
 * the slots, because who bears a shared name shows only once every name is set. FeldDesNamens asks
 * the same table about a bare name and changes nothing. EigenerName goes the other way, from a
 * renamed column back to the name it came with, by the mark that MatchSpaltenname has KeepOwnName
 * store before it renames.
 */
#include "import/spaltenname.h"

#include "logbook/logbuchdef.h"
#include "recordstore/strings.h"

#include <array>
#include <cstring>

namespace quivel::import {

namespace {

using logbook::TLogbuchDefRec;
using logbook::TSpaltenDefRec;
using sv = std::string_view;

// The names of each row, upper case. Some names are longer than the 11 characters a column
// name can hold ("DATE DD.MM.YY", "UTC HH:MM:SS", "END HH:MM:SS"); they are kept as the rows
// list them and simply never match.
constexpr sv kCall[] = {"CALL", "RUFZEICHEN", "QSL_CALL", "CALLSIGN"};
constexpr sv kDateDmy[] = {"DATE DD.MM.YY"};
constexpr sv kDateMdy[] = {"DATE MM/DD/YY"};
constexpr sv kDateDmyyyy[] = {"DATE DD.MM.YYYY"};
constexpr sv kDateMdyyyy[] = {"DATE MM/DD/YYYY"};
constexpr sv kDatum[] = {"DATUM", "QSLDATUM", "DATE", "QSO_DATE", "QSL_DATUM"};
constexpr sv kZeit[] = {"UTC HH:MM", "AZEIT", "ZEIT", "UTC", "UTCA", "Z_VON", "VON"};
// Hours and minutes in columns of their own are only renamed (TIME_ON_H, TIME_ON_M): their rows
// give neither type nor slot, so half a time is not entered in the field map as the start time.
constexpr sv kStunde[] = {"H", "UTC HH"};
constexpr sv kMinute[] = {"MIN", "UTC MM"};
constexpr sv kZeitSek[] = {"UTC HH:MM:SS"};
// Kept apart from kZeit because its row has typ 0: a column already called TIME_ON gets the slot
// but keeps its type and format, while "UTC" becomes type 't' with "hh:mm". Moving the name into
// kZeit would change that. kTimeOff and kEnde are split in the same way.
constexpr sv kTimeOn[] = {"TIME_ON"};
constexpr sv kDok[] = {"DOK"};
// QRG2 is renamed FREQ_RX but its row has slot 0, while the names in kFreqRx get the same name and
// the slot sFreqRx as well. The two lists are therefore not interchangeable.
constexpr sv kQrg2[] = {"QRG2", "FREQ2"};
constexpr sv kQrg[] = {"QRG (MHZ)", "FREQ", "FREQUENZ", "QRG", "QRG1", "MHZ"};
constexpr sv kQslR[] = {"QSL READ", "QSLAN",    "EQSL",    "QSLR", "QSL_RCVD", "QSLRCVD",
                        "QR",       "RESPONSE", "RESPONS", "REC",  "QSL_R"};
// Shares the slot of kQslR under a canonical name of its own. With both "QSLR" and "QSL_RHO" in a
// table the columns do not end up with one name, so the slot stays with the later of them.
constexpr sv kQslRho[] = {"QSL_RHO"};
constexpr sv kQslS[] = {"QSL WRITE", "QSLAB",    "QSL_W",   "QSLW",     "GQSL",    "QS",   "QW",
                        "QSLS",      "QSL_SENT", "QSLSENT", "QSL_SEND", "QSLSEND", "SEND", "QSL_S"};
constexpr sv kQslSho[] = {"QSL_SHO"};
constexpr sv kMode[] = {"MODE", "ART", "BETR_ART"};
constexpr sv kLocator[] = {"LOCATOR", "LOC", "GRIDSQUARE"};
constexpr sv kSat[] = {"SAT", "SAT_NAME", "SATNAME"};
constexpr sv kIota[] = {"IOTA"};
constexpr sv kRstR[] = {"RSTR",     "ERST", "RSTAN",    "RPT_AN",  "RRX",
                        "ERHALTEN", "ERPT", "RST_RCVD", "RSTRCVD", "RPTE"};
constexpr sv kRstS[] = {"RSTS",    "GRST",     "RSTAB",   "RPT_AB",   "RTX",     "GRPT",
                        "GEGEBEN", "RST_SENT", "RSTSENT", "RST_SEND", "RSTSEND", "RPTG"};
constexpr sv kVia[] = {"QSL VIA", "VIA", "QSL_VIA", "MANAGER", "QSLMGR", "QSLVIA"};
constexpr sv kNotiz[] = {"NOTIZ"};
constexpr sv kSpecial[] = {"SPECIAL", "SPEZIAL", "SPEC", "SPEZ"};
// These become COMMENT without a slot; only a column that is itself called COMMENT (kComment) is
// entered in the field map.
constexpr sv kRemarks[] = {"REMARKS", "BEM", "ANMERKUNG", "BEMERKUNG"};
constexpr sv kEnde[] = {"UTCEND",    "UTC_END", "UTCE",  "END", "EZEIT",
                        "END HH:MM", "ZENDE",   "Z_BIS", "BIS", "ENDZEIT"};
constexpr sv kEndeSek[] = {"END HH:MM:SS"};
constexpr sv kTimeOff[] = {"TIME_OFF"};
constexpr sv kEndStunde[] = {"EH", "END HH"};
constexpr sv kEndMinute[] = {"EMIN", "END MM"};
// OWN_GRIDSQU fills the 11 characters of a column name exactly. Names are compared whole, so a
// longer spelling in this list would not match a column.
constexpr sv kMyLoc[] = {"MYLOC", "OGRIDSQUARE", "OWN_GRIDSQU"};
constexpr sv kMyAnt[] = {"MYANT", "OWN_ANT", "ANT"};
constexpr sv kMyTrx[] = {"MYTRX", "OWN_TRX", "TRX"};
constexpr sv kMyPwr[] = {"MYPWR", "PWR", "POW", "POWER", "TX_PWR", "WATT"};
constexpr sv kCallRem[] = {"CALLREM",  "CALLBEM",     "CALL-BEM",
                           "CALL-REM", "CALLREMARKS", "CALLCOMMENT"};
constexpr sv kCallNotiz[] = {"CALLNOTIZ"};
constexpr sv kLogNotiz[] = {"LOGNOTIZ"};
constexpr sv kState[] = {"USSTATE", "STATE"};
constexpr sv kCounty[] = {"USCOUNTY", "COUNTY"};
constexpr sv kWaz[] = {"WAZ", "CQ"};
constexpr sv kName[] = {"NAME", "OP_NAME"};
constexpr sv kQth[] = {"QTH", "ORT"};
constexpr sv kAgcw[] = {"AGCW"};
constexpr sv kFreqRx[] = {"FREQ_RX", "FREQ 2", "FREQRX", "FREQ RX", "FREQ_2"};
constexpr sv kBandRx[] = {"BAND_RX", "BANDRX", "BAND RX", "BAND 2", "BAND_2", "BAND2"};
constexpr sv kNummer[] = {"NUMMER",     "NUMBER",     "NO",         "QSO_NR",    "QSO_NO",
                          "QSO_NUMMER", "QSO_NUMBER", "QSONUMMER",  "QSONUMBER", "QSO NR",
                          "QSO NO",     "QSO NUMMER", "QSO NUMBER", "NR"};
constexpr sv kComment[] = {"COMMENT"};
constexpr sv kRstWkd[] = {"RST_WKD", "RSTWKD"};
constexpr sv kWkd[] = {"WKD"};
constexpr sv kEigLoc[] = {"EIGLOC"};
constexpr sv kOwnTrx[] = {"OWN TRX", "OWNTRX", "MY_TRX", "MY TRX"};
constexpr sv kOwnAnt[] = {"OWN ANT", "OWNANT", "MY_ANT", "MY ANT"};
constexpr sv kOwnPwr[] = {"TX PWR", "MY_PWR", "MY PWR", "OWN_PWR", "OWN PWR", "OWNPWR"};
constexpr sv kLdk[] = {"LDK", "AREA"};
constexpr sv kDig[] = {"DIG"};
constexpr sv kMf[] = {"MF"};
constexpr sv kExCall[] = {"EXCALL"};

// Slots by the offset of the field map (TLogFeld in the comment).
constexpr uint16_t sCall = 2357;      // 2
// Each number has to be the offset of an entry in logbook::kFieldMap. slotsExist checks that such
// an entry exists, not that it is the intended field, so a mix-up of two valid offsets still
// compiles.
constexpr uint16_t sFreq = 2365;      // 18
constexpr uint16_t sMode = 2361;      // 16
constexpr uint16_t sQslR = 2482;      // 12
constexpr uint16_t sDok = 2490;       // 7
constexpr uint16_t sIota = 2494;      // 10
constexpr uint16_t sLocator = 2498;   // 6
constexpr uint16_t sDatum = 2502;     // 1
constexpr uint16_t sZeit = 2506;      // 28
constexpr uint16_t sCqz = 2562;       // 4
constexpr uint16_t sState = 2564;     // 8
constexpr uint16_t sCounty = 2565;    // 9
constexpr uint16_t sQslS = 2567;      // 13
constexpr uint16_t sName = 2783;      // 19
constexpr uint16_t sQth = 2784;       // 20
constexpr uint16_t sRstS = 2941;      // 30
constexpr uint16_t sRstR = 2942;      // 31
constexpr uint16_t sSat = 2943;       // 35
constexpr uint16_t sVia = 2944;       // 36
constexpr uint16_t sEnde = 2945;      // 37
constexpr uint16_t sFreqRx = 2946;    // 41
constexpr uint16_t sBandRx = 2947;    // 40
constexpr uint16_t sNummer = 2948;    // 59
constexpr uint16_t sComment = 2949;   // 29
constexpr uint16_t sRstWkd = 2950;    // 48
constexpr uint16_t sWkd = 2951;       // 45
constexpr uint16_t sMyLoc = 2952;     // 42
constexpr uint16_t sMyTrx = 2953;     // 34
constexpr uint16_t sMyAnt = 2954;     // 33
constexpr uint16_t sMyPwr = 2955;     // 32
constexpr uint16_t sLdk = 2963;       // 69
constexpr uint16_t sAgcw = 2970;      // 25
constexpr uint16_t sDig = 2971;       // 24
constexpr uint16_t sMf = 2972;        // 26
constexpr uint16_t sExCall = 2973;    // 23
constexpr uint16_t sCallRem = 2974;   // 27
constexpr uint16_t sLogNotiz = 2995;  // 66
constexpr uint16_t sCallNotiz = 2996; // 57

// The order counts twice: rowOf takes the first row that holds a name, and FeldDesNamens takes the
// first row of a slot that has a canonical name. A new row needs the array size raised with it:
// too small a size does not compile, too large a one leaves empty rows at the end.
constexpr std::array<SpaltennameRow, 60> kRows = {{
    {kCall, 0, "", sCall, "CALL"},                      // 1
    {kDateDmy, 'D', "dd.mm.yy", sDatum, "QSO_DATE"},    // 2
    {kDateMdy, 'D', "mm/dd/yy", sDatum, "QSO_DATE"},    // 3
    {kDateDmyyyy, 'D', "ddmmyyyy", sDatum, "QSO_DATE"}, // 4
    {kDateMdyyyy, 'D', "mmddyyyy", sDatum, "QSO_DATE"}, // 5
    {kDatum, 'D', "dd.mm.yy", sDatum, "QSO_DATE"},      // 6
    {kZeit, 't', "hh:mm", sZeit, "TIME_ON"},            // 7
    {kStunde, 0, "", 0, "TIME_ON_H"},                   // 8
    {kMinute, 0, "", 0, "TIME_ON_M"},                   // 9
    {kZeitSek, 'T', "hh:mm:ss", sZeit, "TIME_ON"},      // 10
    {kTimeOn, 0, "", sZeit, ""},                        // 11
    {kDok, 0, "", sDok, ""},                            // 12
    {kQrg2, 0, "", 0, "FREQ_RX"},                       // 13
    {kQrg, 0, "", sFreq, "FREQ"},                       // 14
    {kQslR, 0, "", sQslR, "QSL_RCVD"},                  // 15
    {kQslRho, 0, "", sQslR, "QSL_RHO"},                 // 16
    {kQslS, 0, "", sQslS, "QSL_SENT"},                  // 17
    {kQslSho, 0, "", sQslS, "QSL_SHO"},                 // 18
    {kMode, 0, "", sMode, "MODE"},                      // 19
    {kLocator, 0, "", sLocator, "GRIDSQUARE"},          // 20
    {kSat, 0, "", sSat, "SAT_NAME"},                    // 21
    {kIota, 0, "", sIota, ""},                          // 22
    {kRstR, 0, "", sRstR, "RST_RCVD"},                  // 23
    {kRstS, 0, "", sRstS, "RST_SENT"},                  // 24
    {kVia, 0, "", sVia, "QSL_VIA"},                     // 25
    {kNotiz, 0, "", 0, "LOGNOTE"},                      // 26
    {kSpecial, 0, "", 0, "SPECIAL"},                    // 27
    {kRemarks, 0, "", 0, "COMMENT"},                    // 28
    {kEnde, 't', "hh:mm", sEnde, "TIME_OFF"},           // 29
    {kEndeSek, 'T', "hh:mm:ss", sEnde, "TIME_OFF"},     // 30
    {kTimeOff, 0, "", sEnde, ""},                       // 31
    {kEndStunde, 0, "", 0, "TIME_OFF_H"},               // 32
    {kEndMinute, 0, "", 0, "TIME_OFF_M"},               // 33
    {kMyLoc, 0, "", sMyLoc, "OGRIDSQUARE"},             // 34
    {kMyAnt, 0, "", sMyAnt, "OWN_ANT"},                 // 35
    {kMyTrx, 0, "", sMyTrx, "OWN_TRX"},                 // 36
    {kMyPwr, 0, "", sMyPwr, "TX_PWR"},                  // 37
    {kCallRem, 0, "", sCallRem, "CALLCOMMENT"},         // 38
    {kCallNotiz, 0, "", sCallNotiz, ""},                // 39
    {kLogNotiz, 0, "", sLogNotiz, ""},                  // 40
    {kState, 0, "", sState, "STATE"},                   // 41
    {kCounty, 0, "", sCounty, "CNTY"},                  // 42
    {kWaz, 0, "", sCqz, "CQZ"},                         // 43
    {kName, 0, "", sName, "NAME"},                      // 44
    {kQth, 0, "", sQth, "QTH"},                         // 45
    {kAgcw, 0, "", sAgcw, ""},                          // 46
    {kFreqRx, 0, "", sFreqRx, "FREQ_RX"},               // 47
    {kBandRx, 0, "", sBandRx, "BAND_RX"},               // 48
    {kNummer, 0, "", sNummer, "NUMBER"},                // 49
    {kComment, 0, "", sComment, ""},                    // 50
    {kRstWkd, 0, "", sRstWkd, ""},                      // 51
    {kWkd, 0, "", sWkd, ""},                            // 52
    {kEigLoc, 0, "", sMyLoc, ""},                       // 53
    {kOwnTrx, 0, "", sMyTrx, ""},                       // 54
    {kOwnAnt, 0, "", sMyAnt, ""},                       // 55
    {kOwnPwr, 0, "", sMyPwr, ""},                       // 56
    {kLdk, 0, "", sLdk, ""},                            // 57
    {kDig, 0, "", sDig, ""},                            // 58
    {kMf, 0, "", sMf, ""},                              // 59
    {kExCall, 0, "", sExCall, ""},                      // 60
}};

// Every slot of the table is a slot of the field map.
constexpr bool slotsExist() {
  for (const SpaltennameRow &row : kRows) {
    // Slot 0 stands for "no slot" and has no entry to look for.
    if (row.slot == 0)
      continue;
    bool found = false;
    for (const logbook::FieldMapSlot &s : logbook::kFieldMap)
      found = found || s.offset == row.slot;
    if (!found)
      return false;
  }
  return true;
}
// Checked at compile time because MatchSpaltenname dereferences the result of FieldMapSlotAt
// without testing it.
static_assert(slotsExist());

// Expects a name already in upper case: "Call" finds nothing, "CALL" the first row. An empty name
// finds nothing either, as no row lists one. The pointer leads into kRows and stays valid for the
// whole run.
const SpaltennameRow *rowOf(std::string_view upper) {
  for (const SpaltennameRow &row : kRows)
    for (std::string_view n : row.names)
      if (n == upper)
        return &row;
  return nullptr;
}

} // namespace

// A view of the constant table, not a copy; it may be kept as long as the program runs.
std::span<const SpaltennameRow> SpaltennameTabelle() {
  return kRows;
}

bool MatchSpaltenname(TLogbuchDefRec &def) {
  bool any = false;
  // The row each column matched under its original name, kept for the second pass. Looking the new
  // name up again could give another row: QRG2 matches a row without a slot, but its new name
  // FREQ_RX matches the one with sFreqRx.
  std::array<const SpaltennameRow *, 52> rows{};
  for (int c = 1; c <= 52; ++c) {
    TSpaltenDefRec &column = def.Spalten[c - 1];
    // A copy, because column.Name is overwritten below while the original spelling is still needed
    // for the mark.
    const std::string name = column.Name.str();
    if (name.empty())
      continue;
    const SpaltennameRow *row = rowOf(recordstore::UpperStr(name));
    if (row == nullptr)
      continue;
    any = true;
    rows[static_cast<std::size_t>(c - 1)] = row;
    if (row->typ != 0) {
      char typ = row->typ;
      // Only date rows are affected; 't' and 'T' pass unchanged. A text column "DATUM" gets 'd', a
      // dBase date column of that name stays 'D'.
      if (typ == 'D' && column.Typ != 'D')
        typ = 'd';
      // A format the column has (the operator's choice in the assistant, the ADIF reader's)
      // holds; the row's own is the default for a column without one, which the read fits
      // to the column's values afterwards (FitSpaltenformate).
      if (column.Format.str().empty()) {
        column.Typ = typ;
        column.Format = row->format;
      } else if (column.Typ != 'D') {
        // The column has a format of its own, so it takes the type alone: "DATUM" with
        // "yyyy-mm-dd" becomes 'd' and keeps that format. A 'D' column with a format is left as it
        // is.
        column.Typ = typ;
      }
    }
    if (row->slot != 0)
      logbook::WriteFieldMap(def, *logbook::FieldMapSlotAt(row->slot), c);
    // Compared with the name as written, not in upper case: "Call" is renamed to "CALL" and gets a
    // mark, "CALL" skips both.
    if (!row->canonical.empty() && row->canonical != name) {
      KeepOwnName(column, name);
      column.Name = row->canonical;
    }
  }
  // Where two fields got one name, the one that bears it (its own name, or else the first, the
  // QSL's fields last) keeps the slot its row gives: the other field's later column does not take
  // it over.
  for (int c = 1; c <= 52; ++c) {
    // Columns without a row or slot wrote nothing to the field map in the first pass, so there is
    // nothing to settle for them.
    const SpaltennameRow *row = rows[static_cast<std::size_t>(c - 1)];
    if (row == nullptr || row->slot == 0)
      continue;
    const logbook::FieldMapSlot &slot = *logbook::FieldMapSlotAt(row->slot);
    const int traeger = logbook::NamensTraeger(def, c);
    // Acts only when column c holds the slot and another column bears its name. With "CALL" in
    // column 1 and "QSL_CALL" in column 2, the first pass leaves the slot at 2; for c = 2 the
    // bearer is 1, and the slot goes back to 1.
    if (traeger == c || logbook::ReadFieldMap(def, slot) != c)
      continue;
    // The bearer gets the slot only if its own row gives the same one. A column "CNTY" matches no
    // row, so a "COUNTY" column renamed to CNTY keeps sCounty.
    const SpaltennameRow *seine = rows[static_cast<std::size_t>(traeger - 1)];
    if (seine != nullptr && seine->slot == row->slot)
      logbook::WriteFieldMap(def, slot, traeger);
  }
  return any;
}

std::string FeldDesNamens(std::string_view name, bool *erkannt) {
  // Blanks are trimmed here but not in MatchSpaltenname, so " CALL" is recognised by this function
  // only.
  const std::string upper = recordstore::UpperStr(recordstore::TrimStr(name));
  const SpaltennameRow *row = rowOf(upper);
  if (erkannt != nullptr)
    *erkannt = row != nullptr;
  if (row == nullptr)
    return upper;
  if (!row->canonical.empty())
    return std::string(row->canonical);
  // A row without a canonical name borrows one through its slot: "own trx" finds sMyTrx and
  // returns "OWN_TRX". "DOK" has a slot but no row of it has a canonical name, so the upper-case
  // name itself is returned.
  if (row->slot != 0)
    for (const SpaltennameRow &r : kRows)
      if (r.slot == row->slot && !r.canonical.empty())
        return std::string(r.canonical);
  return upper;
}

std::string EigenerName(const TSpaltenDefRec &column) {
  const std::string name = recordstore::UpperStr(column.Name.view());
  if (logbook::TraegtEigenenNamen(column))
    return name;
  // The mark is a number, not text, so the name is found by marking candidates and comparing. Only
  // rows whose canonical name the column bears are tried: for TIME_ON with the mark of "UTC" the
  // kZeit row gives "UTC". Taking a name out of its row, or changing the row's canonical name, can
  // leave marks already set without a name, and the result is then empty.
  const uint32_t mark = OwnNameMark(column);
  for (const SpaltennameRow &row : kRows)
    if (row.canonical == name)
      for (std::string_view n : row.names)
        if (OwnNameMarkOf(n) == mark)
          return std::string(n);
  return {};
}

} // namespace quivel::import
