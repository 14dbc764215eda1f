// The input-form files as stored bytes: the form record, the element record and the values of a
// data record, which are written bounded by their 8000-byte area and read bounded by the buffer.

#include "logbook/eingabedaten.h"
#include "logbook/keys.h"
#include "logbook/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::logbook {
namespace {

// Copies raw bytes by count, so zero bytes inside the range are kept. Nothing is checked: offset
// plus n must stay within the record.
template <typename T> std::string bytesOf(const T &rec, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(&rec) + offset, n);
}

// Copied with memcpy because fields may start at offsets not divisible by four, such as 285, where
// a direct int32_t read would be misaligned.
int32_t longAt(const void *rec, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const char *>(rec) + offset, 4);
  return v;
}

// Clears the whole record, so bytes a test does not set compare as zero.
std::unique_ptr<TEingabeDatenRec> leer() {
  auto r = std::make_unique<TEingabeDatenRec>();
  std::memset(static_cast<void *>(r.get()), 0, sizeof *r);
  return r;
}

// Fields are set by name and read back by raw offset, so a moved or resized field fails here
// before stored files are misread.
TEST(EingabeRecordTest, FormAndElementFieldsLandAtTheirOffsets) {
  auto form = std::make_unique<TEingabeRec>();
  std::memset(static_cast<void *>(form.get()), 0, sizeof *form);
  EXPECT_EQ(sizeof(TEingabeRec), 3202u);
  form->Nummer = 7;
  form->Name = "Adressen";
  form->Logbuch.Datei = "QV000007";
  form->Logbuch.SchluesselLogbuch[0] = 1;
  form->Logbuch.LogbuchSchluesselAnzahl = 2;
  form->Logbuch.BreitenLinks[0] = 120;
  form->Logbuch.SortLinks = 2;
  form->Logbuch.FeldKarte1[0] = 5;
  form->Logbuch.KeinLogprogramm = 0xFF;
  form->AutoErgaenzen = 0xFF;
  EXPECT_EQ(longAt(form.get(), 4), 7);
  // Texts are stored with a length byte in front, so eight characters take nine bytes. The literal
  // is split because "\x08" would otherwise swallow the hex digits "Ad" that follow.
  EXPECT_EQ(bytesOf(*form, 8, 9), std::string("\x08"
                                              "Adressen",
                                              9));
  // The Logbuch part begins at byte 29; the sums below add an offset within that part.
  EXPECT_EQ(bytesOf(*form, 29, 9), std::string("\x08QV000007", 9));
  EXPECT_EQ(bytesOf(*form, 29 + 1985, 1), std::string("\x01", 1));
  EXPECT_EQ(longAt(form.get(), 29 + 2093), 2);
  // 120 is 0x78, stored as two bytes with the low one first.
  EXPECT_EQ(bytesOf(*form, 29 + 2133, 2), std::string("\x78\x00", 2));
  EXPECT_EQ(bytesOf(*form, 29 + 2341, 1), std::string("\x02", 1));
  EXPECT_EQ(longAt(form.get(), 29 + 2357), 5);
  // Cast to unsigned, since a signed char holding 0xFF would compare as -1 and not as 255.
  EXPECT_EQ(static_cast<uint8_t>(bytesOf(*form, 29 + 2373, 1)[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytesOf(*form, 3102, 1)[0]), 0xFF);

  auto el = std::make_unique<TEingabeElementRec>();
  std::memset(static_cast<void *>(el.get()), 0, sizeof *el);
  EXPECT_EQ(sizeof(TEingabeElementRec), 440u);
  el->Nummer = 3;
  el->FormNr = 7;
  el->Left = 10;
  el->Top = 20;
  el->Width = 121;
  el->Height = 21;
  el->Art = 'F';
  el->FeldNr = 2;
  el->Text = "Call";
  EXPECT_EQ(longAt(el.get(), 4), 3);
  EXPECT_EQ(longAt(el.get(), 8), 7);
  EXPECT_EQ(longAt(el.get(), 12), 10);
  EXPECT_EQ(longAt(el.get(), 16), 20);
  EXPECT_EQ(longAt(el.get(), 20), 121);
  EXPECT_EQ(longAt(el.get(), 24), 21);
  EXPECT_EQ(bytesOf(*el, 284, 1), "F");
  // Art takes the single byte at 284, so this number follows at 285 without padding, and the
  // text's length byte comes at 289.
  EXPECT_EQ(longAt(el.get(), 285), 2);
  EXPECT_EQ(bytesOf(*el, 289, 5), std::string("\x04"
                                              "Call",
                                              5));
}

TEST(EingabeRecordTest, DataRecordIsWrittenByteForByte) {
  auto r = leer();
  r->Nummer = 9;
  uint16_t laenge = 0;
  ASSERT_TRUE(SchreibeEingabeWerte(*r, {"QQ1XY", "", "Hans"}, laenge));
  // 23 bytes precede the values, which take 6 + 2 + 5 bytes with their length bytes, plus a
  // closing zero: 23 + 14 = 37.
  EXPECT_EQ(laenge, 37);
  // A zero length byte ends the values, so an empty one is written as a single blank. It therefore
  // reads back as " " and not as "".
  const std::string erwartet = std::string("\x00\x00\x00\x00\x09\x00\x00\x00", 8) +
                               std::string(15, '\0') +
                               std::string("\x05QQ1XY\x01 \x04Hans\x00", 14);
  EXPECT_EQ(bytesOf(*r, 0, laenge), erwartet);
  EXPECT_EQ(LeseEingabeWerte(reinterpret_cast<const uint8_t *>(r.get()), laenge, 3),
            (std::vector<std::string>{"QQ1XY", " ", "Hans"}));
  // Given the size of the whole record, the count still stops at the closing zero.
  EXPECT_EQ(ZaehleEingabeWerte(reinterpret_cast<const uint8_t *>(r.get()), sizeof *r), 3u);
  EXPECT_EQ(EingabeWerteLaenge(reinterpret_cast<const uint8_t *>(r.get()), sizeof *r), 14u);
  // The keys read the same values.
  EXPECT_EQ(EingabeFeld(r.get(), 3), "Hans");
}

TEST(EingabeRecordTest, ValuesBeyondTheValuesAreaAreRefused) {
  auto r = leer();
  // A non-zero fill makes even a partial write visible in the comparison with vorher.
  std::memset(r->Werte, 0x55, sizeof r->Werte);
  const auto vorher = std::string(reinterpret_cast<const char *>(r.get()), sizeof *r);
  // 31 values of 255 characters need 31 * 256 + 1 = 7937 bytes: they fit; 32 do not.
  uint16_t laenge = 0;
  // Cut to 255 characters plus a length byte, 32 values need 32 * 256 + 1 = 8193 bytes, more than
  // the 8000 of the area.
  std::vector<std::string> werte(32, std::string(300, 'x'));
  EXPECT_FALSE(SchreibeEingabeWerte(*r, werte, laenge));
  // A refusal leaves the record untouched; the values that would have fitted are not written
  // either.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.get()), sizeof *r), vorher);
  werte.resize(31);
  ASSERT_TRUE(SchreibeEingabeWerte(*r, werte, laenge));
  EXPECT_EQ(laenge, 23 + 31 * 256 + 1);
  EXPECT_EQ(r->Werte[0], 255) << "a value is cut to 255 characters";
}

TEST(EingabeRecordTest, ReadingStopsAtTheBufferEnd) {
  // A damaged record whose length bytes point past the buffer.
  std::string rec(23, '\0');
  // The second length byte claims 240 characters, but only two bytes are left, and no closing zero
  // follows.
  rec += std::string("\x03"
                     "abc"
                     "\xF0"
                     "de",
                     7);
  const auto *p = reinterpret_cast<const uint8_t *>(rec.data());
  // The second value is cut to what the buffer holds, and the third one asked for comes back
  // empty.
  EXPECT_EQ(LeseEingabeWerte(p, rec.size(), 3), (std::vector<std::string>{"abc", "de", ""}));
  EXPECT_EQ(ZaehleEingabeWerte(p, rec.size()), 2u);
  // Without a closing zero the length runs to the buffer's end: 30 - 23 = 7 bytes.
  EXPECT_EQ(EingabeWerteLaenge(p, rec.size()), rec.size() - 23);
}

} // namespace
} // namespace quivel::logbook
