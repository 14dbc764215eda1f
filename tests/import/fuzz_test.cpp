// Seeded mutations of small fixtures (bit flips, cuts, inflated lengths) through the four
// readers: every run ends, stays inside its buffers (the sanitizers watch) and stores only
// records the import file can hold.

#include "import/adif.h"
#include "import/logbuchleser.h"
#include "import_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;

// Draws from the caller's generator, so each call moves the sequence on for the next one. How many
// numbers a call takes depends on the kind and on the text.
std::string mutate(std::string s, std::mt19937 &rng) {
  const int kind = static_cast<int>(rng() % 4);
  if (s.empty())
    return s;
  switch (kind) {
  case 0: // bit flips
    // The limit is drawn anew before each pass; it is at least 1 and at most 8, so one to eight
    // flips happen, and two may hit the same bit.
    for (int i = 0; i < 1 + static_cast<int>(rng() % 8); ++i)
      s[rng() % s.size()] ^= static_cast<char>(1u << (rng() % 8));
    break;
  case 1: // a cut
    // The new length is below the old one, so at least the last byte goes and the result may be
    // empty.
    s.resize(rng() % s.size());
    break;
  case 2: { // an inflated length: a run of digits, or a little-endian word, made large
    const std::size_t at = rng() % s.size();
    const std::size_t digit = s.find_first_of("0123456789", at);
    if (digit != std::string::npos && rng() % 2 == 0) {
      // The number goes in front of the digit found: 1234 put into "<CALL:5>" gives
      // "<CALL:12345>".
      s.insert(digit, std::to_string(rng()));
    } else if (s.size() >= 12) {
      // Gives 4, 6, 8 or 10. The two bytes written there end at 12 at the latest, hence the size
      // check. 4 and 6 are the halves of the 32-bit count.
      const std::size_t w = 4 + 2 * (rng() % 4); // count, header size, record size
      const uint16_t v = static_cast<uint16_t>(rng());
      std::memcpy(s.data() + w, &v, 2);
    }
    break;
  }
  default: // bytes removed from the middle
  {
    const std::size_t at = rng() % s.size();
    // Removes up to 15 bytes; erase stops at the end of the string, and a count of 0 changes
    // nothing.
    s.erase(at, rng() % 16);
    break;
  }
  }
  return s;
}

class ReaderFuzzTest : public ImportTest {};

TEST_F(ReaderFuzzTest, MutatedFixturesThroughAllFourReaders) {
  // The NOTES length counts the line break too: 4 + 2 + 6 = 12.
  const std::string adif = "Kopf <ADIF_VER:5>3.1.0 <EOH>\n<CALL:5>QQ1AA <QSO_DATE:8>20230415 "
                           "<TIME_ON:4>1234 <NOTES:12:M>zwei\r\nZeilen<EOR>\n<CALL:5>QQ2BB<eor>";
  std::string dbfText(32, '\0');
  {
    const int32_t n = 2;
    // Header, two 32-byte field descriptors and the 0x0D make 97 bytes; a record is its deletion
    // mark plus the widths 6 and 8, so 15.
    const uint16_t kopf = 32 + 64 + 1, satz = 1 + 6 + 8;
    std::memcpy(dbfText.data() + 4, &n, 4);
    std::memcpy(dbfText.data() + 8, &kopf, 2);
    std::memcpy(dbfText.data() + 10, &satz, 2);
    std::string d1(32, '\0'), d2(32, '\0');
    std::memcpy(d1.data(), "CALL", 4);
    d1[11] = 'C';
    d1[16] = 6;
    std::memcpy(d2.data(), "DATUM", 5);
    d2[11] = 'D';
    d2[16] = 8;
    dbfText += d1 + d2 + "\x0D" + " QQ1AA 20230101" + "*QQ2BB 20230202" + "\x1A";
  }
  const std::string text = "Call;Datum;RST\r\nQQ1AA;\"15.04.23\";599\r\n\r\nQQ2BB;;;16.04.23;59\n";
  const std::string qw = std::string(53, 'H') + std::string(58, 'A') + std::string(58, 'B');

  // All runs share this generator, so a failing run can be repeated only with the runs before it,
  // and an extra draw changes every later mutation.
  std::mt19937 rng(20240607);
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    {
      const std::string path = schreibe("f.adi", mutate(adif, rng));
      LogbuchDatei f;
      ASSERT_TRUE(f.laden(path));
      beschreibe(laAdif, "ADIF", path);
      EXPECT_TRUE(ReadADIF(false, def(), f, false));
      EXPECT_EQ(static_cast<std::size_t>(def().LogbuchAnzahl + 0), zeilen().size());
    }
    {
      const std::string path = schreibe("f.dbf", mutate(dbfText, rng));
      LogbuchDatei f;
      DbfKopf kopf{};
      Spaltentabelle spalten = keineSpalten();
      // A mutated header may be refused, which is no failure here; the record count is compared
      // only after both calls succeed.
      if (ReadDbfKopf(f, path, kopf, spalten)) {
        beschreibe(laDBase, "", path, spalten);
        if (ReadDbfDaten(false, def(), f, false, kopf)) {
          EXPECT_EQ(static_cast<std::size_t>(def().LogbuchAnzahl + 0), zeilen().size());
        }
      }
    }
    {
      const std::string path = schreibe("f.txt", mutate(text, rng));
      LogbuchDatei f;
      ASSERT_TRUE(PrepareTextDatei(f, path));
      // The first line ranges from -1 to 2; the cast comes before the subtraction so that 0 - 1
      // stays negative.
      beschreibe(laTextGetrennt, "", path, keineSpalten(), ';', static_cast<int32_t>(rng() % 4) - 1,
                 rng() % 2 == 0, '"');
      EXPECT_TRUE(ReadTextDaten(false, def(), f, false));
      EXPECT_EQ(static_cast<std::size_t>(def().LogbuchAnzahl + 0), zeilen().size());
    }
    {
      const std::string path = schreibe("f.qw", mutate(qw, rng));
      LogbuchDatei f;
      FieldMapValues slotMap = keineSlots();
      Spaltentabelle spalten = keineSpalten();
      ASSERT_TRUE(OpenFremdformat(f, path, "QW", slotMap, spalten));
      beschreibe(laBinaer, "QW", path, spalten);
      EXPECT_TRUE(ReadFremdDaten(false, def(), f, false));
      EXPECT_EQ(static_cast<std::size_t>(def().LogbuchAnzahl + 0), zeilen().size());
    }
  }
}

} // namespace
} // namespace quivel::import
