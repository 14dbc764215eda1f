// The start and about windows: their texts, the windows the about buttons open, the service
// window's help topic; their pictures for a person to look at.

#include "controls/qxbuttons.h"
#include "platform/gui/dialoghooks.h"
#include "shell/hilfe.h"
#include "shell/info.h"
#include "shell/startfenster.h"
#include "support/captions.h"
#include "support/shell_env.h"
#include "support/temp_dir.h"

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivel::shell {
namespace {

// The hooks record what a click would open, so a test can press buttons without a dialog waiting
// for a user.
class InfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Keeps the class name, not the dialog, which may be gone once the hook returns. Qt gives the
    // name with its namespace, so expected values need `quivel::shell::` too.
    platform::guiHooks().modal = [this](QDialog &window) {
      opened.push_back(window.metaObject()->className());
      // Equals QDialog::Accepted.
      return 1;
    };
    platform::guiHooks().showHelp = [this](int context) { help.push_back(context); };
  }
  // Takes the windows' hooks back after the test.
  quivel::test::ShellEnv env;
  std::vector<std::string> opened;
  std::vector<int> help;
};

TEST_F(InfoTest, StartWindowShowsTheReleaseAndEmptyLines) {
  TStartFensterqv4 window;
  EXPECT_EQ(window.lVersion->Caption(), VersionText());
  EXPECT_TRUE(window.Zeile1->Caption().isEmpty());
  EXPECT_TRUE(window.Zeile2->Caption().isEmpty());
  // The window is never shown, so isVisible() would be false for any child; isHidden() tells the
  // bar's own state.
  EXPECT_TRUE(window.progress->isHidden());
  window.Zeile1->setCaption(QStringLiteral("\u00D6ffne Datenbanken..."));
  // Comparing with an empty vector makes a failure print the faults found.
  EXPECT_EQ(quivel::test::CaptionFaults(&window), std::vector<std::string>{});
  EXPECT_TRUE(window.grab().toImage().save(
      QString::fromStdString(test::testOutputDir() + "/startfenster.png")));
}

TEST_F(InfoTest, AboutWindowsOpenNoticesAndService) {
  TInfoqv4 info;
  EXPECT_EQ(info.lVersion->Caption(), VersionText());
  info.qxBitBtn1->Click();
  info.qxBitBtn3->Click();
  TInfo older;
  EXPECT_TRUE(older.lVorex->Caption().isEmpty());
  older.BitBtn3->Click();
  older.BitBtn4->Click();
  // The list runs on across both windows in click order: the first two entries come from info, the
  // last two from older.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"quivel::shell::TCopyright", "quivel::shell::Tsoftware",
                                      "quivel::shell::TCopyright", "quivel::shell::Tsoftware"}));

  Tsoftware service;
  service.BitBtn2->Click();
  EXPECT_EQ(help, std::vector<int>{HilfeSoftwareService});

  TCopyright notices;
  // Without this lower bound an empty list would pass the loop below unchecked.
  EXPECT_GE(notices.ListBox1->count(), 8);
  // Our notices name our libraries and fonts; no person, address or telephone number.
  for (int i = 0; i < notices.ListBox1->count(); ++i)
    EXPECT_EQ(notices.ListBox1->item(i)->text().indexOf(QStringLiteral("Tel")), -1);

  // Windows stand side by side: widths 400, 300 and 200 give a 900 wide sheet, drawn at x 0, 400
  // and 700.
  QImage sheet(info.width() + notices.width() + service.width(),
               std::max({info.height(), notices.height(), service.height()}),
               QImage::Format_RGB888);
  // A new QImage holds undefined pixels, and shorter windows leave a strip uncovered.
  sheet.fill(Qt::gray);
  QPainter p(&sheet);
  EXPECT_EQ(quivel::test::CaptionFaults(&info), std::vector<std::string>{});
  p.drawImage(0, 0, info.grab().toImage());
  p.drawImage(info.width(), 0, notices.grab().toImage());
  p.drawImage(info.width() + notices.width(), 0, service.grab().toImage());
  // The painter lives until the test ends, so painting is finished by hand before saving.
  p.end();
  EXPECT_TRUE(sheet.save(QString::fromStdString(test::testOutputDir() + "/info.png")));
}

} // namespace
} // namespace quivel::shell
