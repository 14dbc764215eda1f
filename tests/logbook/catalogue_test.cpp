// The data-file catalogue on real files: what each open creates, sharing and use counts, the
// repairs and default records made at open, and the snapshot clean-up.

#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/keys.h"
#include "logbook/records.h"
#include "logbook/siblingkeys.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/logbook_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quivel::logbook {
namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;

// Copies four bytes in the machine's own byte order. An offset too near the end gives 0, so a
// missing or truncated header field shows up as a failed comparison and not as a read past the
// buffer.
int32_t longAt(const std::string &bytes, std::size_t offset) {
  int32_t v = 0;
  if (offset + 4 <= bytes.size())
    std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// A sibling product's key layout for the tests: n keys of the given lengths, built from the
// record's first bytes after the header.
KeySchema testSchema(std::vector<KeyDef> keys) {
  KeySchema s;
  s.keys = std::move(keys);
  // The record must have at least eight bytes, because bytes 4 to 7 form the key text. The key
  // number's last digit follows: a record holding QSO1 there gives QSO11 for key 1 and QSO12 for
  // key 12. Keys 2 and 12 thus get the same text, but each belongs to its own index.
  s.builder = [](const void *record, uint16_t keyNr) {
    const auto *b = static_cast<const uint8_t *>(record);
    return std::string(reinterpret_cast<const char *>(b + 4), 4) + char('0' + keyNr % 10);
  };
  return s;
}

// Gives each test fresh program and data directories, kept apart so that a file created in the
// wrong one is noticed. The record store's paths and hooks are globals, so SetUp assigns them anew
// before each test.
class CatalogueTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The program and data directories apart, inside the environment's directory.
    prog_ = tmp_.path() + "/prog/";
    data_ = tmp_.path() + "/daten/";
    fs::create_directories(prog_);
    fs::create_directories(data_);
    rs::ProgrammPfad = prog_;
    rs::GefundenerDatenPfad = data_;
    rs::DatenPfad = data_;
    rs::TempPfad = data_ + "temp/";
    // This path is a global that SiblingProfileOneIsPointedAtLogbookOne sets to its own temporary
    // directory. Clearing it keeps that value out of the tests that run afterwards.
    ZentrellaEinstellungenPfad.clear();
    // Notices of the record store count as messages here.
    rs::ifdHooks().showHinweis = [this](const std::string &text) { messages_.push_back(text); };
    // Every file of the test directory may be created by the record store.
    rs::ifdHooks().isOwnFile = [this](const std::string &fullName) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // a full name outside the temporary directory is refused.
      return fullName.rfind(tmp_.path(), 0) == 0;
    };
    // Started last, when the paths and hooks are in place. If this fails, the test body is skipped
    // but TearDown still runs.
    ASSERT_TRUE(env_.start());
  }

  void TearDown() override {
    // One CloseDatei gives back one use, so an entry opened three times needs three calls before F
    // becomes null. Looping until then also cleans up after a test that stopped at a failed ASSERT
    // with files still open.
    for (DateiEintrag *e : Dateien.all())
      while (e->F != nullptr)
        CloseDatei(e->F, e->Buf, 0);
    rs::StopDateiverwaltung();
    // Checked after the stop, so that an exit requested while files are closed or the store shuts
    // down is counted too.
    EXPECT_TRUE(exitCodes_.empty()) << "the record store ended the program";
  }

  // A label in AktLabel whose logbook is the given file of the given kind and program.
  void setLabelLogbook(const std::string &file, uint8_t kind, const std::string &program) {
    // AktLabel points into the QVLABELS record buffer, so that file must be open first. The values
    // go into the buffer only; no record is written. A failed ASSERT leaves this helper, not the
    // calling test.
    ASSERT_NE(AktLabel, nullptr);
    AktLabel->Logbuch.Datei = file;
    AktLabel->Logbuch.Art = kind;
    AktLabel->Logbuch.Programm = program;
  }

  // Must stay the first member: the references below are bound to it or to its parts, and members
  // are initialised in the order of declaration.
  test::LogbookEnv env_;
  // The environment's temporary directory (path() and file(name)).
  const test::LogbookEnv &tmp_ = env_;
  std::string prog_, data_;
  std::vector<int> &exitCodes_ = env_.exits;
  std::vector<std::string> &messages_ = env_.messages;
};

// The record length and keys written into the headers of a new file pair.
struct Created {
  int32_t recLen = 0;
  int32_t keyCount = 0;
  std::string keys; // "30u,22d,31u"
};

// Works from the raw bytes on disk, not through the record store, so the check does not depend on
// the code under test. The .DAT header gives the record length and key count; the .IX file is then
// walked from one key header to the next.
Created readHeaders(const std::string &stem) {
  Created c;
  const std::string dat = test::readFileBytes(stem + ".DAT");
  c.recLen = longAt(dat, 12);
  c.keyCount = longAt(dat, 16);
  const std::string ix = test::readFileBytes(stem + ".IX");
  std::size_t h = 0;
  // The last field read from a key header ends at byte 28. If the index file is too short, the
  // walk stops early and the shorter key list fails the caller's comparison.
  for (int k = 1; k <= c.keyCount && h + 28 <= ix.size(); ++k) {
    const int32_t pageSize = longAt(ix, h + 12);
    uint16_t perPage = 0;
    std::memcpy(&perPage, ix.data() + h + 26, 2);
    // A stored 0 is taken as 62 entries per page, which also keeps the division below from
    // dividing by zero.
    if (perPage == 0)
      perPage = 62;
    // A page is 6 bytes plus, for each entry, the key length and 9 more bytes. With 62 entries and
    // a page of 874 bytes, (874 - 6) / 62 is 14, and 14 - 9 gives a key length of 5.
    const int keyLen = (pageSize - 6) / perPage - 9;
    if (!c.keys.empty())
      c.keys += ',';
    c.keys += std::to_string(keyLen) + (ix[h + 20] != 0 ? "d" : "u");
    // The next key's header lies exactly one page further on, and page sizes differ with the key
    // length, so the offset has to be summed up key by key.
    h += static_cast<std::size_t>(pageSize);
  }
  return c;
}

// Runs in three passes: open all rows, close all entries, then compare the headers on disk. The
// files opened before the table supply the label and form records from which some rows take their
// file name or key count.
TEST_F(CatalogueTest, EveryRowCreatesItsFileWithItsRecordLengthAndKeys) {
  ASSERT_TRUE(OpenQVLABELS());
  ASSERT_TRUE(OpenQVINPUT());
  // OpenEingabeDatei reads both values from this record. The name without a directory leads to
  // data_, and the count of 3 gives the three keys 5u,20d,20d expected in the input form row.
  Dateien.QVINPUT.rec<TEingabeRec>()->Logbuch.Datei = "QV000001";
  Dateien.QVINPUT.rec<TEingabeRec>()->Logbuch.LogbuchSchluesselAnzahl = 3;
  setLabelLogbook("", laDBase, "");
  AktLabel->Logbuch.AuswahlSchluesselAnzahl = 0;
  AktLabel->Logbuch.LogbuchSchluesselAnzahl = 0;
  // The layouts of the sibling files come from these hooks. Their key counts of 16, 14 and 12 must
  // match the number of 8d entries in the three set 2 rows.
  catalogueHooks().kqso2000Keys = [] {
    return testSchema(std::vector<KeyDef>(16, KeyDef{8, true, true}));
  };
  catalogueHooks().kevaqso9Keys = [] {
    return testSchema(std::vector<KeyDef>(14, KeyDef{8, true, true}));
  };
  catalogueHooks().kevaqso8Keys = [] {
    return testSchema(std::vector<KeyDef>(12, KeyDef{8, true, true}));
  };

  const std::string t = rs::TempPfad;
  // The stem is the path without extension, since readHeaders appends .DAT and .IX itself. The
  // keys text gives each length followed by d or u for a set or clear flag byte. QVLABELS and
  // QVINPUT are open already, so their rows just return true and add no further use.
  const struct Row {
    const char *what;
    std::function<bool()> open;
    std::string stem;
    int32_t recLen;
    const char *keys;
  } rows[] = {
      {"KEVASETP", OpenKEVASETP, data_ + "KEVASETP", 2296, "5u"},
      {"KEVA1001", OpenKEVA1001, data_ + "KEVA1001", 188, "30u,22d,31u"},
      {"KEVA1EE1", OpenKEVA1EE1, data_ + "KEVA1EE1", 188, "30u,22d,31u"},
      {"KEVA1002", OpenKEVA1002, data_ + "KEVA1002", 103, "30u"},
      {"KEVA1EE2", OpenKEVA1EE2, data_ + "KEVA1EE2", 103, "30u"},
      {"QVLABELS", [] { return true; }, data_ + "QVLABELS", 3317, "35u"},
      {"QVLABELB", OpenQVLABELB, data_ + "QVLABELB", 3317, "35u"},
      {"QVLABELV", OpenQVLABELV, data_ + "QVLABELV", 3317, "35u"},
      {"QVLTMP", [] { return OpenQVLTMP(7); }, t + "QVLTMP0007", 3317, "35u"},
      {"QVLABELN", OpenQVLABELN, data_ + "QVLABELN", 1016, "5u"},
      {"QVLABENV", OpenQVLABENV, data_ + "QVLABENV", 1016, "5u"},
      {"KEVA1004", OpenKEVA1004, data_ + "KEVA1004", 178, "30u"},
      {"QVSELECT", OpenQVSELECT, t + "QVSELECT", 32, "5u,5u"},
      {"QVPREFIX", OpenQVPREFIX, data_ + "QVPREFIX", 181,
       "6d,12d,9d,8d,8d,8d,36d,14d,13d,7d,6d,6d"},
      {"KEVAQSLM", OpenKEVAQSLM, data_ + "KEVAQSLM", 44, "12d,16d"},
      {"KEVAQSLO", OpenKEVAQSLO, data_ + "KEVAQSLO", 98, "12d"},
      {"KEVAIH", OpenKEVAIH, data_ + "KEVAIH", 141, "5u,30u"},
      {"KEVAIN", OpenKEVAIN, data_ + "KEVAIN", 54, "5u,10d"},
      {"QVINPUT", [] { return true; }, data_ + "QVINPUT", 3202, "5u,30d"},
      {"QVINPUTS", OpenQVINPUTS, data_ + "QVINPUTS", 440, "5u,10d"},
      {"input form", OpenEingabeDatei, data_ + "QV000001", 23, "5u,20d,20d"},
      {"PRINTED", OpenPRINTED, data_ + "PRINTED", 217, "22d,24d,24d,30d,24d"},
      {"QVAUSW", OpenQVAUSW, data_ + "QVAUSW", 1181, "20u"},
      {"KEVALB", OpenKEVALB, prog_ + "KEVALB", 23, "5u"},
      {"KEVAQSO", OpenKEVAQSO, t + "KEVAQSO", 23, "5u"},
      {"KQSO2000 set 2", OpenKQSO2000Auswahl, prog_ + "KQSO2000", 293,
       "8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d"},
      {"KEVAQSO9 set 2", OpenKEVAQSO9Auswahl, prog_ + "KEVAQSO9", 293,
       "8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d"},
      {"KEVAQSO8 set 2", OpenKEVAQSO8Auswahl, prog_ + "KEVAQSO8", 721,
       "8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d,8d"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(row.open());
  }
  // Key counts of 0 are written back as 1.
  EXPECT_EQ(int32_t{AktLabel->Logbuch.LogbuchSchluesselAnzahl}, 1);
  EXPECT_EQ(int32_t{AktLabel->Logbuch.AuswahlSchluesselAnzahl}, 1);
  // The label's key counts have to be checked before this loop, because closing QVLABELS sets
  // AktLabel to null.
  for (DateiEintrag *e : Dateien.all())
    while (e->F != nullptr)
      CloseDatei(e->F, e->Buf, 0);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const Created c = readHeaders(row.stem);
    EXPECT_EQ(c.recLen, row.recLen);
    EXPECT_EQ(c.keys, row.keys);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CatalogueTest, SecondOpenSharesTheObjectAndTheBuffer) {
  ASSERT_TRUE(OpenKEVA1002());
  rs::TIFDFile *f = Dateien.KEVA1002.F;
  uint8_t *buf = Dateien.KEVA1002.Buf;
  // UseCount holds the uses beyond the first: 0 after one open, 1 after two.
  EXPECT_EQ(f->UseCount, 0);
  ASSERT_TRUE(OpenKEVA1002());
  EXPECT_EQ(Dateien.KEVA1002.F, f);
  EXPECT_EQ(Dateien.KEVA1002.Buf, buf);
  EXPECT_EQ(f->UseCount, 1);

  CloseKEVA1002();
  EXPECT_EQ(Dateien.KEVA1002.F, f);
  EXPECT_EQ(Dateien.KEVA1002.Buf, buf);
  EXPECT_EQ(rs::FindIFDFile("KEVA1002"), f);
  EXPECT_EQ(f->UseCount, 0);

  // This gives back the last use, so f and buf must not be dereferenced from here on. The checks
  // look at the entry and at the lookup by name instead.
  CloseKEVA1002();
  EXPECT_EQ(Dateien.KEVA1002.F, nullptr);
  EXPECT_EQ(Dateien.KEVA1002.Buf, nullptr);
  EXPECT_EQ(rs::FindIFDFile("KEVA1002"), nullptr);
  CloseKEVA1002(); // closing a closed entry does nothing
}

// The reset between tests: every object goes, shared or not, and the files open afresh.
TEST_F(CatalogueTest, ResetDestroysEveryConstructedObject) {
  ASSERT_TRUE(OpenQVLABELS());
  ASSERT_TRUE(OpenKEVA1002());
  ASSERT_TRUE(OpenKEVA1002()); // shared: one more use
  // KEVA1002 has two uses at this point. A normal close would give back just one, while the reset
  // has to drop the object whatever its count.
  catalogueState().reset();
  EXPECT_TRUE(catalogueState().constructed.empty());
  for (DateiEintrag *e : Dateien.all()) {
    EXPECT_EQ(e->F, nullptr);
    EXPECT_EQ(e->Buf, nullptr);
  }
  EXPECT_EQ(AktLabel, nullptr);
  EXPECT_TRUE(rs::ifdGlobals().objects.empty());
  // A count of 0 shows that the new object did not inherit the extra use from before the reset.
  ASSERT_TRUE(OpenKEVA1002());
  EXPECT_EQ(Dateien.KEVA1002.F->UseCount, 0);
}

TEST_F(CatalogueTest, NestedCommonGroupStaysOpenUntilTheOutermostClose) {
  ASSERT_TRUE(OpenAllDateien(false));
  ASSERT_TRUE(OpenAllDateien(false));
  // The group was opened twice, so this close only undoes the inner open. Files must still be
  // there for the outer user.
  CloseAllDateien();
  EXPECT_NE(Dateien.KEVA1001.F, nullptr);
  EXPECT_NE(Dateien.QVLABELV.F, nullptr);
  CloseAllDateien();
  for (DateiEintrag *e :
       {&Dateien.KEVA1001, &Dateien.KEVA1EE1, &Dateien.KEVA1002, &Dateien.KEVA1EE2,
        &Dateien.KEVA1004, &Dateien.QVINPUT, &Dateien.QVINPUTS, &Dateien.QVLABELV})
    EXPECT_EQ(e->F, nullptr);
}

TEST_F(CatalogueTest, ImportDefinitionsGetTheirDefaultEntriesOnce) {
  ASSERT_TRUE(OpenKEVAIH());
  rs::TIFDFile *f = Dateien.KEVAIH.F;
  EXPECT_EQ(f->RecordCount(), 4);
  const char *names[] = {"ADIF", "ZENTRELLA", "ZENTRELLA3", "ZENTRELLA4"};
  int n = 0;
  // IfdErrorClass turns nonzero at the end of the records, but a real error would end the loop the
  // same way. The count after the loop is therefore needed to show that all four records were
  // seen.
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1), ++n) {
    // Keeps n inside names if the file holds more records than expected.
    ASSERT_LT(n, 4);
    const auto *rec = Dateien.KEVAIH.rec<TImportDefRec>();
    EXPECT_EQ(int32_t{rec->Nummer}, n + 1);
    EXPECT_EQ(rec->Programm.str(), names[n]);
  }
  EXPECT_EQ(n, 4);
  CloseKEVAIH();
  // The close gave back the last use, so this is a new open of an existing file. The defaults must
  // not be added again, which would make eight records.
  ASSERT_TRUE(OpenKEVAIH());
  EXPECT_EQ(Dateien.KEVAIH.F->RecordCount(), 4);
}

// The repair goes by the exact name. "Mini-CD 8cm" changes from 1.0 in all three fields to 1.95,
// 9.15 and 8.95, while "Mini-CD 8cm rund", which begins with the same text, must keep its values.
TEST_F(CatalogueTest, MiniCdSheetIsRepairedAtEveryNewOpen) {
  ASSERT_TRUE(OpenKEVA1001());
  auto *f = Dateien.KEVA1001.F;
  auto *sheet = Dateien.KEVA1001.rec<TEtikettenformatRec>();
  const struct {
    const char *name;
    double left;
  } formats[] = {{"Mini-CD 8cm", 1.0}, {"Mini-CD 8cm rund", 2.0}, {"CD 12cm", 3.0}};
  for (const auto &fm : formats) {
    f->ClearRecord();
    sheet->Marke = "Avery";
    sheet->Name = fm.name;
    sheet->LinkerRand = fm.left;
    sheet->HorizAbstand = 1.0;
    sheet->VertAbstand = 1.0;
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  CloseKEVA1001();

  ASSERT_TRUE(OpenKEVA1001());
  // Closing ended the old object and buffer, so both pointers have to be fetched again from the
  // entry.
  f = Dateien.KEVA1001.F;
  sheet = Dateien.KEVA1001.rec<TEtikettenformatRec>();
  int seen = 0;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1), ++seen) {
    const double left = sheet->LinkerRand;
    const double h = sheet->HorizAbstand;
    const double v = sheet->VertAbstand;
    if (sheet->Name == "Mini-CD 8cm") {
      EXPECT_EQ(left, 1.95);
      EXPECT_EQ(h, 9.15);
      EXPECT_EQ(v, 8.95);
    } else {
      EXPECT_NE(left, 1.95) << sheet->Name.str();
      EXPECT_EQ(h, 1.0);
    }
  }
  EXPECT_EQ(seen, 3);
}

// The records of an open file, counted in the order of key 1 (a variable-length record may
// take several sections of the data file).
int countRecords(DateiEintrag &e) {
  // Moves the file's current record and leaves IfdErrorClass nonzero, so a caller must position
  // the file again before using its buffer.
  int n = 0;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
    ++n;
  return n;
}

// Adds a label record (main record, empty stream) to an open label file.
void addLabel(DateiEintrag &e, const std::string &group, const std::string &name,
              const std::string &format) {
  e.F->ClearRecord();
  auto *l = e.rec<TLabelRec>();
  l->Gruppe = group;
  l->Name = name;
  l->Etikettenformat = format;
  // The stream is three bytes long with a mark in the last one. If a later copy cut the variable
  // part short, the Q would be missing.
  l->StreamLaenge = 3;
  l->Stream[0] = 'Z';
  l->Stream[2] = 'Q';
  // The length covers the fixed part and the three stream bytes, and it must be set before
  // AddRecord, which stores the record with it.
  e.F->SetVarRecLength(LabelRecFixedSize + 3);
  e.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
}

TEST_F(CatalogueTest, EmptyLabelFileLeavesDeliveredLabelsAlone) {
  ASSERT_TRUE(OpenQVLABELB());
  addLabel(Dateien.QVLABELB, "Neu", "Geliefert", "");
  CloseQVLABELB();
  // This creates QVLABELS without records. Delivered labels are not merged into an empty label
  // file, so the count stays 0 and QVLABELB remains on disk.
  ASSERT_TRUE(OpenQVLABELS());
  EXPECT_EQ(AktLabel, Dateien.QVLABELS.rec<TLabelRec>());
  EXPECT_EQ(int32_t{AktLabel->Nummer}, 0);
  EXPECT_EQ(countRecords(Dateien.QVLABELS), 0);
  EXPECT_TRUE(test::fileExists(data_ + "QVLABELB.DAT"));
  CloseQVLABELS();
  EXPECT_EQ(AktLabel, nullptr);
}

TEST_F(CatalogueTest, DeliveredLabelsAreMergedOnceAndTheirFileDeleted) {
  ASSERT_TRUE(OpenQVLABELS());
  addLabel(Dateien.QVLABELS, "Eigene", "Mein Label", "mine");
  CloseQVLABELS();
  ASSERT_TRUE(OpenQVLABELB());
  // Same group and name as the user's own label but another format, so the format tells which of
  // the two survived: it must be "mine".
  addLabel(Dateien.QVLABELB, "Eigene", "Mein Label", "delivered");
  addLabel(Dateien.QVLABELB, "Neu", "Geliefert", "delivered");
  CloseQVLABELB();

  ASSERT_TRUE(OpenQVLABELS());
  EXPECT_FALSE(test::fileExists(data_ + "QVLABELB.DAT"));
  EXPECT_FALSE(test::fileExists(data_ + "QVLABELB.IX"));
  EXPECT_EQ(Dateien.QVLABELB.F, nullptr);
  rs::TIFDFile *f = Dateien.QVLABELS.F;
  EXPECT_EQ(countRecords(Dateien.QVLABELS), 2);
  // Each entry joins name, format, stream length and third stream byte. "Geliefert/delivered/3Q"
  // thus shows that the merged label arrived with its whole stream.
  std::vector<std::string> seen;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    seen.push_back(AktLabel->Name.str() + "/" + AktLabel->Etikettenformat.str() + "/" +
                   std::to_string(AktLabel->StreamLaenge) + char(AktLabel->Stream[2]));
  EXPECT_EQ(seen, (std::vector<std::string>{"Mein Label/mine/3Q", "Geliefert/delivered/3Q"}));
}

TEST_F(CatalogueTest, EmptyDeliveredLabelFileIsKept) {
  ASSERT_TRUE(OpenQVLABELS());
  // The user's file has a label here, unlike in EmptyLabelFileLeavesDeliveredLabelsAlone, so what
  // keeps QVLABELB on disk is that it has no records itself.
  addLabel(Dateien.QVLABELS, "Eigene", "Mein Label", "");
  CloseQVLABELS();
  ASSERT_TRUE(OpenQVLABELB());
  CloseQVLABELB();
  ASSERT_TRUE(OpenQVLABELS());
  EXPECT_TRUE(test::fileExists(data_ + "QVLABELB.DAT"));
  EXPECT_EQ(Dateien.QVLABELB.F, nullptr);
  EXPECT_EQ(countRecords(Dateien.QVLABELS), 1);
}

TEST_F(CatalogueTest, SiblingProfileOneIsPointedAtLogbookOne) {
  ZentrellaEinstellungenPfad = tmp_.path() + "/zentrella/Einstellungen/";
  fs::create_directories(ZentrellaEinstellungenPfad);
  EXPECT_FALSE(OpenJQ4PRO()); // another program's file is never created
  EXPECT_FALSE(test::fileExists(ZentrellaEinstellungenPfad + "JQ4PRO.DAT"));

  // The sibling program's profile file, as it would have written it.
  {
    // The buffer is declared before the file object, so it is destroyed after it and stays valid
    // while the file closes. The end of the block closes the file before OpenJQ4PRO opens it
    // through the catalogue.
    auto buf = std::make_unique<uint8_t[]>(JQ4ProRecSize);
    auto f = rs::TIFDFile::Create({.name = "JQ4PRO-TEST",
                                   .fileName = ZentrellaEinstellungenPfad + "JQ4PRO",
                                   .varLength = true,
                                   .recordLength = JQ4ProFixedSize,
                                   .numKeys = 4,
                                   .buffer = buf.get(),
                                   .bufferSize = JQ4ProRecSize,
                                   .keyBuilder = [](const void *r, uint16_t k) {
                                     std::string key;
                                     KeyBuilderJQ4PRO(r, k, key);
                                     return key;
                                   }});
    ASSERT_NE(f, nullptr);
    // Key 1 is 5 long, key 3 is 8, and keys 2 and 4 are 20 each. The flag is set for all but key
    // 1.
    for (uint16_t k : {1, 2, 3, 4})
      f->DefineKey(k, k == 1 ? 5 : k == 3 ? 8 : 20, k != 1);
    auto *p = reinterpret_cast<TJQ4ProRec *>(buf.get());
    for (int32_t nr : {1, 2}) {
      f->ClearRecord();
      p->Nummer = nr;
      p->Name = "Profil";
      p->LogbuchDatei = "LB400000.DAT";
      // Ten variable bytes with a mark in the last, to show later that changing the fixed part
      // leaves the variable part whole.
      p->VarLaenge = 10;
      p->Variabel[9] = 'v';
      f->SetVarRecLength(JQ4ProFixedSize + 10);
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
  }

  ASSERT_TRUE(OpenJQ4PRO());
  rs::TIFDFile *f = Dateien.JQ4PRO.F;
  auto *p = Dateien.JQ4PRO.rec<TJQ4ProRec>();
  std::vector<std::string> files;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    files.push_back(p->LogbuchDatei.str() + char(p->Variabel[9]));
  // Both profiles began with LB400000.DAT. Profile 1 now names LB400001.DAT, profile 2 is
  // untouched, and the v after each name comes from the last variable byte.
  EXPECT_EQ(files, (std::vector<std::string>{"LB400001.DATv", "LB400000.DATv"}));
}

TEST_F(CatalogueTest, CloseAllDateienDeletesLeftoverSnapshots) {
  ASSERT_TRUE(OpenAllDateien(false));
  // Snapshot 2 is a real file pair and is left open, so CloseAllDateien has to close it before
  // deleting it.
  ASSERT_TRUE(OpenQVLTMP(2));
  fs::create_directories(rs::TempPfad);
  // Some of these have only one file of the pair, as with 0003 and 0014, so the clean-up must
  // delete each file on its own and not depend on its partner.
  for (const char *name : {"QVLTMP0000.DAT", "QVLTMP0000.IX", "QVLTMP0001.DAT", "QVLTMP0001.IX",
                           "QVLTMP0003.DAT", "QVLTMP0014.IX", "QVLTMP0015.DAT"})
    test::writeFileBytes(rs::TempPfad + name, "x");
  CloseAllDateien();
  EXPECT_EQ(Dateien.QVLTMP.F, nullptr);
  // Numbers 1 to 14 are cleaned up. 0000 and 0015 lie just outside that range and pin down both
  // ends.
  const struct {
    const char *name;
    bool kept;
  } expect[] = {{"QVLTMP0000.DAT", true},  {"QVLTMP0000.IX", true},   {"QVLTMP0001.DAT", false},
                {"QVLTMP0001.IX", false},  {"QVLTMP0002.DAT", false}, {"QVLTMP0002.IX", false},
                {"QVLTMP0003.DAT", false}, {"QVLTMP0014.IX", false},  {"QVLTMP0015.DAT", true}};
  for (const auto &x : expect)
    EXPECT_EQ(test::fileExists(rs::TempPfad + x.name), x.kept) << x.name;
}

TEST_F(CatalogueTest, InputFormWithoutKeyCountGetsOneKey) {
  ASSERT_TRUE(OpenQVINPUT());
  auto *form = Dateien.QVINPUT.rec<TEingabeRec>();
  form->Logbuch.Datei = "QV000002";
  form->Logbuch.LogbuchSchluesselAnzahl = 0;
  ASSERT_TRUE(OpenEingabeDatei());
  // The corrected count is written back into the form's record in memory as well as used for the
  // new file, so the two agree.
  EXPECT_EQ(int32_t{form->Logbuch.LogbuchSchluesselAnzahl}, 1);
  EXPECT_EQ(Dateien.EingabeDatei.F->NumKeys, 1);
  EXPECT_EQ(int32_t{Dateien.EingabeDatei.rec<TLogbuchRec>()->Nummer}, 0);
  CloseEingabeDatei();
  EXPECT_EQ(readHeaders(data_ + "QV000002").keys, "5u");
}

// The user's logbook and the selection copy can share the file name KQSO2000. The first half keeps
// them in different directories and empties the copy; the second half makes them one and the same
// file, where opening the copy must be refused.
TEST_F(CatalogueTest, EmptyingTheSelectionNeverDeletesTheUsersLogbook) {
  catalogueHooks().kqso2000Keys = [] {
    return testSchema(std::vector<KeyDef>(16, KeyDef{5, true, true}));
  };
  ASSERT_TRUE(OpenQVLABELS());
  // The user's logbook, a file named KQSO2000.DAT in the sibling program's directory.
  const std::string logDir = tmp_.path() + "/vorex/";
  fs::create_directories(logDir);
  setLabelLogbook(logDir + "KQSO2000.DAT", laDatenbank, "VOREX2000");
  ASSERT_FALSE(OpenKQSO2000()); // not there: absent, not created
  {
    // Writes the logbook directly through the record store, since OpenKQSO2000 does not create it.
    // The same key builder is used as in the catalogue, and the key length of 5 fits its four
    // characters plus digit.
    const KeySchema ks = catalogueHooks().kqso2000Keys();
    auto buf = std::make_unique<uint8_t[]>(293);
    auto f = rs::TIFDFile::Create({.name = "USERLOG",
                                   .fileName = logDir + "KQSO2000",
                                   .recordLength = kSiblingQsoRecordSize,
                                   .numKeys = 16,
                                   .buffer = buf.get(),
                                   .keyBuilder = ks.builder});
    ASSERT_NE(f, nullptr);
    for (uint16_t k = 1; k <= 16; ++k)
      f->DefineKey(k, 5, true);
    f->ClearRecord();
    // Offset 4 is where the test's key builder reads, so key 1 of this record becomes QSO11.
    std::memcpy(buf.get() + 4, "QSO1", 4);
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  ASSERT_TRUE(OpenKQSO2000());
  ASSERT_TRUE(OpenKQSO2000Auswahl());
  EXPECT_NE(Dateien.KQSO2000Auswahl.F, Dateien.KQSO2000.F);
  EXPECT_NE(Dateien.KQSO2000Auswahl.Buf, Dateien.KQSO2000.Buf);
  // If the catalogue had given both entries the same file, this would have removed the user's
  // record. The count of 1 below shows that it did not.
  Dateien.KQSO2000Auswahl.F->DeleteFileBlock(); // emptying the selection
  EXPECT_EQ(Dateien.KQSO2000.F->RecordCount(), 1);
  EXPECT_TRUE(test::fileExists(logDir + "KQSO2000.DAT"));
  CloseKQSO2000Auswahl();
  CloseKQSO2000();

  // A logbook that is the very file of the selection copy is never opened as the copy.
  fs::copy_file(logDir + "KQSO2000.DAT", prog_ + "KQSO2000.DAT",
                fs::copy_options::overwrite_existing);
  fs::copy_file(logDir + "KQSO2000.IX", prog_ + "KQSO2000.IX",
                fs::copy_options::overwrite_existing);
  // Under each name of that file: as the program makes it, with "." or ".." in it, a doubled
  // '/', its extension in lower case.
  fs::create_directories(prog_ + "sub");
  // Comparing the names as plain text would recognise only the first of these. prog_ already ends
  // in a slash, so adding "/KQSO2000.DAT" gives the doubled one, and the directory sub has to
  // exist for "sub/.." to resolve.
  for (const std::string &name :
       {prog_ + "KQSO2000.DAT", prog_ + "./KQSO2000.DAT", prog_ + "sub/../KQSO2000.DAT",
        prog_ + "/KQSO2000.DAT", prog_ + "KQSO2000.dat"}) {
    SCOPED_TRACE(name);
    setLabelLogbook(name, laDatenbank, "VOREX2000");
    ASSERT_TRUE(OpenKQSO2000());
    EXPECT_FALSE(OpenKQSO2000Auswahl());
    EXPECT_EQ(Dateien.KQSO2000Auswahl.F, nullptr);
    EXPECT_EQ(Dateien.KQSO2000.F->RecordCount(), 1);
    // Closed in each round, so that the next name is really opened and does not just share the
    // object of the previous one.
    CloseKQSO2000();
  }
}

TEST_F(CatalogueTest, MissingSiblingCallbookIsAbsent) {
  catalogueHooks().siblingCallbookBuilder = [] {
    return rs::TKeyBuilderFunc([](const void *, uint16_t) { return std::string("k"); });
  };
  ASSERT_TRUE(OpenQVLABELS());
  const std::string logDir = tmp_.path() + "/zentrella/";
  fs::create_directories(logDir);
  setLabelLogbook(logDir + "KQSO2000.DAT", laDatenbank, "ZENTRELLA");
  // Both directories are checked afterwards, because a file created by mistake could land beside
  // the logbook or in the program directory.
  EXPECT_FALSE(OpenVRXCBUCHZentrella());
  EXPECT_FALSE(test::fileExists(logDir + "JQCBUCH.DAT"));
  EXPECT_FALSE(test::fileExists(prog_ + "JQCBUCH.DAT"));
  EXPECT_EQ(Dateien.VRXCBUCHZentrella.F, nullptr);
}

TEST_F(CatalogueTest, WindowsDriveLettersAreReportedNotGuessed) {
  catalogueHooks().kqso2000Keys = [] {
    return testSchema(std::vector<KeyDef>(16, KeyDef{5, true, true}));
  };
  std::vector<std::string> reported;
  catalogueHooks().showFehler = [&](const std::string &text) { reported.push_back(text); };
  ASSERT_TRUE(OpenQVLABELS());
  // The backslashes are turned into slashes before the path is reported, so the message is
  // searched for C:/VOREX/KQSO2000.DAT.
  setLabelLogbook("C:\\VOREX\\KQSO2000.DAT", laDatenbank, "VOREX2000");
  EXPECT_FALSE(OpenKQSO2000());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("C:/VOREX/KQSO2000.DAT"), std::string::npos);
}

// The cases cover both kinds of separator, spaces in names and an extension in lower case. A name
// without a separator has an empty directory, and the dot in "/a.b/KQSO2000" belongs to the
// directory, so nothing is cut from the stem.
TEST(CataloguePathTest, LogbookPathsAreSplitAtTheirSeparators) {
  const struct {
    const char *file, *dir, *stem;
  } cases[] = {
      {"/home/op/Zentrella Daten/LB400001.DAT", "/home/op/Zentrella Daten/", "LB400001"},
      {"C:\\VOREX\\KQSO2000.DAT", "C:/VOREX/", "KQSO2000"},
      {"/logs/ein langer Logbuchname.dat", "/logs/", "ein langer Logbuchname"},
      {"QV000001", "", "QV000001"},
      {"/a.b/KQSO2000", "/a.b/", "KQSO2000"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(LogbuchVerzeichnis(c.file), c.dir) << c.file;
    EXPECT_EQ(LogbuchStamm(c.file), c.stem) << c.file;
  }
  // The number is padded with zeros to four digits: 7 becomes 0007 and 255 becomes 0255.
  EXPECT_EQ(QVLTMPName(7), "QVLTMP0007");
  EXPECT_EQ(QVLTMPName(255), "QVLTMP0255");
}

// Works without the fixture, so it sets its own paths before the start and closes its files
// itself.
TEST(CatalogueSmokeTest, StartToStopLeavesTheDataFilesAndNoErrorLog) {
  test::LogbookEnv env;
  const std::string data = env.path() + "/daten/";
  fs::create_directories(data);
  rs::GefundenerDatenPfad = data;
  rs::DatenPfad = data;
  rs::TempPfad = data + "temp/";

  ASSERT_TRUE(env.start());
  ASSERT_TRUE(OpenQVLABELS());
  ASSERT_TRUE(OpenAllDateien(true));
  CloseQVLABELS();
  CloseAllDateien();
  // The stop comes before the checks, so that anything written or reported during shutdown is seen
  // by them.
  rs::StopDateiverwaltung();

  EXPECT_TRUE(env.exits.empty());
  // These are QVLABELS, opened on its own, and the eight files of the common group.
  for (const char *name : {"QVLABELS", "KEVA1001", "KEVA1EE1", "KEVA1002", "KEVA1EE2", "KEVA1004",
                           "QVINPUT", "QVINPUTS", "QVLABELV"}) {
    EXPECT_TRUE(test::fileExists(data + name + ".DAT")) << name;
    EXPECT_TRUE(test::fileExists(data + name + ".IX")) << name;
  }
  EXPECT_FALSE(test::fileExists(data + "IFD.ERR"));
  EXPECT_FALSE(test::fileExists(data + "QX.ERR"));
}

} // namespace
} // namespace quivel::logbook
