// The record layouts are the stored bytes: values written through the fields must land at the
// offsets that the data files (and other programs' copies of them) use.

#include "logbook/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace quivel::logbook {
namespace {

// Takes the count explicitly, so zero bytes inside the range stay in the string and are compared
// too. Nothing checks the range: offset + n must stay within sizeof(T).
template <typename T> std::string bytesOf(const T &rec, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(&rec) + offset, n);
}

// Copies the four bytes because offsets such as 3175 are not multiples of four, and reading
// through an int32_t pointer there would be a misaligned access.
int32_t longAt(const void *rec, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const char *>(rec) + offset, 4);
  return v;
}

TEST(RecordLayoutTest, LabelRecordFieldsLandAtTheirOffsets) {
  auto rec = std::make_unique<TLabelRec>();
  rec->Gruppe = "QSL";
  rec->Name = "Standard";
  rec->Logbuch.Art = laEingabeDatei;
  rec->Logbuch.Programm = "ZENTRELLA4";
  rec->Logbuch.LogbuchSchluesselAnzahl = 3;
  rec->StreamLaenge = 1234;
  rec->Folge = 2;
  rec->TextNr = 77;

  // A text field is a length byte followed by its characters, so "QSL" takes four bytes: 03, Q, S,
  // L.
  EXPECT_EQ(bytesOf(*rec, 8, 4), std::string("\x03QSL", 4));
  EXPECT_EQ(bytesOf(*rec, 19, 9), std::string("\x08Standard", 9));
  EXPECT_EQ(static_cast<uint8_t>(bytesOf(*rec, 2086, 1)[0]), 6);
  // Offsets within the embedded Logbuch are written as 102 plus the place inside it: 102 + 2104 =
  // 2206.
  EXPECT_EQ(bytesOf(*rec, 102 + 2104, 11), std::string("\x0AZENTRELLA4", 11));
  EXPECT_EQ(longAt(rec.get(), 102 + 2093), 3);
  EXPECT_EQ(longAt(rec.get(), 3175), 1234);
  EXPECT_EQ(longAt(rec.get(), 3183), 2);
  EXPECT_EQ(longAt(rec.get(), 3210), 77);
}

TEST(RecordLayoutTest, JournalAndFormatRecordsLandAtTheirOffsets) {
  TGedrucktRec g{};
  g.Call = "DL1ABC";
  g.Mode = 'b';
  g.Band = 'F';
  g.QSODatum = 0x01020304;
  g.Gedruckt = 0x0A0B0C0D;
  g.Bemerkung = "via buro";
  g.Manager = "DL9XYZ";
  // The literal is split after the length byte because a hex escape swallows every hex digit that
  // follows: "\x06D" would be read as one escape.
  EXPECT_EQ(bytesOf(g, 4, 7), std::string("\x06"
                                          "DL1ABC",
                                          7));
  // Four fields lie back to back without padding: Mode at 25, Band at 26, QSODatum from 27,
  // Gedruckt from 31. Alignment would move the date to 28. The numbers are stored low byte first,
  // so 0x01020304 reads 04 03 02 01.
  EXPECT_EQ(bytesOf(g, 25, 10), std::string("bF\x04\x03\x02\x01\x0D\x0C\x0B\x0A", 10));
  EXPECT_EQ(bytesOf(g, 35, 9), std::string("\x08via buro", 9));
  EXPECT_EQ(bytesOf(g, 96, 7), std::string("\x06"
                                           "DL9XYZ",
                                           7));

  TEtikettenformatRec e{};
  e.Name = "Mini-CD 8cm";
  e.LinkerRand = 1.95;
  e.BlattFormat = 10;
  double d;
  std::memcpy(&d, reinterpret_cast<const char *>(&e) + 89, 8);
  EXPECT_EQ(d, 1.95);
  EXPECT_EQ(bytesOf(e, 15, 12), std::string("\x0BMini-CD 8cm", 12));
  EXPECT_EQ(bytesOf(e, 121, 1), std::string("\x0A", 1));
}

TEST(RecordLayoutTest, SettingsOwnStationFieldsLandAtTheirOffsets) {
  auto s = std::make_unique<TSetupRec>();
  s->Rufzeichen = "DL0QV";
  s->ExCall[3] = "DA1X";
  s->Mitglied[4] = "DARC";
  s->Station[2] = "Antenne";
  s->FarbeHG = 0x00FFEEDD;
  s->QSLZeichenSetzen = 'S';
  EXPECT_EQ(bytesOf(*s, 755, 6), std::string("\x05"
                                             "DL0QV",
                                             6));
  // Taking a later array element also checks the element size, since a wrong size would shift it.
  EXPECT_EQ(bytesOf(*s, 1210, 5), std::string("\x04"
                                              "DA1X",
                                              5));
  EXPECT_EQ(bytesOf(*s, 1309, 5), std::string("\x04"
                                              "DARC",
                                              5));
  EXPECT_EQ(bytesOf(*s, 1382, 8), std::string("\x07"
                                              "Antenne",
                                              8));
  EXPECT_EQ(longAt(s.get(), 734), 0x00FFEEDD);
  EXPECT_EQ(bytesOf(*s, 1689, 1), "S");
}

} // namespace
} // namespace quivel::logbook
