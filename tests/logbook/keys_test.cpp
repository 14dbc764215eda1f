// The keys of the program's own data files, byte for byte: whoever searches a file builds the
// search key the same way, so these layouts bind every caller.

#include "logbook/keys.h"
#include "logbook/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::logbook {
namespace {

using std::string;

// Blanks that fill an expected field up to its key width, so each sum of text length and sp(n)
// states that width: "Avery" + sp(5) means 10 characters.
string sp(std::size_t n) {
  return string(n, ' ');
}

// A record of the given size with short strings, Longints and bytes put at their offsets.
class Rec {
public:
  // Starts as all zeros, so a field a test does not set reads as 0 or as an empty string. The
  // setters check no bounds: offset and length must fit the given size.
  explicit Rec(std::size_t size) : bytes_(size, 0) {}
  // Writes a length byte, then the characters, with no terminator. At offset 4, "Avery" takes
  // bytes 4 to 9. A shorter text put over a longer one leaves the old tail behind, outside the new
  // length.
  Rec &str(std::size_t offset, const string &s) {
    bytes_[offset] = static_cast<uint8_t>(s.size());
    std::memcpy(&bytes_[offset + 1], s.data(), s.size());
    return *this;
  }
  // Copied bytewise because many offsets are not aligned (27, 285, 3183); the number lands in the
  // machine's own byte order.
  Rec &i32(std::size_t offset, int32_t v) {
    std::memcpy(&bytes_[offset], &v, 4);
    return *this;
  }
  Rec &f64(std::size_t offset, double v) {
    std::memcpy(&bytes_[offset], &v, 8);
    return *this;
  }
  Rec &byte(std::size_t offset, uint8_t v) {
    bytes_[offset] = v;
    return *this;
  }
  const void *data() const { return bytes_.data(); }

private:
  std::vector<uint8_t> bytes_;
};

// The preset text shows whether the builder wrote at all: a key number the file does not have must
// leave the caller's string as it was, not empty it.
string key(KeyBuilderProc builder, const Rec &rec, uint16_t keyNr) {
  string k = "unchanged";
  builder(rec.data(), keyNr, k);
  return k;
}

// LongToKey of small positive numbers.
string lk(uint8_t n) {
  // Holds for n up to 127 only, since the last byte carries seven bits under a set top bit. 200
  // would give C8, the same byte as 72.
  return string("\x81\x80\x80\x80", 4) + char(0x80 | n);
}

TEST(KeyBuilderTest, SettingsNotesAndSelectionMarksAreRecordNumbers) {
  const Rec setup = Rec(2296).i32(4, 1);
  EXPECT_EQ(key(KeyBuilderKEVASETP, setup, 1), string("\x81\x80\x80\x80\x81"));
  EXPECT_EQ(key(KeyBuilderKEVASETP, setup, 2), "unchanged");

  const Rec note = Rec(LabelNotizFixedSize).i32(4, 7);
  EXPECT_EQ(key(KeyBuilderQVLABELN, note, 1), lk(7));

  const Rec mark = Rec(32).i32(4, 3).i32(8, 200);
  EXPECT_EQ(key(KeyBuilderQVSELECT, mark, 1), lk(3));
  // 200 = 1 x 128 + 72, so the last two bytes are 80+01 = 81 and 80+48 = C8 (hex).
  EXPECT_EQ(key(KeyBuilderQVSELECT, mark, 2), string("\x81\x80\x80\x81\xC8"));
  EXPECT_EQ(key(KeyBuilderQVSELECT, mark, 3), "unchanged");
}

TEST(KeyBuilderTest, SheetFormatKeys) {
  Rec sheet = Rec(188).str(4, "Avery").str(15, "L7160").f64(71, 6.35).f64(79, 3.81).byte(121, 2);
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 1), "Avery" + sp(5) + "L7160" + sp(15));
  // The two doubles print six wide with two decimals and a decimal comma, and follow the first
  // name directly; the second name is not part of this key.
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 2), "Avery" + sp(5) + "  6,35" + "  3,81");
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 3), "Avery" + sp(5) + "2" + "L7160" + sp(15));
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 4), "unchanged");
  // A paper format of 10 or more overflows the one-digit picture.
  sheet.byte(121, 10);
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 3), "Avery" + sp(5) + "*" + "L7160" + sp(15));
  // Names are cut to their key width.
  sheet.str(4, "Zweckform-Etiketten").str(15, "Eine sehr lange Bezeichnung");
  // The order of the two writes matters: the 19 characters from offset 4 run past offset 15, and
  // the second write then puts its own length byte and text over that tail. The first ten
  // characters stay whole, and the key takes just those, though the length byte still says 19.
  EXPECT_EQ(key(KeyBuilderKEVA1001, sheet, 1), "Zweckform-" + string("Eine sehr lange Beze"));
}

TEST(KeyBuilderTest, CardAndSymbolKeysAreGroupAndName) {
  const Rec card = Rec(103).str(4, "Eigene").str(15, "Postkarte");
  EXPECT_EQ(key(KeyBuilderKEVA1002, card, 1), "Eigene" + sp(4) + "Postkarte" + sp(11));
  const Rec symbol = Rec(SymbolRecFixedSize).str(4, "Antennen").str(15, "Yagi");
  EXPECT_EQ(key(KeyBuilderKEVA1004, symbol, 1), "Antennen" + sp(2) + "Yagi" + sp(16));
  EXPECT_EQ(key(KeyBuilderKEVA1004, symbol, 2), "unchanged");
}

TEST(KeyBuilderTest, LabelKeysOrderTheMainRecordFirst) {
  Rec main = Rec(LabelRecFixedSize).str(8, "QSL").str(19, "Standard").i32(3183, 0);
  Rec next = Rec(LabelRecFixedSize).str(8, "QSL").str(19, "Standard").i32(3183, 1);
  const string k0 = key(KeyBuilderQVLABELS, main, 1);
  const string k1 = key(KeyBuilderQVLABELS, next, 1);
  EXPECT_EQ(k0, "QSL" + sp(7) + "Standard" + sp(12) + lk(0));
  // 10 for the group, 20 for the name and 5 for the number.
  EXPECT_EQ(k0.size(), 35u);
  EXPECT_EQ(k0.substr(0, 30), k1.substr(0, 30));
  // std::string compares chars as unsigned bytes, so the keys differ first in their last byte, 80
  // against 81 (hex), and the record numbered 0 comes first.
  EXPECT_LT(k0, k1);
}

TEST(KeyBuilderTest, ManagerListKeys) {
  const Rec qslm = Rec(44).str(4, "DL1ABC").str(17, "DL9XYZ");
  EXPECT_EQ(key(KeyBuilderKEVAQSLM, qslm, 1), "DL1ABC" + sp(6));
  EXPECT_EQ(key(KeyBuilderKEVAQSLM, qslm, 2), "DL9XYZ" + sp(4) + "DL1ABC");
  // The text from offset 17 leads and is filled to 10 characters here, while the call from offset
  // 4, 12 wide in key 1, follows without blanks.
  const Rec qslo = Rec(98).str(4, "VK9/DL1ABC");
  EXPECT_EQ(key(KeyBuilderKEVAQSLO, qslo, 1), "VK9/DL1ABC" + sp(2));
  EXPECT_EQ(key(KeyBuilderKEVAQSLO, qslo, 2), "unchanged");
}

TEST(KeyBuilderTest, ImportAndInputFormKeys) {
  const Rec ih = Rec(141).i32(4, 4).str(8, "ZENTRELLA4");
  EXPECT_EQ(key(KeyBuilderKEVAIH, ih, 1), lk(4));
  EXPECT_EQ(key(KeyBuilderKEVAIH, ih, 2), "ZENTRELLA4" + sp(20));
  const Rec in = Rec(54).i32(4, 5).i32(8, 2);
  // The number at offset 8 goes ahead of the one at offset 4, so records sharing the former stand
  // together, ordered by the latter.
  EXPECT_EQ(key(KeyBuilderKEVAIN, in, 2), lk(2) + lk(5));
  const Rec form = Rec(3202).i32(4, 1).str(8, "Diplome");
  EXPECT_EQ(key(KeyBuilderQVINPUT, form, 1), lk(1));
  EXPECT_EQ(key(KeyBuilderQVINPUT, form, 2), "Diplome" + sp(23));
  const Rec element = Rec(440).i32(4, 9).i32(8, 3).i32(285, 4);
  EXPECT_EQ(key(KeyBuilderQVINPUTS, element, 1), lk(9));
  EXPECT_EQ(key(KeyBuilderQVINPUTS, element, 2), lk(3) + lk(4));
}

TEST(KeyBuilderTest, JournalKeys) {
  Rec g = Rec(217).str(4, "DL1ABC").byte(25, 'b').byte(26, 'F').i32(27, 146097).i32(31, 146098);
  g.str(35, "via Buero, bitte direkt beantworten").str(96, "DL9XYZ");
  const string call = "DL1ABC" + sp(14);
  // 146097 is 23AB1 in hex, stored highest byte first so that comparing bytes orders days by
  // value. The explicit length is needed because the first byte is 0 and would end a plain literal
  // at once.
  const string qsoDate("\x00\x02\x3A\xB1", 4);
  const string printed("\x00\x02\x3A\xB2", 4);
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 1), call + "bF");
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 2), qsoDate + call);
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 3), printed + call);
  // Cut after 30 characters, with upper and lower case kept.
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 4), string("via Buero, bitte direkt beantw"));
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 5), "DL9XYZ" + sp(14) + printed);
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 6), "unchanged");
  // Without a band the letter is the character 0, and it stays in the key.
  g.byte(26, 0);
  EXPECT_EQ(key(KeyBuilderPRINTED, g, 1), call + string("b\0", 2));
}

TEST(KeyBuilderTest, SavedSelectionAndSiblingProfileKeys) {
  const Rec sel = Rec(1181).str(5, "Alle DX-Verbindungen seit 2020");
  EXPECT_EQ(key(KeyBuilderQVAUSW, sel, 1), "Alle DX-Verbindungen");
  const Rec pro = Rec(JQ4ProFixedSize)
                      .i32(4, 1)
                      .str(8, "Hauptlog")
                      .str(29, "LB400001.DAT")
                      .str(11231, "Kontest");
  EXPECT_EQ(key(KeyBuilderJQ4PRO, pro, 1), lk(1));
  EXPECT_EQ(key(KeyBuilderJQ4PRO, pro, 2), "Hauptlog" + sp(12));
  // The name without its extension: 8 characters, with no blanks added.
  EXPECT_EQ(key(KeyBuilderJQ4PRO, pro, 3), "LB400001");
  EXPECT_EQ(key(KeyBuilderJQ4PRO, pro, 4), "Kontest" + sp(13));
  EXPECT_EQ(key(KeyBuilderJQ4PRO, pro, 5), "unchanged");
}

TEST(KeyBuilderTest, PrefixKeys) {
  Rec p = Rec(181).str(4, "DL").str(11, "DL").str(18, "1").str(22, "14").str(25, "28");
  p.str(28, "EU").str(31, "Deutschland").str(62, "230").str(96, "DA").str(110, "D*");
  p.str(172, "ABC").byte(179, '*');
  // The prefix is 6 wide in each key that holds it. Ending a key with it keeps records that share
  // a zone, continent or country name apart and in prefix order.
  const string dl = "DL" + sp(4);
  const struct {
    uint16_t nr;
    string expected;
  } cases[] = {
      {1, dl},
      {2, dl + dl},
      {3, dl + "1  "},
      {4, "14" + dl},
      {5, "28" + dl},
      {6, "EU" + dl},
      {7, "DEUTSCHLAND" + sp(19) + dl},
      {8, "230" + sp(5) + dl},
      {9, "ABC" + sp(3)},
      {10, string("\x02", 1) + dl},
      {11, "D*" + sp(4)},
      {12, "DA" + sp(4)},
      {13, "unchanged"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(key(KeyBuilderQVPREFIX, p, c.nr), c.expected) << "key " << c.nr;

  // The class of key 10: '*' sorts after every 'J'-or-above mark, which sorts after the rest.
  p.byte(179, 'J');
  // The mark's class leads the key, not its code: '*' is 42, below 'J' at 74, and still gets the
  // highest class, 2.
  EXPECT_EQ(key(KeyBuilderQVPREFIX, p, 10), string("\x01", 1) + dl);
  p.byte(179, 'Z');
  EXPECT_EQ(key(KeyBuilderQVPREFIX, p, 10), string("\x01", 1) + dl);
  p.byte(179, 'A');
  EXPECT_EQ(key(KeyBuilderQVPREFIX, p, 10), string("\x00", 1) + dl);
}

// An input-form data record: the fields one after another from offset 23.
Rec formData(const std::vector<string> &fields) {
  // Fields are packed, not at fixed places: each takes its length plus one byte, an empty one a
  // single byte. "abc" at 23 puts the second field at 27, so finding a field means walking over
  // all those before it.
  Rec r(LogbuchRecSize);
  std::size_t at = 23;
  for (const string &f : fields) {
    r.str(at, f);
    at += f.size() + 1;
  }
  return r.i32(4, 12);
}

// Key 1 is the record number; key n from 2 on takes the field named in entry n - 2 of the list.
// The list must not exceed 52 entries, and those not given are 0.
string formKey(const Rec &rec, uint16_t keyNr, const std::vector<uint8_t> &fields) {
  uint8_t keyFields[52] = {};
  std::memcpy(keyFields, fields.data(), fields.size());
  string k = "unchanged";
  KeyBuilderEingabeDatei(rec.data(), keyNr, k, keyFields);
  return k;
}

TEST(KeyBuilderTest, InputFormDataKeysAreUpperCasedFields) {
  // The second field is lower case with umlauts (Windows-1252).
  const Rec rec = formData({"abc",
                            "j\xF6rg m\xFCller-l\xFC"
                            "denscheidt",
                            "", "x"});
  const std::vector<uint8_t> fields = {2, 1, 0, 3, 4};
  EXPECT_EQ(formKey(rec, 1, fields), lk(12));
  // The literal is split because D and E are hex digits and would be read into the \xDC before
  // them. The key is the first 20 of the field's 24 characters.
  EXPECT_EQ(formKey(rec, 2, fields), "J\xD6RG M\xDCLLER-L\xDC"
                                     "DENSCH");
  EXPECT_EQ(formKey(rec, 3, fields), "ABC" + sp(17));
  EXPECT_EQ(formKey(rec, 4, fields), "ABC" + sp(17)); // field 0 is the first field
  // Field 3 is empty and still gives a full-width key of blanks rather than leaving the string
  // unchanged.
  EXPECT_EQ(formKey(rec, 5, fields), sp(20));
  EXPECT_EQ(formKey(rec, 6, fields), "X" + sp(19));
  // The upper-case spelling gives the same key.
  const Rec upper = formData({"ABC", "J\xD6RG M\xDCLLER-L\xDC"
                                     "DENSCHEIDT"});
  EXPECT_EQ(formKey(upper, 2, fields), formKey(rec, 2, fields));
}

TEST(KeyBuilderTest, InputFormKeysStayInsideADamagedRecord) {
  // Every length byte says 255: the walk reaches the end of the record long before field 60.
  Rec rec(LogbuchRecSize);
  for (std::size_t i = 23; i < LogbuchRecSize; ++i)
    rec.byte(i, 0xFF);
  const std::vector<uint8_t> fields = {60, 31};
  // Each step skips 255 + 1 bytes, so field 60 would start at 23 + 59 x 256 = 15127. A field that
  // is not reached counts as empty.
  EXPECT_EQ(formKey(rec, 2, fields), sp(20));
  // Only the width is fixed here, not the content, as the bytes of a damaged record carry no
  // meaning.
  EXPECT_EQ(formKey(rec, 3, fields).size(), 20u);
  EXPECT_EQ(EingabeFeld(rec.data(), 200), "");
}

} // namespace
} // namespace quivel::logbook
