#include "logbook/activelogbook.h"

#include "controls/messagewindows.h"
#include "controls/registry.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/eigennamen.h"
#include "logbook/fields.h"
#include "logbook/keys.h"
#include "logbook/logbuchdef.h"
#include "logbook/logbuchumbau.h"
#include "logbook/rowfields.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

constexpr std::size_t kRowData = kRowDataOffset;

bool bit(uint32_t flags, int n) {
  return (flags >> n) & 1u;
}

// The catalogue entry that holds the set's QSOs.
DateiEintrag *entryOf(const TLogbuchDefRec &def, uint16_t set) {
  const bool logbuch = set == lsLogbuch;
  switch (LayoutOf(def)) {
  case LogbuchLayout::Vorex98:
    return logbuch ? &Dateien.KEVAQSO8 : &Dateien.KEVAQSO8Auswahl;
  case LogbuchLayout::Vorex99:
    return logbuch ? &Dateien.KEVAQSO9 : &Dateien.KEVAQSO9Auswahl;
  case LogbuchLayout::Kqso2000:
    return logbuch ? &Dateien.KQSO2000 : &Dateien.KQSO2000Auswahl;
  case LogbuchLayout::Zeilen:
    break;
  }
  return logbuch ? &Dateien.KEVALB : &Dateien.KEVAQSO;
}

bool isRowKindWithLength(uint8_t kind) {
  return kind == laAdif || kind == laZentrellaLogbuch;
}

// The bytes of a row record's data that a copy carries, by the logbook's kind.
std::size_t rowDataLength(const TLogbuchDefRec &def, const uint8_t *row) {
  std::size_t length = 0;
  switch (def.Art) {
  case laDBase:
  case laBinaer:
    length = static_cast<uint16_t>(def.SatzGroesse);
    break;
  case laTextGetrennt:
  case laTextFest:
    length = std::size_t{row[kRowData]} + 1;
    break;
  case laEingabeDatei: {
    const uint8_t *end =
        static_cast<const uint8_t *>(std::memchr(row + kRowData, 0, LogbuchRecSize - kRowData));
    length = end != nullptr ? static_cast<std::size_t>(end - (row + kRowData)) + 1
                            : LogbuchRecSize - kRowData;
    break;
  }
  case laAdif:
  case laZentrellaLogbuch: {
    int32_t stored;
    std::memcpy(&stored, row + 8, 4);
    length = stored > 0 ? static_cast<std::size_t>(stored) : 0;
    break;
  }
  default:
    break;
  }
  return std::min(length, LogbuchRecSize - kRowData);
}

// The column whose name equals the text exactly: where two fields got that name, the one that
// bears it (NamensSpalte; the last of several that keep their own names, as ever); 0 when none.
int lastColumnNamed(const TLogbuchDefRec &def, std::string_view name) {
  return NamensSpalte(
      def, [name](std::string_view n) { return n == name; }, true);
}

uint8_t keyOfVorex98(uint32_t f) {
  static constexpr std::pair<int, uint8_t> order[] = {
      {0, 1}, {1, 1}, {2, 2}, {7, 3}, {3, 4}, {4, 5}, {9, 6}, {10, 7}, {5, 10}, {6, 11}, {8, 12}};
  for (const auto &[b, key] : order)
    if (bit(f, b))
      return key;
  return 0;
}

uint8_t keyOfVorex99(uint32_t f, bool kqso2000) {
  static constexpr std::pair<int, uint8_t> order[] = {
      {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 11}};
  for (const auto &[b, key] : order)
    if (bit(f, b))
      return key;
  if (kqso2000) {
    if (bit(f, 11))
      return 16;
    if (bit(f, 12))
      return 12;
    if (bit(f, 13))
      return 13;
  }
  return 0;
}

uint8_t keyOfZentrellaLogbuch(uint32_t f) {
  if (bit(f, 0))
    return 1;
  static constexpr std::pair<int, int> fields[] = {
      {1, 1},   {2, 2},   {3, 7},   {4, 3},   {5, 11},  {6, 8},   {7, 6},
      {8, 9},   {9, 4},   {10, 5},  {11, 10}, {15, 69}, {14, 38}, {16, 21},
      {17, 60}, {18, 61}, {19, 62}, {20, 63}, {21, 64}, {22, 65}};
  for (const auto &[b, field] : fields)
    if (bit(f, b))
      return FindFeldDefKey(field, FeldDefTable);
  if (bit(f, 12))
    return 2;
  if (bit(f, 13))
    return 3;
  return 0;
}

// The ADIF column that a sort order of the row files needs; nullptr when none.
const char *adifColumnOf(uint32_t f) {
  static constexpr const char *names[] = {nullptr, "QSO_DATE",   "CALL", "DOK", "DXCC", "WAE",
                                          "STATE", "GRIDSQUARE", "CNTY", "CQZ", "CONT", "IOTA"};
  for (int b = 1; b <= 11; ++b)
    if (bit(f, b))
      return names[b];
  return nullptr;
}

uint8_t keyOfRowFile(uint32_t f, uint16_t set) {
  if (bit(f, 0))
    return 1;
  TLogbuchDefRec *def = AktLabel != nullptr ? &AktLabel->Logbuch : nullptr;
  const char *name = adifColumnOf(f);
  if (def == nullptr || name == nullptr)
    return 0;
  const int column = lastColumnNamed(*def, name);
  if (column == 0)
    return 0;
  const bool logbuch = bit(set, 0);
  uint8_t *list = logbuch ? def->SchluesselLogbuch : def->SchluesselAuswahl;
  int p = 1;
  for (; p <= 52 && list[p - 1] != 0; ++p)
    if (list[p - 1] == column)
      return static_cast<uint8_t>(p + 1);
  if (p > 52)
    return 0; // no room for another key column

  // A new key column: the file is opened again so that its key definitions match the list.
  const uint16_t fileSet = logbuch ? lsLogbuch : lsAuswahl;
  CloseLogbuch(2, fileSet);
  list[p - 1] = static_cast<uint8_t>(column);
  if (logbuch)
    def->LogbuchSchluesselAnzahl = std::max<int32_t>(def->LogbuchSchluesselAnzahl + 1, p + 1);
  else
    def->AuswahlSchluesselAnzahl = std::max<int32_t>(def->AuswahlSchluesselAnzahl + 1, p + 1);
  StoreAktLabel();
  OpenLogbuch(2, fileSet);
  // A file that another user kept open still has its old keys: the new key is not there.
  rs::TIFDFile *f2 = GetLogbuchFile(2, fileSet);
  if (f2 == nullptr || f2->NumKeys < p + 1)
    return 0;
  return static_cast<uint8_t>(p + 1);
}

} // namespace

LogbuchLayout LayoutOf(const TLogbuchDefRec &def) {
  const std::string_view program = def.Programm.view();
  if (program == "VOREX98")
    return LogbuchLayout::Vorex98;
  if (program == "VOREX99")
    return LogbuchLayout::Vorex99;
  if (program == "VOREX2000" || program == "ZENTRELLA")
    return LogbuchLayout::Kqso2000;
  return LogbuchLayout::Zeilen;
}

std::size_t SiblingRecordSize(LogbuchLayout layout) {
  switch (layout) {
  case LogbuchLayout::Vorex98:
    return 721;
  case LogbuchLayout::Vorex99:
  case LogbuchLayout::Kqso2000:
    return 293;
  case LogbuchLayout::Zeilen:
    break;
  }
  return 0;
}

const TLogbuchDefRec *AktLogbuch() {
  return AktLabel != nullptr ? &AktLabel->Logbuch : nullptr;
}

namespace {

// The source is kept in the settings, so that a later run knows whose QSOs the two files hold.
// Hex digits: the file name is stored byte for byte, whatever its code page.
constexpr const char *kZeilenHerkunftValue = "ZeilenHerkunft";

// A settings value of bytes as hex digits; empty when it is missing or not hex.
std::string liesHexWert(const char *name) {
  std::string hex;
  if (!controls::ReadRegString(QuivelRegKey, name, hex))
    return {};
  const auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = nibble(hex[i]);
    const int lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0)
      return {};
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return bytes;
}

void schreibeHexWert(const char *name, const std::string &bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  controls::WriteRegString(QuivelRegKey, name, hex);
}

} // namespace

std::string ZeilenHerkunft() {
  return liesHexWert(kZeilenHerkunftValue);
}

void SetZeilenHerkunft(const std::string &herkunft) {
  schreibeHexWert(kZeilenHerkunftValue, herkunft);
}

void SetZeilenHerkunftUnbekannt() {
  // Every description's source holds a colon (LogbuchHerkunft): this one names none.
  SetZeilenHerkunft("?");
}

namespace {

// The kind and the file name: the whole source of every kind but a dBase table, and a dBase
// table's source as the previous version named it.
std::string artUndDatei(const TLogbuchDefRec &def) {
  return std::to_string(def.Art) + ":" + recordstore::TrimStr(def.Datei.view());
}

// True unless a row of the set is known to be laid out otherwise than the dBase description lays
// its rows out: every row of a dBase table is stored with as many bytes as the description's
// record size, so a first row of another length was written by another layout. A set that holds
// nothing, or that is open already (the server mode's print list, whose place is not moved), is
// taken as fitting.
bool zeilenPassen(const TLogbuchDefRec &def, uint16_t set) {
  if (GetLogbuchFile(2, set) != nullptr || !OpenLogbuch(2, set))
    return true;
  rs::TIFDFile *f = GetLogbuchFile(2, set);
  bool passt = true;
  if (f != nullptr) {
    f->FirstRecord(1);
    const std::size_t satz =
        LogbuchRecFixedSize + std::min<std::size_t>(static_cast<uint16_t>(def.SatzGroesse),
                                                    LogbuchRecSize - LogbuchRecFixedSize);
    passt = rs::IfdErrorClass != 0 || f->BufferLength() == satz;
  }
  rs::IfdErrorClass = 0;
  CloseLogbuch(2, set);
  return passt;
}

// The mark of a column's field's own name; 0 where it keeps none or a guessed one.
uint32_t eigeneMarke(const TSpaltenDefRec &s) {
  static const uint32_t geraten = OwnNameMarkOf("?");
  const uint32_t m = OwnNameMark(s);
  return m != geraten ? m : 0;
}

// A column's name as it names a field: without the blanks around it (a text's line of names
// written with blanks after its separators names the same fields), in upper case.
std::string feldname(const TSpaltenDefRec &s) {
  return rs::UpperStr(rs::TrimStr(s.Name.view()));
}

// The field a column reads, by the mark of its own name: the one it keeps, else its name's.
uint32_t feldVon(const TSpaltenDefRec &s) {
  return eigeneMarke(s) != 0 ? eigeneMarke(s) : OwnNameMarkOf(feldname(s));
}

// Whether two columns of one table's descriptions read the same field: by the marks of their
// fields' own names where both keep one; otherwise by the field of a column's mark or name (a
// column that keeps no mark may have been named by recognition before columns kept one, so also
// by its name).
bool dasselbeFeld(const TSpaltenDefRec &a, const TSpaltenDefRec &b) {
  if (eigeneMarke(a) != 0 && eigeneMarke(b) != 0)
    return eigeneMarke(a) == eigeneMarke(b);
  return feldVon(a) == feldVon(b) || feldname(a) == feldname(b);
}

// True where another label's description lays the rows of the same dBase table out in as many
// bytes as `def` does, but otherwise: rows the previous version named by the table alone may then
// be that label's, and their length cannot tell. The label file's current record and AktLabel
// (unsaved changes included) are as they were afterwards.
bool andereGleichLangeFolge(const TLogbuchDefRec &def) {
  DateiEintrag &e = Dateien.QVLABELS;
  rs::TIFDFile *f = e.F;
  if (!e.isOpen() || AktLabel == nullptr || f->BufSize < sizeof(TLabelRec))
    return false;
  // Taken before the buffer, which `def` may be, reads other labels.
  const std::string tabelle = artUndDatei(def);
  const std::string eigene = LogbuchHerkunft(def);
  const int16_t satz = def.SatzGroesse;
  const int32_t fehler = rs::IfdErrorClass;
  rs::TIFDPosRec pos;
  f->GetPosition(1, pos);
  const auto gemerkt = std::make_unique<TLabelRec>();
  std::memcpy(static_cast<void *>(gemerkt.get()), AktLabel, sizeof(TLabelRec));
  bool gefunden = false;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0 && !gefunden; f->NextRecord(1)) {
    const TLogbuchDefRec &d = AktLabel->Logbuch;
    gefunden = AktLabel->Folge == 0 && d.Art == laDBase && artUndDatei(d) == tabelle &&
               d.SatzGroesse == satz && LogbuchHerkunft(d) != eigene;
  }
  f->GotoPosition(pos, 0);
  std::memcpy(static_cast<void *>(AktLabel), gemerkt.get(), sizeof(TLabelRec));
  rs::IfdErrorClass = fehler;
  return gefunden;
}

// Whether each of a dBase description's columns reads the field the rows' column of its number
// holds, as SetZeilenQuelle kept the rows' columns: two labels on one table may lay their rows out
// in the same widths with fields in other places (two fields of one width swapped), and neither
// prints the other's rows with its own columns. True where the rows' columns were not kept.
bool felderWieDieZeilen(const TLogbuchDefRec &def) {
  if (def.Art != laDBase)
    return true;
  const std::optional<TLogbuchDefRec> zeilen = ZeilenBeschreibung(def);
  if (!zeilen)
    return true;
  for (std::size_t c = 0; c < 52 && def.Spalten[c].Breite != 0; ++c)
    if (!dasselbeFeld(def.Spalten[c], zeilen->Spalten[c]))
      return false;
  return true;
}

// A delimited text's source with the names of its columns as they name fields: without the
// blanks around them and in upper case; any other source as it is.
std::string namensgleicheHerkunft(const std::string &herkunft, const TLogbuchDefRec &def) {
  const std::size_t nul = herkunft.find('\0');
  if (def.Art != laTextGetrennt || nul == std::string::npos)
    return herkunft;
  std::string gleich = herkunft.substr(0, nul + 1);
  for (std::size_t p = nul + 1; p < herkunft.size();) {
    const std::size_t ende = herkunft.find('\x01', p);
    if (ende == std::string::npos)
      return herkunft;
    gleich.append(rs::UpperStr(rs::TrimStr(std::string_view(herkunft).substr(p, ende - p))))
        .push_back('\x01');
    p = ende + 1;
  }
  return gleich;
}

// True when the files' source `herkunft` is the description's logbook in its layout (a delimited
// text's also where it names the same columns, blanks and case aside: ZeilenWieGelegt). A dBase
// table's source named by the previous version (without its layout) counts as the description's
// where its rows have the description's record size and no other label on the table lays its
// rows out in as many bytes otherwise: the previous version named the table alone also after
// another label on it read it in another layout, and those rows are never printed under this
// label's columns.
bool eigeneHerkunft(const std::string &herkunft, const TLogbuchDefRec &def) {
  return (herkunft == LogbuchHerkunft(def) && felderWieDieZeilen(def)) ||
         (def.Art == laTextGetrennt && namensgleicheHerkunft(herkunft, def) ==
                                           namensgleicheHerkunft(LogbuchHerkunft(def), def)) ||
         (def.Art == laDBase && herkunft == artUndDatei(def) && zeilenPassen(def, lsLogbuch) &&
          zeilenPassen(def, lsAuswahl) && !andereGleichLangeFolge(def)) ||
         (NachSpaltennamen(def) && herkunft == artUndDatei(def));
}

} // namespace

bool ZeilenWieGelegt(const TLogbuchDefRec &def) {
  const std::string herkunft = ZeilenHerkunft();
  return herkunft == LogbuchHerkunft(def) ||
         (def.Art == laTextGetrennt &&
          namensgleicheHerkunft(herkunft, def) == namensgleicheHerkunft(LogbuchHerkunft(def), def));
}

bool NachSpaltennamen(const TLogbuchDefRec &def) {
  return def.Art == laTextGetrennt || def.Art == laAdif;
}

std::string LogbuchHerkunft(const TLogbuchDefRec &def) {
  std::string h = artUndDatei(def);
  if (NachSpaltennamen(def)) {
    // A delimited text's rows hold its fields in the order of the file as it was read, an ADIF
    // file's in the order of the columns its description gave the tags: two labels on one file
    // that was written anew between their reads (a header rewritten, tags in another order) lay
    // its rows out by other names, and neither reads the other's rows by its own numbers. The
    // widths are no part of it, as the rows hold each value whole. Behind a NUL, which no file
    // name holds; the names end with a byte no name holds.
    h += '\0';
    std::size_t n = 52;
    while (n > 0 && def.Spalten[n - 1].Name.view().empty())
      --n;
    for (std::size_t c = 0; c < n; ++c)
      h.append(def.Spalten[c].Name.view()).push_back('\x01');
    return h;
  }
  if (def.Art != laDBase)
    return h;
  // The rows of a dBase table are stored in its description's layout (the columns' widths, the
  // format a date column is read by): two labels on one table whose descriptions lay its rows out
  // differently (one read it again after it was written in another layout) are two sources, and
  // neither reads the other's rows with its own columns. Behind a NUL, which no file name holds.
  h += '\0';
  for (const TSpaltenDefRec &s : def.Spalten) {
    h += static_cast<char>(s.Breite);
    if (s.Typ == 'd')
      h.append(s.Format.view()).push_back('\x01');
  }
  return h;
}

namespace {

// The columns the rows of a dBase table were laid out by, beside ZeilenHerkunft: the code page,
// the record size and the column table, byte for byte.
constexpr const char *kZeilenSpaltenValue = "ZeilenSpalten";
constexpr std::size_t kZeilenSpaltenLaenge = 1 + 2 + sizeof(TLogbuchDefRec::Spalten);

} // namespace

void SetZeilenQuelle(const TLogbuchDefRec &def) {
  SetZeilenHerkunft(LogbuchHerkunft(def));
  std::string bytes;
  if (def.Art == laDBase || NachSpaltennamen(def)) {
    bytes.resize(kZeilenSpaltenLaenge);
    bytes[0] = static_cast<char>(def.DbfSprache);
    std::memcpy(bytes.data() + 1, &def.SatzGroesse, 2);
    std::memcpy(bytes.data() + 3, def.Spalten, sizeof def.Spalten);
  }
  schreibeHexWert(kZeilenSpaltenValue, bytes);
}

std::optional<TLogbuchDefRec> ZeilenBeschreibung(const TLogbuchDefRec &wie) {
  if (wie.Art != laDBase && !NachSpaltennamen(wie))
    return std::nullopt;
  const std::string bytes = liesHexWert(kZeilenSpaltenValue);
  if (bytes.size() != kZeilenSpaltenLaenge)
    return std::nullopt;
  TLogbuchDefRec zeilen = wie;
  zeilen.DbfSprache = static_cast<uint8_t>(bytes[0]);
  std::memcpy(&zeilen.SatzGroesse, bytes.data() + 1, 2);
  std::memcpy(static_cast<void *>(zeilen.Spalten), bytes.data() + 3, sizeof zeilen.Spalten);
  // Kept for the rows as they are now only while the source names them in this layout.
  if (LogbuchHerkunft(zeilen) != ZeilenHerkunft())
    return std::nullopt;
  return zeilen;
}

bool ZeilenWieBeschrieben(const TLogbuchDefRec &def) {
  return def.Art == laDBase && ZeilenHerkunft() == LogbuchHerkunft(def) &&
         ZeilenBeschreibung(def).has_value() && felderWieDieZeilen(def);
}

SpaltenNachNamen OrdneSpaltenNachNamen(const TLogbuchDefRec &vorher, const TLogbuchDefRec &jetzt) {
  SpaltenNachNamen z;
  std::array<bool, 52> vergeben{};
  for (std::size_t c = 0; c < 52; ++c) {
    const TSpaltenDefRec &alt = vorher.Spalten[c];
    if (alt.Name.view().empty())
      continue;
    // The column of its field; where recognition gave two columns one name, the one of its field's
    // own name, else the one of its very name.
    std::vector<std::size_t> kandidaten;
    for (std::size_t n = 0; n < 52; ++n)
      if (!vergeben[n] && !jetzt.Spalten[n].Name.view().empty() &&
          dasselbeFeld(alt, jetzt.Spalten[n]))
        kandidaten.push_back(n);
    const auto engerWo = [&kandidaten](const auto &anders) {
      std::vector<std::size_t> enger = kandidaten;
      std::erase_if(enger, anders);
      if (!enger.empty())
        kandidaten = std::move(enger);
    };
    if (kandidaten.size() > 1)
      engerWo([&](std::size_t n) { return feldVon(jetzt.Spalten[n]) != feldVon(alt); });
    if (kandidaten.size() > 1)
      engerWo([&](std::size_t n) { return jetzt.Spalten[n].Name.view() != alt.Name.view(); });
    if (kandidaten.empty()) {
      z.fehlend.push_back(static_cast<int>(c + 1));
      continue;
    }
    vergeben[kandidaten.front()] = true;
    z.nummer[c + 1] = static_cast<uint8_t>(kandidaten.front() + 1);
    z.umnummeriert = z.umnummeriert || kandidaten.front() != c;
  }
  return z;
}

int NeueSpaltennummer(const std::array<uint8_t, 53> &nummer, int c) {
  return c >= 1 && c <= 52 && nummer[static_cast<std::size_t>(c)] != 0
             ? int{nummer[static_cast<std::size_t>(c)]}
             : c;
}

void NummeriereSpaltenverweiseUm(TLogbuchDefRec &def, const std::array<uint8_t, 53> &nummer) {
  const auto neu = [&nummer](int v) { return NeueSpaltennummer(nummer, v); };
  for (const FieldMapSlot &slot : kFieldMap)
    WriteFieldMap(def, slot, neu(ReadFieldMap(def, slot)));
  for (uint8_t *liste : {def.SchluesselLogbuch, def.SchluesselAuswahl})
    for (std::size_t k = 0; k < 52 && liste[k] != 0; ++k)
      liste[k] = static_cast<uint8_t>(neu(liste[k]));
  for (const ColumnOrder &order : kColumnOrders)
    for (int pos = 1; pos <= ColumnOrderLength(order); ++pos)
      if (const uint8_t f = ReadColumnOrder(def, order, pos); f != 0)
        WriteColumnOrder(def, order, pos, static_cast<uint8_t>(neu(f)));
  // A list's column widths are kept by column: each moves with its column, a column that gets
  // none keeps the list's default.
  // The widths lie at odd offsets of the record: they are moved as bytes.
  for (int16_t *breiten : {def.BreitenLinks, def.BreitenRechts}) {
    std::array<int16_t, 52> alt{};
    std::array<int16_t, 52> jetzt{};
    std::memcpy(alt.data(), breiten, sizeof alt);
    for (int c = 1; c <= 52; ++c)
      if (alt[static_cast<std::size_t>(c - 1)] != 0)
        jetzt[static_cast<std::size_t>(neu(c) - 1)] = alt[static_cast<std::size_t>(c - 1)];
    std::memcpy(breiten, jetzt.data(), sizeof jetzt);
  }
  // The search offers the columns in their order: its item is the column's number - 1.
  if (def.SuchFeld < 52)
    def.SuchFeld = static_cast<uint8_t>(neu(def.SuchFeld + 1) - 1);
}

std::optional<ZeilenAngleich> ZeilenAngleichen() {
  const TLogbuchDefRec *def = AktLabel != nullptr ? &AktLabel->Logbuch : nullptr;
  if (def == nullptr || (def->Art != laDBase && !NachSpaltennamen(*def)) ||
      !TeiltDruckliste(*def) || rs::TrimStr(def->Datei.view()).empty())
    return std::nullopt;
  const std::optional<TLogbuchDefRec> zeilen = ZeilenBeschreibung(*def);
  const bool namen = NachSpaltennamen(*def);
  // A text or ADIF file's rows hold each value whole: a label on them whose columns are as wide
  // as the rows' prints them as they are; one narrower (another label read the file after it
  // grew) is widened to them, its masks following, as if it had read the file itself.
  const auto schmaler = [&] {
    for (std::size_t c = 0; zeilen && c < 52; ++c)
      if (def->Spalten[c].Breite < zeilen->Spalten[c].Breite)
        return true;
    return false;
  };
  if (ZeilenWieGelegt(*def) && felderWieDieZeilen(*def) && (!namen || !schmaler()))
    return std::nullopt;
  if (!zeilen)
    return std::nullopt;
  // Each of the label's columns is the rows' column of its field (dasselbeFeld), read the same
  // way, no narrower. Rows laid out by a description of the label's columns in their order (names
  // and marks) keep every number. Otherwise, where several of the rows' columns may be its field
  // (recognition names "QSL_CALL" "CALL" too), the one of its field's mark or name, and where that
  // does not tell them apart, none: the table is then read anew for the label.
  // A text's or ADIF file's rows hold the values as the file gives them: each column reads them
  // its own way, in the wider of the two widths, found by its name alone.
  const auto passt = [&](std::size_t c, std::size_t z) {
    const TSpaltenDefRec &eigen = def->Spalten[c];
    const TSpaltenDefRec &zeile = zeilen->Spalten[z];
    if (namen)
      return !zeile.Name.view().empty() && dasselbeFeld(eigen, zeile);
    return zeile.Breite != 0 && zeile.Breite >= eigen.Breite && zeile.Typ == eigen.Typ &&
           zeile.Format.view() == eigen.Format.view() && dasselbeFeld(eigen, zeile);
  };
  std::size_t n = 0;
  if (namen) {
    n = 52;
    while (n > 0 && def->Spalten[n - 1].Name.view().empty())
      --n;
  } else {
    while (n < 52 && def->Spalten[n].Breite != 0)
      ++n;
  }
  if (n == 0)
    return std::nullopt;
  bool inIhrerFolge = true;
  for (std::size_t c = 0; c < n; ++c)
    inIhrerFolge = inIhrerFolge && zeilen->Spalten[c].Name.view() == def->Spalten[c].Name.view() &&
                   OwnNameMark(zeilen->Spalten[c]) == OwnNameMark(def->Spalten[c]);
  auto a = std::make_optional<ZeilenAngleich>();
  std::array<bool, 52> vergeben{};
  for (std::size_t c = 0; c < n; ++c) {
    // A text column the user left without a name reads nothing: it takes no place.
    if (namen && def->Spalten[c].Name.view().empty())
      continue;
    std::vector<std::size_t> kandidaten;
    for (std::size_t z = inIhrerFolge ? c : 0; z < (inIhrerFolge ? c + 1 : 52); ++z)
      if (!vergeben[z] && passt(c, z))
        kandidaten.push_back(z);
    if (kandidaten.size() > 1)
      std::erase_if(kandidaten, [&](std::size_t z) {
        return feldVon(zeilen->Spalten[z]) != feldVon(def->Spalten[c]);
      });
    if (kandidaten.size() != 1)
      return std::nullopt;
    vergeben[kandidaten.front()] = true;
    a->nummer[c + 1] = static_cast<uint8_t>(kandidaten.front() + 1);
    a->umnummeriert = a->umnummeriert || kandidaten.front() != c;
  }
  a->vorher = *def;
  a->neu = *def;
  TLogbuchDefRec &neu = a->neu;
  // The rows' columns, each of the label's own on its place with what the label keeps of it.
  for (std::size_t z = 0; z < 52; ++z)
    neu.Spalten[z] = zeilen->Spalten[z];
  for (std::size_t c = 0; c < n; ++c) {
    if (a->nummer[c + 1] == 0)
      continue;
    TSpaltenDefRec &s = neu.Spalten[a->nummer[c + 1] - 1];
    const TSpaltenDefRec &zeile = zeilen->Spalten[a->nummer[c + 1] - 1];
    s = def->Spalten[c];
    if (namen) {
      // The rows' name stays the column's (the source names the rows by it), its width the wider.
      s.Name = zeile.Name;
      std::memcpy(s.OwnNameMark, zeile.OwnNameMark, sizeof s.OwnNameMark);
      s.Breite = std::max(s.Breite, zeile.Breite);
      continue;
    }
    s.Breite = zeile.Breite;
    s.Dezimalen = zeile.Dezimalen;
  }
  if (!namen) {
    neu.SatzGroesse = zeilen->SatzGroesse;
    neu.DbfSprache = zeilen->DbfSprache;
  }
  if (a->umnummeriert)
    NummeriereSpaltenverweiseUm(neu, a->nummer);
  if (LogbuchHerkunft(neu) != ZeilenHerkunft())
    return std::nullopt;
  return a;
}

bool LiestInZeilen(const TLogbuchDefRec &def) {
  return def.Art == laDBase || def.Art == laTextGetrennt || def.Art == laTextFest ||
         def.Art == laBinaer || def.Art == laAdif;
}

namespace {

std::string qsoAnzahl(int32_t qsos) {
  return std::to_string(qsos) + (qsos == 1 ? " QSO" : " QSOs");
}

} // namespace

std::string DatenauswahlGeleert(const std::string &label, int32_t qsos) {
  return "Die Datenauswahl (" + qsoAnzahl(qsos) +
         ") geh\xF6rt zu einem anderen Logbuch als dem des Labels \"" + label +
         "\" und wurde geleert.";
}

namespace {

// The file a message names: a dBase table by its kind, a text or ADIF file as a logbook file.
std::string dateiWort(uint8_t art) {
  return art == laDBase ? "dBase-Datei" : "Logbuchdatei";
}

} // namespace

std::string DatenauswahlAndereSpalten(const std::string &label, int32_t qsos, uint8_t art) {
  return "Die " + dateiWort(art) + " des Labels \"" + label +
         "\" wurde in anderen Spalten geschrieben und von einem anderen Label in diesen neu "
         "eingelesen. Die Datenauswahl in dessen Spalten (" +
         qsoAnzahl(qsos) +
         ") wurde geleert, und das Logbuch wird f\xFCr dieses Label neu eingelesen; w\xE4hlen Sie "
         "die QSOs danach neu aus.";
}

std::string DatenauswahlNichtZuzuordnen(const std::string &label, int32_t qsos, uint8_t art) {
  return "Die Datenauswahl (" + qsoAnzahl(qsos) +
         ") wurde in den Spalten eines anderen Labels auf dieser " + dateiWort(art) +
         " gew\xE4hlt, die sich den Spalten des Labels \"" + label +
         "\" nicht zuordnen lassen, und wurde geleert; w\xE4hlen Sie die QSOs neu aus.";
}

bool TeiltDruckliste(const TLogbuchDefRec &def) {
  return LayoutOf(def) == LogbuchLayout::Zeilen &&
         (LiestInZeilen(def) || def.Art == laEingabeDatei || def.Art == laZentrellaLogbuch);
}

namespace {

// What UebernimmZeilen finds, and with leeren does: the files are emptied only then.
ZeilenUebernahme uebernimm(bool mitImport, bool leeren) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr || !TeiltDruckliste(*def))
    return {};
  const std::string eigene = LogbuchHerkunft(*def);
  const std::string herkunft = ZeilenHerkunft();
  if (herkunft == eigene && felderWieDieZeilen(*def)) {
    // The rows' columns, where a state before them named the source alone (the files stay as
    // they are): a label made on the table next is numbered as they are.
    if ((def->Art == laDBase || NachSpaltennamen(*def)) && !ZeilenBeschreibung(*def))
      SetZeilenQuelle(*def);
    return {};
  }
  if (herkunft.empty() || eigeneHerkunft(herkunft, *def)) {
    if (leeren)
      SetZeilenQuelle(*def);
    return {};
  }
  ZeilenUebernahme u;
  u.fremd = true;
  // The same table in another layout: named with another description's layout, or by the
  // previous version, whose rows here were laid out otherwise (eigeneHerkunft).
  u.anderesLayout =
      (def->Art == laDBase || NachSpaltennamen(*def)) &&
      (herkunft == artUndDatei(*def) || herkunft.starts_with(artUndDatei(*def) + '\0'));
  const auto leere = [&u, leeren](uint16_t set) {
    // A file already open (the server mode's print list) is emptied where it stands.
    const bool offen = GetLogbuchFile(2, set) != nullptr;
    if (!offen && !OpenLogbuch(2, set))
      return;
    rs::TIFDFile *f = GetLogbuchFile(2, set);
    // Counted by its QSOs, each one entry of the first key (the store's count of records in use
    // counts its slots), without moving an open file's current record.
    if (set == lsAuswahl && f != nullptr)
      u.geleert = std::max<int32_t>(f->KeyCount(1), 0);
    if (leeren)
      EmptyLogbuch(2, set);
    if (!offen)
      CloseLogbuch(2, set);
  };
  leere(lsAuswahl);
  if (mitImport && LiestInZeilen(*def))
    leere(lsLogbuch);
  if (leeren)
    SetZeilenQuelle(*def);
  return u;
}

} // namespace

ZeilenUebernahme UebernimmZeilen(bool mitImport) {
  return uebernimm(mitImport, true);
}

ZeilenUebernahme FremdeZeilen(bool mitImport) {
  return uebernimm(mitImport, false);
}

bool DrucklisteGehoert(const TLogbuchDefRec &def) {
  if (!TeiltDruckliste(def))
    return true;
  const std::string herkunft = ZeilenHerkunft();
  return herkunft.empty() || eigeneHerkunft(herkunft, def);
}

void EntferneAusDruckliste(const std::string &datei, int32_t nummer) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr || nummer <= 0 || def->Art != laEingabeDatei ||
      rs::TrimStr(def->Datei.view()) != rs::TrimStr(datei) ||
      ZeilenHerkunft() != LogbuchHerkunft(*def))
    return;
  const bool offen = GetLogbuchFile(2, lsAuswahl) != nullptr;
  if (!offen && !OpenLogbuch(2, lsAuswahl))
    return;
  rs::TIFDFile *f = GetLogbuchFile(2, lsAuswahl);
  const uint8_t *buf = Dateien.KEVAQSO.Buf;
  // Each deletion moves the file: the walk starts again until no copy is left.
  for (bool weiter = f != nullptr && buf != nullptr; weiter;) {
    weiter = false;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
      int32_t quelle = 0;
      std::memcpy(&quelle, buf + offsetof(TLogbuchRec, QuellNummer), 4);
      if (quelle == nummer) {
        DeleteLogbuchQSO(2, lsAuswahl, false);
        weiter = rs::IfdErrorClass == 0;
        break;
      }
    }
  }
  rs::IfdErrorClass = 0;
  if (!offen)
    CloseLogbuch(2, lsAuswahl);
}

bool LeereDrucklisteDerDatei(const std::string &datei) {
  TLogbuchDefRec def{};
  def.Art = laEingabeDatei;
  def.Datei = datei;
  if (rs::TrimStr(datei).empty() || ZeilenHerkunft() != LogbuchHerkunft(def))
    return false;
  // A file already open (the server mode's print list) is emptied where it stands.
  const bool offen = GetLogbuchFile(2, lsAuswahl) != nullptr;
  if (!offen && !OpenLogbuch(2, lsAuswahl))
    return false;
  // The print list's count goes with it, for the current label when that is the file's.
  EmptyLogbuch(2, lsAuswahl);
  if (!offen)
    CloseLogbuch(2, lsAuswahl);
  return true;
}

// ---- Where the print list's QSOs came from ---------------------------------------------------

namespace {

// The settings value that names the sources of a sibling layout's print list; nullptr for the
// row files, whose source is ZeilenHerkunft.
const char *quellenWert(LogbuchLayout layout) {
  switch (layout) {
  case LogbuchLayout::Vorex98:
    return "DrucklistenQuellenKEVAQSO8";
  case LogbuchLayout::Vorex99:
    return "DrucklistenQuellenKEVAQSO9";
  case LogbuchLayout::Kqso2000:
    return "DrucklistenQuellenKQSO2000";
  case LogbuchLayout::Zeilen:
    break;
  }
  return nullptr;
}

// The sources as bytes: per source its kind's number, program and file, parted by unit
// separators; the sources parted by record separators.
constexpr char kFeldTrenner = '\x1F';
constexpr char kQuellenTrenner = '\x1E';

std::string quellenBytes(const std::vector<DrucklistenQuelle> &quellen) {
  std::string bytes;
  for (const DrucklistenQuelle &q : quellen) {
    if (!bytes.empty())
      bytes += kQuellenTrenner;
    bytes += std::to_string(q.art) + kFeldTrenner + q.programm + kFeldTrenner + q.datei;
  }
  return bytes;
}

std::vector<DrucklistenQuelle> quellenAus(const std::string &bytes) {
  std::vector<DrucklistenQuelle> quellen;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t ende = bytes.find(kQuellenTrenner, start);
    if (ende == std::string::npos)
      ende = bytes.size();
    const std::string teil = bytes.substr(start, ende - start);
    const std::size_t a = teil.find(kFeldTrenner);
    const std::size_t b = a == std::string::npos ? a : teil.find(kFeldTrenner, a + 1);
    if (b != std::string::npos) {
      DrucklistenQuelle q;
      q.art = static_cast<uint8_t>(std::atoi(teil.substr(0, a).c_str()));
      q.programm = teil.substr(a + 1, b - a - 1);
      q.datei = teil.substr(b + 1);
      quellen.push_back(std::move(q));
    }
    start = ende + 1;
  }
  return quellen;
}

std::string liesQuellen(const char *wert) {
  return liesHexWert(wert);
}

void schreibeQuellen(const char *wert, const std::string &bytes) {
  if (liesQuellen(wert) != bytes)
    schreibeHexWert(wert, bytes);
}

// The current label's QSO went into its print list: its logbook is named as a source, as the
// only one when the list held nothing else.
void merkeQuelle(const TLogbuchDefRec &def, bool ersterEintrag) {
  const char *wert = quellenWert(LayoutOf(def));
  if (wert == nullptr)
    return;
  const DrucklistenQuelle quelle = QuelleVon(def);
  std::vector<DrucklistenQuelle> quellen;
  if (!ersterEintrag) {
    quellen = quellenAus(liesQuellen(wert));
    if (std::find(quellen.begin(), quellen.end(), quelle) != quellen.end())
      return;
  }
  quellen.push_back(quelle);
  schreibeQuellen(wert, quellenBytes(quellen));
}

// The print list of the layout holds nothing any more: its sources are forgotten.
void vergissQuellen(const TLogbuchDefRec &def) {
  if (const char *wert = quellenWert(LayoutOf(def)))
    schreibeQuellen(wert, std::string());
}

} // namespace

DrucklistenQuelle QuelleVon(const TLogbuchDefRec &def) {
  return {def.Art, rs::TrimStr(def.Programm.view()),
          text::StoredPath(rs::TrimStr(def.Datei.view()))};
}

std::vector<DrucklistenQuelle> DrucklistenQuellen(const TLogbuchDefRec &def) {
  const char *wert = quellenWert(LayoutOf(def));
  if (wert == nullptr) {
    if (DrucklisteGehoert(def))
      return {QuelleVon(def)};
    return {};
  }
  std::vector<DrucklistenQuelle> quellen = quellenAus(liesQuellen(wert));
  if (quellen.empty())
    quellen.push_back(QuelleVon(def));
  return quellen;
}

bool DrucklisteHaeltFremde(const TLogbuchDefRec &def) {
  const std::vector<DrucklistenQuelle> quellen = DrucklistenQuellen(def);
  const DrucklistenQuelle eigene = QuelleVon(def);
  return std::any_of(quellen.begin(), quellen.end(),
                     [&eigene](const DrucklistenQuelle &q) { return !(q == eigene); });
}

QuellLogbuch::QuellLogbuch(const DrucklistenQuelle &quelle) {
  if (AktLabel == nullptr)
    return;
  TLogbuchDefRec &def = AktLabel->Logbuch;
  if (!(QuelleVon(def) == quelle)) {
    // The one file object of set 1 would be shared with the label's own logbook.
    if (GetLogbuchFile(2, lsLogbuch) != nullptr)
      return;
    eigenes_ = def;
    def.Art = quelle.art;
    def.Programm = quelle.programm;
    def.Datei = quelle.datei;
  }
  offen_ = OpenLogbuch(2, lsLogbuch);
}

QuellLogbuch::~QuellLogbuch() {
  if (offen_)
    CloseLogbuch(2, lsLogbuch);
  if (eigenes_ && AktLabel != nullptr)
    AktLabel->Logbuch = *eigenes_;
}

bool IstAuswahlSicht(uint16_t viewFlags) {
  return (viewFlags & 0x8Au) != 0;
}

LogbuchPuffer LogbuchPufferFuer(const TLogbuchDefRec &def, uint16_t viewFlags, const void *record) {
  const bool auswahl = IstAuswahlSicht(viewFlags);
  LogbuchPuffer p;
  if (record != nullptr)
    p.row = RowRecordAsStored(record);
  else
    p.row = RowBytes(auswahl ? Dateien.KEVAQSO.Buf : Dateien.KEVALB.Buf, LogbuchRecSize);
  const LogbuchLayout layout = LayoutOf(def);
  if (layout == LogbuchLayout::Zeilen)
    return p;
  const DateiEintrag *e = entryOf(def, auswahl ? lsAuswahl : lsLogbuch);
  const uint8_t *buf = e->Buf;
  if (layout == LogbuchLayout::Kqso2000 && !auswahl && (viewFlags & 0x10u) != 0 && buf != nullptr)
    buf = KQSO2000Alternative.data();
  p.sibling = RowBytes(buf, SiblingRecordSize(layout));
  return p;
}

bool StoreAktLabel() {
  DateiEintrag &e = Dateien.QVLABELS;
  if (!e.isOpen() || AktLabel == nullptr)
    return false;
  // A buffer without a name is no label: a list left with no label chosen clears it, while the
  // file still stands on the last record it read, another label the user never touched.
  if (rs::TrimStr(AktLabel->Name.view()).empty()) {
    rs::IfdErrorClass = 1;
    return false;
  }
  // Only the label's own main record is written over, found by its key: the record the file
  // stands on may be another label's (read by a listing since) or one deleted meanwhile. The
  // search reads the stored record into the buffer, so what the buffer held is put back.
  const uint16_t groesse = e.F->BufSize;
  const std::vector<uint8_t> puffer(e.Buf, e.Buf + groesse);
  const bool hauptsatz = AktLabel->Folge == 0;
  if (hauptsatz)
    e.F->SearchRecord(1, MakeLabelKey(AktLabel->Gruppe.view(), AktLabel->Name.view(), 0));
  const bool gefunden = hauptsatz && rs::IfdErrorClass == 0;
  std::memcpy(e.Buf, puffer.data(), groesse);
  if (!gefunden) {
    controls::ShowFehler("Das Label \"" + rs::TrimStr(AktLabel->Name.view()) + "\" [" +
                         rs::TrimStr(AktLabel->Gruppe.view()) +
                         "] wurde nicht gespeichert: sein Datensatz wurde nicht gefunden.");
    rs::IfdErrorClass = 1;
    return false;
  }
  const int32_t stored = AktLabel->StreamLaenge;
  const int32_t stream = std::clamp<int32_t>(stored, 0, static_cast<int32_t>(MaxShapeStream));
  e.F->SetVarRecLength(static_cast<uint16_t>(LabelRecFixedSize + stream));
  e.F->PutRecord();
  const bool ok = rs::IfdErrorClass == 0;
  UmbauSchritt();
  return ok;
}

bool OpenLogbuch(uint8_t, uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return false;
  const bool logbuch = set == lsLogbuch;
  switch (LayoutOf(*def)) {
  case LogbuchLayout::Vorex98:
    return logbuch ? OpenKEVAQSO8() : OpenKEVAQSO8Auswahl();
  case LogbuchLayout::Vorex99:
    return logbuch ? OpenKEVAQSO9() : OpenKEVAQSO9Auswahl();
  case LogbuchLayout::Kqso2000:
    return logbuch ? OpenKQSO2000() : OpenKQSO2000Auswahl();
  case LogbuchLayout::Zeilen:
    break;
  }
  return logbuch ? OpenKEVALB() : OpenKEVAQSO();
}

namespace {
enum class Callbuch { Keins, Vorex, Sibling };
Callbuch callbuchOf(const TLogbuchDefRec &def) {
  const std::string_view program = def.Programm.view();
  if (program == "VOREX99")
    return Callbuch::Vorex;
  if (program == "VOREX2000" || program == "ZENTRELLA" || program == "ZENTRELLA3" ||
      program == "ZENTRELLA4")
    return Callbuch::Sibling;
  return Callbuch::Keins;
}
} // namespace

bool OpenLogbuchWithCallbuch(uint8_t mode, uint16_t set) {
  const bool ok = OpenLogbuch(mode, set);
  if (const TLogbuchDefRec *def = AktLogbuch()) {
    switch (callbuchOf(*def)) {
    case Callbuch::Vorex:
      OpenVRXCBUCH();
      break;
    case Callbuch::Sibling:
      OpenVRXCBUCHZentrella();
      break;
    case Callbuch::Keins:
      break;
    }
  }
  return ok;
}

void CloseLogbuch(uint8_t, uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return;
  const bool logbuch = set == lsLogbuch;
  switch (LayoutOf(*def)) {
  case LogbuchLayout::Vorex98:
    return logbuch ? CloseKEVAQSO8() : CloseKEVAQSO8Auswahl();
  case LogbuchLayout::Vorex99:
    return logbuch ? CloseKEVAQSO9() : CloseKEVAQSO9Auswahl();
  case LogbuchLayout::Kqso2000:
    return logbuch ? CloseKQSO2000() : CloseKQSO2000Auswahl();
  case LogbuchLayout::Zeilen:
    break;
  }
  return logbuch ? CloseKEVALB() : CloseKEVAQSO();
}

void CloseLogbuchWithCallbuch(uint8_t mode, uint16_t set) {
  CloseLogbuch(mode, set);
  if (const TLogbuchDefRec *def = AktLogbuch()) {
    switch (callbuchOf(*def)) {
    case Callbuch::Vorex:
      CloseVRXCBUCH();
      break;
    case Callbuch::Sibling:
      CloseVRXCBUCHZentrella();
      break;
    case Callbuch::Keins:
      break;
    }
  }
}

rs::TIFDFile *GetLogbuchFile(uint8_t, uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return nullptr;
  return entryOf(*def, set == lsLogbuch ? lsLogbuch : lsAuswahl)->F;
}

int32_t CountLogbuchQSOs(uint8_t, uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return 0;
  if (LayoutOf(*def) != LogbuchLayout::Zeilen) {
    rs::TIFDFile *f = entryOf(*def, set == lsAuswahl ? lsAuswahl : lsLogbuch)->F;
    if (f == nullptr)
      return 0;
    return std::max<int32_t>(f->RecordCount(), 0);
  }
  return set == lsAuswahl ? def->AuswahlAnzahl : def->LogbuchAnzahl;
}

uint8_t SelectLogbuchKey(uint8_t, uint32_t sortFlags, uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return 0;
  switch (LayoutOf(*def)) {
  case LogbuchLayout::Vorex98:
    return keyOfVorex98(sortFlags);
  case LogbuchLayout::Vorex99:
    return keyOfVorex99(sortFlags, false);
  case LogbuchLayout::Kqso2000:
    return keyOfVorex99(sortFlags, true);
  case LogbuchLayout::Zeilen:
    break;
  }
  const std::string_view program = def->Programm.view();
  if (program == "ZENTRELLA3" || program == "ZENTRELLA4")
    return keyOfZentrellaLogbuch(sortFlags);
  return keyOfRowFile(sortFlags, set);
}

namespace {
enum class Move { First, Last, Next, Prev };

bool moveBy(uint8_t key, uint16_t set, Move move) {
  rs::TIFDFile *f = GetLogbuchFile(2, set);
  if (f == nullptr || key == 0) {
    rs::IfdErrorClass = 1;
    return false;
  }
  switch (move) {
  case Move::First:
    f->FirstRecord(key);
    break;
  case Move::Last:
    f->LastRecord(key);
    break;
  case Move::Next:
    f->NextRecord(key);
    break;
  case Move::Prev:
    f->PrevRecord(key);
    break;
  }
  return rs::IfdErrorClass == 0;
}
} // namespace

void FirstLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set) {
  moveBy(SelectLogbuchKey(mode, sortFlags, set), set, Move::First);
}
void LastLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set) {
  moveBy(SelectLogbuchKey(mode, sortFlags, set), set, Move::Last);
}
void NextLogbuchQSO(uint8_t mode, uint32_t sortFlags, uint16_t set) {
  moveBy(SelectLogbuchKey(mode, sortFlags, set), set, Move::Next);
}
bool FirstLogbuchQSOByKey(uint8_t, uint8_t key, uint16_t set) {
  return moveBy(key, set, Move::First);
}
bool NextLogbuchQSOByKey(uint8_t, uint8_t key, uint16_t set) {
  return moveBy(key, set, Move::Next);
}
bool PrevLogbuchQSOByKey(uint8_t, uint8_t key, uint16_t set) {
  return moveBy(key, set, Move::Prev);
}

void ClearLogbuchQSO(uint8_t mode, uint16_t set) {
  rs::TIFDFile *f = GetLogbuchFile(mode, set);
  if (f == nullptr)
    return;
  f->ClearRecord();
  const TLogbuchDefRec *def = AktLogbuch();
  if (def != nullptr && LayoutOf(*def) == LogbuchLayout::Zeilen && isRowKindWithLength(def->Art)) {
    uint8_t *buf = set == lsAuswahl ? Dateien.KEVAQSO.Buf : Dateien.KEVALB.Buf;
    if (buf != nullptr)
      std::memset(buf + 8, 0, 4);
  }
}

void DeleteLogbuchQSO(uint8_t mode, uint16_t set, bool moveOn) {
  rs::TIFDFile *f = GetLogbuchFile(mode, set);
  if (f == nullptr) {
    rs::IfdErrorClass = 1;
    return;
  }
  f->DeleteRecord(moveOn ? 3 : 0);
  if (rs::IfdErrorClass != 0 || AktLabel == nullptr)
    return;
  if (LayoutOf(AktLabel->Logbuch) != LogbuchLayout::Zeilen) {
    if (set != lsLogbuch && f->RecordCount() == 0)
      vergissQuellen(AktLabel->Logbuch);
    return;
  }
  TLogbuchDefRec &def = AktLabel->Logbuch;
  if (bit(set, 1) && def.AuswahlAnzahl > 0) {
    --def.AuswahlAnzahl;
    StoreAktLabel();
  }
  if (bit(set, 0) && def.LogbuchAnzahl > 0) {
    --def.LogbuchAnzahl;
    StoreAktLabel();
  }
}

void EmptyLogbuch(uint8_t mode, uint16_t set) {
  rs::TIFDFile *f = GetLogbuchFile(mode, set);
  if (f == nullptr)
    return;
  f->DeleteFileBlock();
  UmbauSchritt();
  if (AktLabel == nullptr)
    return;
  if (LayoutOf(AktLabel->Logbuch) != LogbuchLayout::Zeilen) {
    if (set != lsLogbuch)
      vergissQuellen(AktLabel->Logbuch);
    return;
  }
  TLogbuchDefRec &def = AktLabel->Logbuch;
  if (bit(set, 1)) {
    def.AuswahlAnzahl = 0;
    StoreAktLabel();
  }
  if (bit(set, 0) || bit(set, 5)) {
    def.LogbuchAnzahl = 0;
    StoreAktLabel();
  }
}

bool CopyQSOToAuswahl(uint8_t mode, bool add, bool storeLabel) {
  const TLogbuchDefRec *def = AktLogbuch();
  rs::TIFDFile *target = GetLogbuchFile(mode, lsAuswahl);
  rs::TIFDFile *source = GetLogbuchFile(mode, lsLogbuch);
  if (def == nullptr || target == nullptr || source == nullptr) {
    rs::IfdErrorClass = 1;
    return false;
  }
  const LogbuchLayout layout = LayoutOf(*def);
  uint8_t *to = entryOf(*def, lsAuswahl)->Buf;
  const uint8_t *from = entryOf(*def, lsLogbuch)->Buf;
  if (to == from) {
    // Both sets share one file object (a sibling logbook named like its copy file): the
    // record is already where it is to be written.
  } else if (layout != LogbuchLayout::Zeilen) {
    target->ClearRecord();
    std::memcpy(to, from, SiblingRecordSize(layout));
  } else {
    int32_t nummer;
    std::memcpy(&nummer, to + 4, 4);
    target->ClearRecord();
    std::memcpy(to + kRowData, from + kRowData, LogbuchRecSize - kRowData);
    std::memcpy(to + offsetof(TLogbuchRec, QuellNummer), from + offsetof(TLogbuchRec, Nummer), 4);
    if (def->Art == laZentrellaLogbuch)
      std::memcpy(to + 4, from + 4, 4);
    else
      std::memcpy(to + 4, &nummer, 4);
    if (isRowKindWithLength(def->Art))
      std::memcpy(to + 8, from + 8, 4);
    const std::size_t length = rowDataLength(*def, from);
    target->SetVarRecLength(static_cast<uint16_t>(kRowData + length));
  }
  if (add)
    target->AddRecord();
  else
    target->PutRecord();
  const bool ok = rs::IfdErrorClass == 0;
  if (add && ok && layout != LogbuchLayout::Zeilen)
    merkeQuelle(*def, target->RecordCount() == 1);
  if (add && ok && layout == LogbuchLayout::Zeilen && AktLabel != nullptr) {
    ++AktLabel->Logbuch.AuswahlAnzahl;
    if (storeLabel)
      StoreAktLabel();
  }
  return ok;
}

std::string QSOKennung(uint16_t set) {
  const TLogbuchDefRec *def = AktLogbuch();
  const DateiEintrag *e = def != nullptr ? entryOf(*def, set) : nullptr;
  if (e == nullptr || e->Buf == nullptr || LayoutOf(*def) != LogbuchLayout::Zeilen)
    return std::string();
  const uint8_t *row = e->Buf;
  // The row's data as read: every field of the QSO (mode, frequency, ... included), so two
  // QSOs that differ anywhere are two, and a QSO keeps it across a new reading.
  const std::string daten(reinterpret_cast<const char *>(row + kRowData), rowDataLength(*def, row));
  if (def->Art == laEingabeDatei || def->Art == laZentrellaLogbuch) {
    // Read in place: the record's number identifies it (a copy carries its source's number:
    // kind 9 as its own, the others apart). The number of a deleted record is given to the
    // next one, so the data goes with it.
    const bool quelle = set == lsAuswahl && def->Art != laZentrellaLogbuch;
    int32_t n = 0;
    std::memcpy(&n, row + (quelle ? offsetof(TLogbuchRec, QuellNummer) : 4), 4);
    return n > 0 ? '#' + std::to_string(n) + '\x01' + daten : std::string();
  }
  return daten;
}

void GetQSOKey(uint8_t, uint16_t set, std::string &key) {
  key.clear();
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return;
  const LogbuchLayout layout = LayoutOf(*def);
  if (layout == LogbuchLayout::Zeilen) {
    const uint8_t *buf = (bit(set, 0) || bit(set, 5)) ? Dateien.KEVALB.Buf : Dateien.KEVAQSO.Buf;
    const RowBytes row(buf, LogbuchRecSize);
    if (row.valid())
      key = rs::LongToKey(row.i32(4));
    return;
  }
  const RowBytes rec(entryOf(*def, bit(set, 0) ? lsLogbuch : lsAuswahl)->Buf,
                     SiblingRecordSize(layout));
  if (!rec.valid())
    return;
  const bool v98 = layout == LogbuchLayout::Vorex98;
  const std::string call = rec.str(v98 ? 8 : 4);
  key = text::PadStr(MakeCallKey(call, true), 14) + rs::DateToKey(rec.i32(v98 ? 51 : 40)) +
        rs::TimeToKey(rec.i32(v98 ? 55 : 44));
}

bool FindQSOByKey(uint8_t mode, uint16_t set, const std::string &key) {
  const TLogbuchDefRec *def = AktLogbuch();
  rs::TIFDFile *f = GetLogbuchFile(mode, set);
  if (def == nullptr || f == nullptr) {
    rs::IfdErrorClass = 1;
    return false;
  }
  f->SearchRecord(LayoutOf(*def) == LogbuchLayout::Zeilen ? 1 : 2, key);
  return rs::IfdErrorClass == 0;
}

} // namespace quivel::logbook
