// The typed edit field: showing and reading each data type through its picture.
#include "controls/qxedit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

TEST(QxEditSetValue, IntegerTypesFormatThroughTheMaskOrTheTypesDefault) {
  struct Case {
    qxeditdatatype type;
    std::string mask;
    int32_t value;
    const char *shown;
    const char *maskAfter;
  };
  // An empty mask is replaced by the default of the data type, and that default stays in the field
  // afterwards. A number too wide for its picture shows as asterisks, "**" for 1234 in "##", yet
  // SetValue still reports success. In the last row the nines have become hashes, and the integer
  // 7 shows without decimals although the picture has them.
  const Case cases[] = {
      {dtInteger, "", 1234, "1234", "########"}, {dtInteger, "#,###", 1234, "1,234", "#,###"},
      {dtInteger, "##", 1234, "**", "##"},       {dtLongint, "", -5, "-5", "########"},
      {dtWord, "", 65535, "65535", "########"},  {dtByte, "", 255, "255", "###"},
      {dtInteger, "999.99", 7, "7", "###.##"},
  };
  for (const Case &c : cases) {
    TqxEdit edit;
    edit.setDataType(c.type);
    edit.SetPictureMask(c.mask);
    bool ok = false;
    // The C++ type of the argument picks the overload and has to suit the field's data type, hence
    // the casts. The values of the word and byte rows, 65535 and 255, just fit their types, so
    // nothing is lost.
    if (c.type == dtWord)
      ok = edit.SetValue(static_cast<uint16_t>(c.value));
    else if (c.type == dtByte)
      ok = edit.SetValue(static_cast<uint8_t>(c.value));
    else
      ok = edit.SetValue(c.value);
    EXPECT_TRUE(ok);
    EXPECT_EQ(edit.TextValue(), c.shown) << c.value << " " << c.mask;
    EXPECT_EQ(edit.PictureMask(), c.maskAfter);
  }
}

TEST(QxEditSetValue, RealTypesCharAndString) {
  TqxEdit edit;
  edit.setDataType(dtDouble);
  ASSERT_TRUE(edit.SetValue(3.5));
  EXPECT_EQ(edit.TextValue(), "3.50");
  EXPECT_EQ(edit.PictureMask(), "########.##");
  // The same value again leaves what the user typed.
  edit.setText("3,5");
  // Had the field been written again, the text would now be "3.50", the form the default mask
  // gives. The next call, with a different value, does replace the typed text.
  edit.SetValue(3.5);
  EXPECT_EQ(edit.TextValue(), "3,5");
  edit.SetValue(4.25);
  EXPECT_EQ(edit.TextValue(), "4.25");

  TqxEdit extended;
  extended.setDataType(dtExtended);
  // The decimals follow the picture: three places here give "2.500", where the default mask gives
  // two.
  extended.SetPictureMask("###.###");
  extended.SetValue(Extended80::fromDouble(2.5));
  EXPECT_EQ(extended.TextValue(), "2.500");
  extended.setText("2,5");
  extended.SetValue(Extended80::fromDouble(2.5));
  EXPECT_EQ(extended.TextValue(), "2,5");

  TqxEdit real;
  real.setDataType(dtReal);
  real.SetValue(Real48::fromDouble(-1.25));
  EXPECT_EQ(real.TextValue(), "-1.25");
  TqxEdit single;
  single.setDataType(dtSingle);
  single.SetValue(0.5f);
  EXPECT_EQ(single.TextValue(), "0.50");

  TqxEdit ch;
  ch.setDataType(dtChar);
  ch.SetValue('Q');
  EXPECT_EQ(ch.TextValue(), "Q");
  // A zero character empties the field; it does not put a one-character text there.
  ch.SetValue('\0');
  EXPECT_EQ(ch.TextValue(), "");

  TqxEdit text;
  // Strings going in and out hold one byte per character, while text() is Unicode. The bytes 0xFC
  // and 0xDF show as two letters and come back as the same two bytes. No data type is set here, so
  // a new field already takes strings.
  text.SetValue(std::string("Gr\xFC\xDF"));
  EXPECT_EQ(text.text(), QString::fromUtf8("Gr\u00FC\u00DF"));
  EXPECT_EQ(text.TextValue(), "Gr\xFC\xDF");
}

TEST(QxEditGetValue, TheFieldsOwnDecimalReading) {
  struct Case {
    const char *text;
    double value;
  };
  // Comma and point both work as the decimal sign, and digits may be missing on one side of it
  // ("12," or ",5"). Text that is not a number as a whole reads as 0, so "2,x" gives 0 and not 2.
  // An exponent is accepted.
  const Case cases[] = {
      {"3,5", 3.5}, {"3.5", 3.5}, {"12,", 12},    {",5", 0.5},    {"-3,5", -3.5}, {"-3.5", -3.5},
      {"abc", 0},   {"", 0},      {"1,25", 1.25}, {"-0,5", -0.5}, {"2,x", 0},     {"1e2", 100},
  };
  for (const Case &c : cases) {
    TqxEdit edit;
    edit.setDataType(dtDouble);
    edit.setText(c.text);
    // No row expects -99, so a call that returned true without storing anything would be noticed,
    // even in the rows that read as 0.
    double value = -99;
    ASSERT_TRUE(edit.GetValue(value));
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;

    TqxEdit ext;
    ext.setDataType(dtExtended);
    ext.setText(c.text);
    Extended80 e;
    ext.GetValue(e);
    EXPECT_DOUBLE_EQ(e.toDouble(), c.value) << c.text;
  }
  TqxEdit real;
  real.setDataType(dtReal);
  real.setText("-3,5");
  Real48 r;
  real.GetValue(r);
  EXPECT_DOUBLE_EQ(r.toDouble(), -3.5);
  TqxEdit single;
  single.setDataType(dtSingle);
  single.setText("0,25");
  float f = 0;
  single.GetValue(f);
  EXPECT_FLOAT_EQ(f, 0.25f);
}

TEST(QxEditGetValue, IntegersGiveZeroOnErrorsAndWordAndByteAreClampedToTheirRange) {
  struct Case {
    qxeditdatatype type;
    const char *text;
    int64_t value;
  };
  // Byte and word clamp a readable number to their range: "300" gives 255 and "-1" gives 0. The
  // 32-bit types do not clamp: 2147483648, one above the largest value, gives 0. Text that is not
  // an integer throughout gives 0 too, including "1,234", although the mask "#,###" shows a number
  // in just that form.
  const Case cases[] = {
      {dtByte, "12x", 0},
      {dtByte, "12", 12},
      {dtByte, "300", 255},
      {dtByte, "-1", 0},
      {dtWord, "70000", 65535},
      {dtWord, "65535", 65535},
      {dtWord, "-7", 0},
      {dtInteger, "-42", -42},
      {dtLongint, "2147483647", 2147483647},
      {dtLongint, "2147483648", 0},
      {dtInteger, "", 0},
      {dtInteger, "1,234", 0},
  };
  for (const Case &c : cases) {
    TqxEdit edit;
    edit.setDataType(c.type);
    edit.setText(c.text);
    // The wide type holds the result of all three branches, so one comparison serves them all.
    // Each variable starts at 1, a value that no row expects.
    int64_t got = -1;
    if (c.type == dtByte) {
      uint8_t v = 1;
      ASSERT_TRUE(edit.GetValue(v));
      got = v;
    } else if (c.type == dtWord) {
      uint16_t v = 1;
      ASSERT_TRUE(edit.GetValue(v));
      got = v;
    } else {
      int32_t v = 1;
      ASSERT_TRUE(edit.GetValue(v));
      got = v;
    }
    EXPECT_EQ(got, c.value) << c.text;
  }
}

TEST(QxEditGetValue, CharStringAndVariablesOfTheWrongType) {
  TqxEdit ch;
  ch.setDataType(dtChar);
  char c = 'x';
  // Blanks before the character are skipped; an empty field gives the zero character, the reverse
  // of what SetValue does with it.
  ch.setText("  Q ");
  ch.GetValue(c);
  EXPECT_EQ(c, 'Q');
  ch.setText("");
  ch.GetValue(c);
  EXPECT_EQ(c, '\0');

  TqxEdit text;
  // A longer text is not refused; the string read from it is cut to 255 characters.
  text.setText(QString(300, 'a'));
  std::string s;
  text.GetValue(s);
  EXPECT_EQ(s.size(), 255u);

  // A variable that does not fit the data type is left alone.
  TqxEdit number;
  number.setDataType(dtInteger);
  number.setText("5");
  std::string untouched = "keep";
  EXPECT_FALSE(number.GetValue(untouched));
  EXPECT_EQ(untouched, "keep");
  uint8_t byte = 9;
  // The type of the variable decides, not the number: 5 would fit into a byte, but the field holds
  // an integer. The refused SetValue below likewise leaves the text alone.
  EXPECT_FALSE(number.GetValue(byte));
  EXPECT_EQ(byte, 9);
  EXPECT_FALSE(number.SetValue(2.0));
  EXPECT_EQ(number.TextValue(), "5");
}

TEST(QxEditProperties, MaskNinesBecomeHashesAndAlignmentTakesEffect) {
  TqxEdit edit;
  edit.SetPictureMask("999.99");
  EXPECT_EQ(edit.PictureMask(), "###.##");
  EXPECT_EQ(edit.Alignment(), Qt::AlignLeft);
  edit.SetAlignment(Qt::AlignRight);
  EXPECT_EQ(edit.Alignment(), Qt::AlignRight);
  // The property alone could change without any effect on screen, so the line edit's own alignment
  // is checked as well. Only the one bit is tested, as Qt may keep a vertical flag beside it.
  EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
  edit.Tag2 = 17;
  EXPECT_EQ(edit.Tag2, 17);
}

} // namespace
