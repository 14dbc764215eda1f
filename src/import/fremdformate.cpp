/*
 * Describes five foreign record formats in a shared table and looks them up by program name.
 * InitFremdformate rewrites the entries through fill, and FindFremdformat triggers that itself if
 * it has not happened yet. Code that reads Fremdformate directly needs one of the two to have run
 * before. Record sizes come from FremdSatzGroesse, which compares names on its own and does not
 * touch the table.
 */
#include "import/fremdformate.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace quivel::import {

std::array<TFremdformatRec, kFremdformatAnzahl> Fremdformate;

namespace {

bool initialised = false;

struct Spalte {
  const char *name;
  uint8_t breite;
  const char *format;
};

// The lists may hold at most 52 columns and 13 field numbers, the sizes of the target arrays, and
// it is up to the caller to keep to that. Shorter lists leave the remaining elements zero.
void fill(TFremdformatRec &r, const char *programm, int32_t kopf,
          std::initializer_list<Spalte> spalten, std::initializer_list<int32_t> felder) {
  // Zeroing first removes whatever an earlier run left, so columns past the end of the list hold
  // only zero bytes.
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.Programm = programm;
  r.Kopf = kopf;
  std::size_t i = 0;
  for (const Spalte &s : spalten) {
    logbook::TSpaltenDefRec &c = r.Spalten[i++];
    c.Name = s.name;
    c.Breite = s.breite;
    c.Format = s.format;
  }
  i = 0;
  for (int32_t f : felder)
    r.Felder[i++] = f;
}

} // namespace

void InitFremdformate() {
  // Column numbers in the order of kFremdformatFelder: call, mode, frequency, band, QSL
  // received, DXCC, DOK, IOTA, date, start time, locator, QSL sent, name.
  fill(Fremdformate[0], "QW", 53,
       {{"Nr", 0, ""},
        {"Feld2", 0, ""},
        {"QSO_DATE", 10, ""},
        {"TIME_ON", 0, ""},
        {"TIME_OFF", 0, ""},
        {"CALL", 12, ""},
        {"RST_SENT", 0, ""},
        {"RST_RCVD", 0, ""},
        {"MODE", 0, ""},
        {"FREQ", 0, ""},
        {"QSL", 0, ""},
        {"Feld12", 0, ""},
        {"Feld13", 0, ""}},
       {6, 9, 10, 0, 11, 0, 0, 0, 3, 4, 0, 0, 0});
  // This record has no separate band column: number 9, FREQ, stands in the band place and the
  // frequency place is 0.
  fill(Fremdformate[1], "SWISSLOG (DOS)", 128,
       {{"CALL", 13, ""},
        {"QSO_DATE", 10, "dd.mm.yy"},
        {"TIME_ON", 0, "hh:mm"},
        {"TIME_OFF", 0, "hh:mm"},
        {"TX_PWR", 0, ""},
        {"NAME", 25, ""},
        {"RST_SENT", 7, ""},
        {"RST_RCVD", 7, ""},
        {"FREQ", 0, ""},
        {"MODE", 0, ""},
        {"QSL_SENT", 0, ""},
        {"QSL_RCVD", 0, ""},
        {"GRIDSQUARE", 0, ""},
        {"Feld14", 0, ""},
        {"COMMENT", 38, ""}},
       {1, 10, 0, 9, 12, 0, 0, 0, 2, 3, 13, 11, 0});
  // Date and time share column 1, which is entered as the date, so the start time place stays 0.
  fill(Fremdformate[2], "WINLOG 2", 28,
       {{"Datum,Zeit", 16, ""},
        {"CALL", 12, ""},
        {"MODE", 0, ""},
        {"FREQ", 0, ""},
        {"RST_RCVD", 0, ""},
        {"RST_SENT", 0, ""},
        {"Feld7", 0, ""}},
       {2, 3, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  fill(Fremdformate[3], "DXLOG 6.8", 49,
       {{"QSO_DATE", 10, ""},
        {"TIME_ON", 0, ""},
        {"TIME_OFF", 0, ""},
        {"CALL", 13, ""},
        {"BAND", 0, ""},
        {"MODE", 0, ""},
        {"QSL", 0, ""},
        {"RST_SENT", 0, ""},
        {"RST_RCVD", 0, ""},
        {"DOK", 6, ""},
        {"COMMENT", 15, ""}},
       {4, 6, 0, 5, 7, 0, 10, 0, 1, 2, 0, 0, 0});
  fill(Fremdformate[4], "SWISSLOG2 (DOS)", 128,
       {{"CALL", 13, ""},
        {"NAME", 25, ""},
        {"QSO_DATE", 8, "dd.mm.yy"},
        {"RST_SENT", 7, ""},
        {"RST_RCVD", 7, ""},
        {"TIME_ON", 0, "hh:mm"},
        {"TIME_OFF", 0, "hh:mm"},
        {"FREQ", 5, ""},
        {"MODE", 5, ""},
        {"GRIDSQUARE", 6, ""},
        {"COMMENT", 38, ""},
        {"SPEZIAL", 4, ""},
        {"QSL_SENT", 1, ""},
        {"QSL_RCVD", 1, ""},
        {"TX_PWR", 4, ""}},
       {1, 5, 0, 5, 14, 0, 0, 0, 3, 4, 10, 13, 2});
  initialised = true;
}

// "WINLOG 2" sits at index 2 and yields 3; adding 1 keeps 0 free for no match.
int FindFremdformat(std::string_view programm) {
  if (!initialised)
    InitFremdformate();
  for (std::size_t i = 0; i < Fremdformate.size(); ++i) {
    const std::string name = Fremdformate[i].Programm;
    if (name == programm)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

int FremdSatzGroesse(std::string_view programm) {
  if (programm == "QW")
    return 58;
  if (programm == "SWISSLOG (DOS)")
    return 128;
  if (programm == "WINLOG 2")
    return 28;
  if (programm == "DXLOG 6.8")
    return 49;
  return 0;
}

} // namespace quivel::import
