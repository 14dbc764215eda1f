#include "logbook/callkeys.h"
#include "logbook/dxcc_numbers.h"

#include <gtest/gtest.h>

namespace {

using namespace quivel::logbook;

struct CallCase {
  const char *call;
  const char *base;  // wantBaseCall true
  const char *other; // wantBaseCall false
};

TEST(MakeCallKey, BaseCallAndOtherPart) {
  const CallCase cases[] = {
      {"qq2ab", "QQ2AB", "QQ2AB"},
      {"QQ2AB/P", "QQ2AB", "P"},
      {"qq2ab/p", "QQ2AB", "P"},
      {"EA8/QQ2AB", "QQ2AB", "EA8"},
      {"ea8/qq2ab", "QQ2AB", "EA8"},
      // A lone area digit becomes the call's own prefix with that digit.
      {"QQ2AB/5", "QQ2AB", "QQ5"},
      {"5/QQ2AB", "QQ2AB", "5"},
      // Parts ending in three letters or three digits are no calls and no prefixes.
      {"QQ2AB/QRP", "QQ2AB", ""},
      {"QQ2AB/100", "QQ2AB", ""},
      // Entity suffixes stay with the call, whatever the flag; separators are cleaned first.
      {"FR5AB/T", "FR5AB/T", "FR5AB/T"},
      {"fr5ab//t/", "FR5AB/T", "FR5AB/T"},
      {"FR5AB / T", "FR5AB/T", "FR5AB/T"},
      {"SV1AB/A", "SV1AB/A", "SV1AB/A"},
      {"GM3AB/SH", "GM3AB/SH", "GM3AB/SH"},
      {"GM3AB-SC", "GM3AB-SC", "GM3AB-SC"}, // '-' belongs to the call set
      {"GM3AB.SC", "GM3AB/SC", "GM3AB/SC"},
      {"FR5AB/X", "FR5AB", "X"},
      // Three parts: the third is dropped unless the first two form an entity call.
      {"EA8/QQ2AB/P", "QQ2AB", "EA8"},
      {"FR5AB/T/P", "FR5AB/T", "P"},
      // Four parts after an entity suffix join the first two without a separator.
      {"FR5AB/T/EA8/P", "FR5ABT", "EA8"},
      {"QQ2AB/P/EA8/X", "QQ2AB", "P"},
      // A part that is an entity's own prefix is the other part.
      {"HK0SB/K1AB", "K1AB", "HK0SB"},
      {"QQ1/VK9X", "QQ1", "VK9X"},
      {"/QQ2AB", "QQ2AB", ""},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(MakeCallKey(c.call, true), c.base);
    EXPECT_EQ(MakeCallKey(c.call, false), c.other);
  }
}

TEST(MakeCallKey, LongCallsAreNotCut) {
  const std::string longCall = "QQ2ABCDEFGHIJKLMNOPQRSTUVW";
  EXPECT_EQ(MakeCallKey(longCall, true), longCall);
  EXPECT_EQ(MakeCallKey(longCall + "/P", true), longCall);
}

TEST(IsEntitySuffix, Combinations) {
  EXPECT_TRUE(IsEntitySuffix("SV2AB", "A"));
  EXPECT_TRUE(IsEntitySuffix("JW5X", "S"));
  EXPECT_TRUE(IsEntitySuffix("3Y0X", "P"));
  EXPECT_TRUE(IsEntitySuffix("FO5AB", "C"));
  EXPECT_TRUE(IsEntitySuffix("3D2AB", "R"));
  EXPECT_TRUE(IsEntitySuffix("VQ9X", "D"));
  EXPECT_TRUE(IsEntitySuffix("ZK1X", "N"));
  EXPECT_TRUE(IsEntitySuffix("GM3AB", "SC"));
  EXPECT_FALSE(IsEntitySuffix("SV2AB", "B"));
  EXPECT_FALSE(IsEntitySuffix("GM3AB", "S"));
  EXPECT_FALSE(IsEntitySuffix("GW3AB", "SH"));
  EXPECT_FALSE(IsEntitySuffix("FO5AB", "ACF"));
  EXPECT_FALSE(IsEntitySuffix("", "A"));
}

TEST(VorexCallKey, OlderRules) {
  const CallCase cases[] = {
      {"qq2ab", "QQ2AB", "QQ2AB"},
      {"SV1AB/A", "SV1AB/A", "SV1AB/A"},
      {"sv1ab/a", "SV1AB/A", "SV1AB/A"},
      {"QQ2AB/P", "QQ2AB", "QQ2AB"},
      {"EA8/QQ2AB", "QQ2AB", "EA8"},
      {"QQ2AB/EA8", "QQ2AB", "QQ2AB"},
      {"GM3AB/SH", "GM3AB/SH", "GM3AB/SH"},
      {"3D2AB/R", "3D2AB/R", "3D2AB/R"},
      {"FO0AB/A", "FO0AB/A", "FO0AB/A"},
      {"FO5AB/A", "FO5AB", "FO5AB"},
      {"W1/QQ2AB/P", "QQ2AB", "W1"},
      {"/QQ2AB", "QQ2AB", "QQ2AB"},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(VorexCallKey(c.call, true), c.base);
    EXPECT_EQ(VorexCallKey(c.call, false), c.other);
  }
}

TEST(DxccNumbers, TableEntriesAndLookup) {
  const auto &table = DxccNumberTable();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(table[i].size(), 5u);
  }
  // A sample across the table, checked against the list it was generated from.
  EXPECT_EQ(table[0], "VE   ");
  EXPECT_EQ(table[14], "RA-AS");
  EXPECT_EQ(table[87], "HP   ");
  EXPECT_EQ(table[136], "HL   ");
  EXPECT_EQ(table[208], "ON   ");
  EXPECT_EQ(table[217], "OKOM ");
  EXPECT_EQ(table[227], "HK0SB");
  EXPECT_EQ(table[459], "3D2/R");
  EXPECT_EQ(table[519], "PJ4  ");

  struct Case {
    const char *text;
    const char *prefix;
  };
  const Case cases[] = {{"230", "DL   "},  {"73", "     "}, {"1", "VE   "}, {"520", "PJ4  "},
                        {" 230", "DL   "}, {"0", ""},       {"521", ""},    {"abc", ""},
                        {"", ""},          {"-5", ""},      {"230 ", ""},   {"23x", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DxccPrefixByNumber(c.text), c.prefix);
  }
  EXPECT_TRUE(IsDxccNumberTableEntry("DL"));
  EXPECT_TRUE(IsDxccNumberTableEntry("3D2/R"));
  EXPECT_FALSE(IsDxccNumberTableEntry("DL "));
  EXPECT_FALSE(IsDxccNumberTableEntry("QQ"));
}

} // namespace
