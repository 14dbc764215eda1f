// From the assistant's answers to QSO fields: the description that the assistant hands back,
// put into a logbook description, reads the calls and dates of the source file's lines through
// the logbook layer's field access (the rows hold the lines as the text reader stores them).

#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/logfeld.h"
#include "logbook/rowfields.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quivel::import {
namespace {

using namespace quivel::import::assitest;
using test::TempDir;
using test::writeFileBytes;

constexpr uint8_t kFeldDatum = 1;
constexpr uint8_t kFeldCall = 2;

// The logbook description as reading the logbook builds it from the assistant's values.
std::unique_ptr<logbook::TLogbuchDefRec> describe(const ImportAssiErgebnis &r) {
  auto def = std::make_unique<logbook::TLogbuchDefRec>(); // value-initialised: all zero
  def->Art = r.Art;
  def->Trennzeichen = r.Trennzeichen;
  def->TrennzeichenZusammen = r.Zusammenfassen ? 0xFF : 0;
  def->ErsteZeile = r.ErsteZeile;
  def->Textzeichen = r.Texterkennung;
  for (std::size_t i = 0; i < r.Spalten.size(); ++i)
    def->Spalten[i] = r.Spalten[i];
  SetzeFeldKarte(*def, r.FeldSpalten);
  return def;
}

// A field of one source line, read through the description.
std::string readField(const logbook::TLogbuchDefRec &def, const std::string &line, uint8_t field) {
  auto row = std::make_unique<logbook::TLogbuchRec>();
  row->Daten[0] = static_cast<uint8_t>(std::min<std::size_t>(line.size(), 255));
  std::memcpy(row->Daten + 1, line.data(), row->Daten[0]);
  return logbook::ReadLogFeldOf(def, 2, field, logbook::lsLogbuch, row.get());
}

TEST(ImportAssiEndToEnd, SemicolonFileWithGermanDates) {
  TempDir dir;
  const std::string path = dir.file("LOG.CSV");
  const std::vector<std::string> lines = {"Rufzeichen;Datum;UTC;Band", "DL1ABC;15.04.23;1203;20m",
                                          "QQ1XY;01.12.22;0815;40m"};
  ASSERT_TRUE(writeFileBytes(path, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eGetrennt->isChecked());
    s.eErsteZeile->setText("2");
    return press(s, Nav::Weiter);
  };
  driver.step2a = [](TImportAssi2a &s) {
    EXPECT_TRUE(s.eSemikolon->isChecked());
    return press(s, Nav::Weiter);
  };
  driver.step3a = [](TImportAssi3a &s) {
    chooseColumn(s, 0);
    typeName(s, "CALL"); // assigns "Call"
    chooseColumn(s, 1);
    typeName(s, "QSO_DATE"); // assigns "Datum"
    chooseFormat(s, 3);      // "01.02.99"
    s.eBand->setCurrentIndex(3);
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  ImportAssiErgebnis r;
  DateiKopf header{};
  RunImportAssistent(path, r, header);
  ASSERT_EQ(r.Art, logbook::laTextGetrennt);
  EXPECT_EQ(r.ErsteZeile, 2);
  EXPECT_EQ(r.FeldSpalten[0], 1);
  EXPECT_EQ(r.FeldSpalten[2], 2);
  EXPECT_EQ(r.FeldSpalten[5], 4);

  const auto def = describe(r);
  EXPECT_EQ(readField(*def, lines[1], kFeldCall), "DL1ABC");
  EXPECT_EQ(readField(*def, lines[2], kFeldCall), "QQ1XY");
  EXPECT_EQ(readField(*def, lines[1], kFeldDatum), "15.04.2023");
  EXPECT_EQ(readField(*def, lines[2], kFeldDatum), "01.12.2022");
}

TEST(ImportAssiEndToEnd, FixedWidthContestLog) {
  TempDir dir;
  const std::string path = dir.file("CONTEST.LOG");
  const std::vector<std::string> lines = {
      "QSO: 14025 CW 15.04.23 1203 DL1ABC     599 001 QQ1XY   599 017",
      "QSO: 14031 CW 15.04.23 1207 DL1ABC     599 002 OE3ZZZ  599 123",
      "QSO:  7012 CW 16.04.23 1311 DL1ABC     599 003 G4ABC   599 044"};
  ASSERT_TRUE(writeFileBytes(path, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eFest->isChecked());
    return press(s, Nav::Weiter);
  };
  driver.step2b = [](TImportAssi2b &s) {
    // Columns: "QSO: ", frequency, mode, date, time, own call, RST, number, call, RST, number.
    for (int c : {6, 12, 15, 24, 29, 40, 44, 48, 56, 60})
      clickCharacter(s, c, Qt::LeftButton);
    return press(s, Nav::Weiter);
  };
  driver.step3b = [](TImportAssi3b &s) {
    EXPECT_EQ(s.eNummer->count(), 11);
    s.eRufzeichen->setCurrentIndex(8);
    s.eDatum->setCurrentIndex(3);
    chooseColumn(s, 3);
    chooseFormat(s, 3); // "01.02.99"
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  ImportAssiErgebnis r;
  DateiKopf header{};
  RunImportAssistent(path, r, header);
  ASSERT_EQ(r.Art, logbook::laTextFest);
  EXPECT_EQ(r.Spalten[0].Breite, 5);
  EXPECT_EQ(r.Spalten[8].Breite, 8);
  EXPECT_EQ(r.Spalten[10].Breite, 0);

  const auto def = describe(r);
  const char *calls[] = {"QQ1XY", "OE3ZZZ", "G4ABC"};
  const char *dates[] = {"15.04.2023", "15.04.2023", "16.04.2023"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(readField(*def, lines[i], kFeldCall), calls[i]) << i;
    EXPECT_EQ(readField(*def, lines[i], kFeldDatum), dates[i]) << i;
  }
}

} // namespace
} // namespace quivel::import
