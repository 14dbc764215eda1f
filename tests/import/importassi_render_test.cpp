// Renders every step of the import assistant, on a semicolon file and on a fixed-width file,
// into PNG files under the test output folder for a person to look at.

#include "import/importassi.h"
#include "import/importassi3.h"
#include "import/importassi_fixture.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace quivel::import {
namespace {

using namespace quivel::import::assitest;
using test::TempDir;
using test::writeFileBytes;

// Shows the window, renders it into a PNG and gives the picture; every caption in view must
// read whole.
QImage render(QWidget &window, const std::string &name) {
  window.show();
  QApplication::processEvents();
  std::vector<std::string> faults = quivel::test::CaptionFaults(&window);
  // The file's path is as long as the temporary folder makes it (a long TMPDIR): it may run past
  // its panel, as a user's long path does; every other text must read whole.
  std::erase_if(faults, [](const std::string &f) {
    return f.find("/eDateiName ") != std::string::npos && f.ends_with(": runs out of its panel");
  });
  EXPECT_EQ(faults, std::vector<std::string>{}) << name;
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(test::testOutputDir() + "/" + name + ".png")));
  window.hide();
  return image;
}

// True when the rectangle holds dark (text) pixels.
bool hasInk(const QImage &image, const QRect &rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 80)
        return true;
  return false;
}

TEST(ImportAssiRender, SemicolonFile) {
  TempDir dir;
  const std::string path = dir.file("LOGBUCH.CSV");
  ASSERT_TRUE(writeFileBytes(path, "CALL;DATUM;UTC;BAND;MODE;RST;NAME\r\n"
                                   "DL1ABC;15.04.23;1203;20m;SSB;59;Hans\r\n"
                                   "\"QQ1XY\";15.04.23;1217;40m;CW;599;Eva\r\n"
                                   "OE3ZZZ;16.04.23;0815;2m;FM;57;Fritz\r\n"
                                   "G4ABC;17.04.23;2359;80m;SSB;55;\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    const QImage image = render(s, "importassi_semikolon_1");
    EXPECT_EQ(image.width(), 617);
    EXPECT_TRUE(hasInk(image, s.eDatei->geometry().adjusted(2, 2, -2, -2)));
    return press(s, Nav::Weiter);
  };
  driver.step2a = [](TImportAssi2a &s) {
    s.eTextZeichen->setCurrentIndex(0);
    render(s, "importassi_semikolon_2a");
    return press(s, Nav::Weiter);
  };
  driver.step3a = [](TImportAssi3a &s) {
    s.eErste->setChecked(true);
    chooseColumn(s, 1);
    chooseFormat(s, 3);
    s.eDatum->setCurrentIndex(1);
    chooseColumn(s, 0);
    const QImage image = render(s, "importassi_semikolon_3a");
    EXPECT_EQ(image.height(), TImportAssi3::kHeight);
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  ImportAssiErgebnis result;
  DateiKopf header{};
  RunImportAssistent(path, result, header);
  EXPECT_EQ(result.Art, logbook::laTextGetrennt);
}

TEST(ImportAssiRender, FixedWidthFile) {
  TempDir dir;
  const std::string path = dir.file("CONTEST.LOG");
  ASSERT_TRUE(
      writeFileBytes(path, "QSO: 14025 CW 2023-04-15 1203 DL1ABC     599 001 QQ1XY   599 017\r\n"
                           "QSO: 14031 CW 2023-04-15 1207 DL1ABC     599 002 OE3ZZZ  599 123\r\n"
                           "QSO:  7012 CW 2023-04-15 1311 DL1ABC     599 003 G4ABC   599 044\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    render(s, "importassi_fest_1");
    return press(s, Nav::Weiter);
  };
  driver.step2b = [](TImportAssi2b &s) {
    for (int c : {6, 12, 15, 26, 31, 42, 46, 50, 58, 62})
      clickCharacter(s, c, Qt::LeftButton);
    const QImage image = render(s, "importassi_fest_2b");
    // The grid starts with the first character, not with the whole line.
    EXPECT_EQ(s.eDatei->LeftCol(), 1);
    EXPECT_TRUE(hasInk(image, s.eDatei->geometry().adjusted(2, 2, -2, -2)));
    return press(s, Nav::Weiter);
  };
  driver.step3b = [](TImportAssi3b &s) {
    chooseColumn(s, 3);
    typeName(s, "QSO_DATE");
    chooseFormat(s, 12);
    chooseColumn(s, 8);
    typeName(s, "CALL");
    render(s, "importassi_fest_3b");
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  ImportAssiErgebnis result;
  DateiKopf header{};
  RunImportAssistent(path, result, header);
  EXPECT_EQ(result.Art, logbook::laTextFest);
}

} // namespace
} // namespace quivel::import
