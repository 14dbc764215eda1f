#include "logbook/catalogue.h"
#include "logbook/prefix.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "support/logbook_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quivel::logbook;
using namespace quivel::recordstore;

DayNumber day(int d, int m, int y) {
  return DMYToDate(d, m, y);
}

struct Entry {
  const char *prefix;
  const char *dxcc;
  const char *alternative = "";
  DayNumber firstDay = 0;
  DayNumber lastDay = 0;
  const char *earlier = "";
  DayNumber earlierLastDay = 0;
  const char *older = "";
  DayNumber olderLastDay = 0;
  char rangeStart = '\0';
  const char *redirection = "";
};

// A prefix file in memory: the records in the order they were added, searched by the lookup's
// keys as the record store orders them (bytes; equal keys in the order of adding).
class MemoryPrefixFile : public PrefixFile {
public:
  std::vector<TPrefixRec> records;
  TPrefixRec buffer{};

  bool SearchRecord(uint16_t keyNr, const std::string &key) override {
    for (const TPrefixRec &r : records) {
      if (PrefixLookupKey(r, keyNr) == key) {
        buffer = r;
        return true;
      }
    }
    return false;
  }
  bool FindRecord(uint16_t keyNr, const std::string &key) override {
    const TPrefixRec *best = nullptr;
    std::string bestKey;
    for (const TPrefixRec &r : records) {
      const std::string k = PrefixLookupKey(r, keyNr);
      if (k >= key && (best == nullptr || k < bestKey)) {
        best = &r;
        bestKey = k;
      }
    }
    if (best == nullptr)
      return false;
    buffer = *best;
    return true;
  }
  uint8_t *RecordBuffer() override { return reinterpret_cast<uint8_t *>(&buffer); }
};

// The same lookups on a prefix file in memory and on the catalogue's QVPREFIX, a data file of
// the record store in a temporary data directory.
class PrefixFileTest : public testing::TestWithParam<bool> {
protected:
  bool onDisk() const { return GetParam(); }

  void SetUp() override {
    quivel::platform::hooks().now = [] {
      return quivel::platform::LocalDateTime{2026, 6, 15, 12, 0, 0, 0};
    };
    if (onDisk()) {
      ifdHooks().isOwnFile = [](const std::string &) { return true; };
      ASSERT_TRUE(env.start());
      ASSERT_TRUE(OpenQVPREFIX());
      diskFile = std::make_unique<TIFDPrefixFile>(*Dateien.QVPREFIX.F);
    }
    for (const Entry &e : entries())
      add(e);
  }

  void TearDown() override {
    if (onDisk()) {
      diskFile.reset();
      CloseQVPREFIX();
      StopDateiverwaltung();
      EXPECT_TRUE(exits.empty()) << "the record store ended the program";
    }
  }

  PrefixFile &prefixFile() {
    if (onDisk())
      return *diskFile;
    return file;
  }

  static std::vector<Entry> entries() {
    return {
        {"K", "K"},
        {"KH6", "KH6"},
        {"DL", "DL"},
        {"QQ9", "QQ", "", 0, 0, "", 0, "", 0, '0'}, // QQ0 .. QQ9
        {"ZZ?", "ZZ"},
        {"X~1", "XX"},
        {"VV", "VV"},
        {"OO", "VV", "", 0, 0, "", 0, "", 0, '\0', "VV#"},
        {"AL", "A1X", "1"},
        {"AL", "A2X", "2"},
        {"AM", "AM1", "1"},
        {"AM", "AMD", "-"},
        {"AM", "AM2", "2"},
        {"OLD", "OLD", "", day(1, 1, 1990), day(31, 12, 1999)},
        {"NEW", "NEW", "", 0, 0, "OLD", day(31, 12, 1999)},
        {"RA9", "RA-AS"},
        {"UA", "UA", "", 0, 0, "", 0, "RA", day(31, 12, 1991)},
        {"TX", "TX", "", 0, day(31, 12, 2000)},
        {"TT", "TT", "", 0, 0, "", 0, "", 0, '\0', "TX-NT"},
        {"TU", "TU", "", 0, 0, "", 0, "", 0, '\0', "TX"},
        {"LP", "LP", "", 0, 0, "", 0, "", 0, '\0', "LQQ"},
        {"LQQ", "LQQ", "", 0, 0, "", 0, "", 0, '\0', "LP"},
    };
  }

  void add(const Entry &e) {
    TPrefixRec r{};
    r.Prefix = e.prefix;
    r.DxccPrefix = e.dxcc;
    r.AlternativeNr = e.alternative;
    r.FirstDay = e.firstDay;
    r.LastDay = e.lastDay;
    r.EarlierPrefix = e.earlier;
    r.EarlierPrefixLastDay = e.earlierLastDay;
    r.OlderPrefix = e.older;
    r.OlderPrefixLastDay = e.olderLastDay;
    r.RangeStart = e.rangeStart;
    r.Redirection = e.redirection;
    if (onDisk()) {
      std::memcpy(Dateien.QVPREFIX.Buf, &r, sizeof r);
      Dateien.QVPREFIX.F->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0) << e.prefix;
    } else {
      file.records.push_back(r);
    }
  }

  struct Found {
    uint8_t result;
    std::string prefix;
    std::string dxcc;
  };
  Found lookup(const std::string &call, DayNumber when = 0) {
    const uint8_t result =
        onDisk() ? FindPrefixForCall(call, when) : FindPrefixForCall(prefixFile(), call, when);
    const TPrefixRec r = CurrentPrefixRecord(prefixFile());
    return {result, r.Prefix.str(), r.DxccPrefix.str()};
  }

  // First: the prefix file below goes before the environment resets the program-wide state.
  quivel::test::LogbookEnv env;
  std::vector<int> &exits = env.exits;
  MemoryPrefixFile file;
  std::unique_ptr<TIFDPrefixFile> diskFile;
};

INSTANTIATE_TEST_SUITE_P(InMemoryAndOnDisk, PrefixFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &param) {
                           return param.param ? "QVPREFIX" : "Memory";
                         });

TEST_P(PrefixFileTest, FindsTheLongestPrefixAndExtendsShortOnes) {
  struct Case {
    const char *call;
    uint8_t result;
    const char *prefix;
    const char *dxcc;
  };
  const Case cases[] = {
      {"K1ABC", 0, "K1", "K"},     // one letter + the call's digit
      {"KH6XYZ", 0, "KH6", "KH6"}, // the longest prefix first
      {"KA1ABC", 0, "K1", "K"},    // one letter + the digit in position 3
      {"DL1ABC", 0, "DL1", "DL"},  // two letters + the digit in position 3
      {"DL", 0, "DL", "DL"},       // a call of two characters is not extended
      {"QQ5AB", 0, "QQ5", "QQ"},   // the range QQ0 .. QQ9 shows the call's digit
      {"ZZ7XY", 0, "ZZ7", "ZZ"},   // '?' takes the call's character
      {"XA1BC", 0, "XA1", "XX"},   // '~' takes the call's character
      {"1AB", 1, "", ""},          {"", 1, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    const Found found = lookup(c.call);
    EXPECT_EQ(found.result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(found.prefix, c.prefix);
      EXPECT_EQ(found.dxcc, c.dxcc);
    }
  }
  // A call longer than 20 characters is resolved from its first 20.
  EXPECT_EQ(lookup("KH6" + std::string(30, 'X')).dxcc, "KH6");
}

TEST_P(PrefixFileTest, DefaultAlternative) {
  // Alternatives 1 and 2: the default is 1; with an alternative "-" it is "-".
  EXPECT_EQ(lookup("AL7AB").dxcc, "A1X");
  EXPECT_EQ(lookup("AM7AB").dxcc, "AMD");

  // A candidate with "-" and a digit finds that alternative and clears its number.
  PrefixLookup direct(prefixFile(), day(15, 6, 2026));
  char wildcard = 'x';
  ASSERT_TRUE(direct.MatchPrefixRecord("AL-2", wildcard, false));
  EXPECT_EQ(wildcard, '\0');
  EXPECT_EQ(CurrentPrefixRecord(prefixFile()).DxccPrefix.str(), "A2X");
  EXPECT_TRUE(CurrentPrefixRecord(prefixFile()).AlternativeNr.empty());
  EXPECT_FALSE(direct.MatchPrefixRecord("AL-3", wildcard, false));
}

TEST_P(PrefixFileTest, DaysAndRedirections) {
  struct Case {
    const char *call;
    DayNumber when;
    uint8_t result;
    const char *prefix;
    const char *dxcc;
  };
  const Case cases[] = {
      // The entity's own days.
      {"OLD1", day(1, 1, 1995), 0, "OLD", "OLD"},
      {"OLD1", day(1, 1, 1980), 2, "", ""},
      {"OLD1", day(1, 1, 2005), 2, "", ""},
      {"OLD1", 0, 2, "", ""}, // today
      // An earlier prefix holds the entity up to its day; the call keeps its own prefix.
      {"NEW1", day(1, 1, 1995), 0, "NEW", "OLD"},
      {"NEW1", day(31, 12, 1999), 0, "NEW", "OLD"},
      {"NEW1", day(1, 1, 2000), 0, "NEW", "NEW"},
      // An older prefix "RA" gets the call's area digit.
      {"UA9XYZ", day(1, 1, 1990), 0, "UA9", "RA-AS"},
      {"UA9XYZ", day(1, 1, 1995), 0, "UA9", "UA"},
      // A pattern ending in "#" replaces the prefix and keeps the rest of the call.
      {"OO3AB", day(1, 1, 1995), 0, "OO3", "VV"},
      // A pattern of the prefix's length replaces it at the start; the lookup day stays.
      {"TU1AB", day(1, 1, 1995), 0, "TU1", "TX"},
      // A target that does not exist at the day ends the pattern's lookup as not found.
      {"TU1AB", day(1, 1, 2005), 1, "", ""},
      // "-NT": the target is resolved at today's date, where TX no longer exists.
      {"TT1AB", day(1, 1, 1995), 2, "", ""},
      // Redirections that loop end as not found.
      {"LP1AB", day(1, 1, 1995), 1, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.call << " " << c.when);
    const Found found = lookup(c.call, c.when);
    EXPECT_EQ(found.result, c.result);
    if (c.result == 0) {
      EXPECT_EQ(found.prefix, c.prefix);
      EXPECT_EQ(found.dxcc, c.dxcc);
    }
  }
}

TEST_P(PrefixFileTest, RecursionBudget) {
  PrefixLookup lookup(prefixFile(), day(15, 6, 2026));
  EXPECT_EQ(lookup.ResolveCallPrefix("LP1AB", day(1, 1, 1995)), 1);
  EXPECT_EQ(lookup.recordCounter(), 6); // the sixth entry gives up
  PrefixLookup fresh(prefixFile(), day(15, 6, 2026));
  for (int i = 0; i < 5; ++i)
    fresh.ResolveCallPrefix("DL1ABC", day(1, 1, 1995));
  EXPECT_EQ(fresh.ResolveCallPrefix("DL1ABC", day(1, 1, 1995)), 1);
}

// Two records whose wildcards keep sending the shortened call back to each other: the lookup
// gives up instead of running for ever.
TEST(PrefixLookupLoop, TradingWildcardsEndsAsNotFound) {
  MemoryPrefixFile file;
  for (const char *prefix : {"YY?", "YY?A~"}) {
    TPrefixRec r{};
    r.Prefix = prefix;
    r.DxccPrefix = "YY";
    file.records.push_back(r);
  }
  EXPECT_EQ(FindPrefixForCall(file, "YY2ABC", DMYToDate(1, 1, 2020)), 1);
  // The same wildcard record still serves a call that does not reach the second one.
  EXPECT_EQ(FindPrefixForCall(file, "YY2XYZ", DMYToDate(1, 1, 2020)), 0);
  EXPECT_EQ(CurrentPrefixRecord(file).Prefix.str(), "YY2");
}

TEST(PrefixRecord, LayoutAndKeys) {
  TPrefixRec r{};
  r.Prefix = "3D2";
  r.DxccPrefix = "3D2/C";
  r.AlternativeNr = "1";
  EXPECT_EQ(PrefixLookupKey(r, 1), "3D2   ");
  EXPECT_EQ(PrefixLookupKey(r, 2), "3D2/C 3D2   ");
  EXPECT_EQ(PrefixLookupKey(r, 3), "3D2   1  ");
  r.FirstDay = 0x01020304;
  const auto *bytes = reinterpret_cast<const unsigned char *>(&r);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes + 4), 4), std::string("\x03"
                                                                                   "3D2"));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes + 11), 6), std::string("\x05"
                                                                                    "3D2/C"));
  EXPECT_EQ(bytes[80], 0x04);
  EXPECT_EQ(bytes[83], 0x01);
}

} // namespace
