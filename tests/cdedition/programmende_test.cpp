// quivel and quivelcd ended while the desktop's opener of a page still runs in the foreground, as
// xdg-open does without a desktop environment while the browser it started is open: the user
// presses the item that opens the page and closes the main window as Alt+F4 does. The program
// runs whole in a process of its own (support/programmlauf/), the end of its main block
// included: it ends cleanly and tells nothing, and the opener lives on after it, its output
// going nowhere the program's end closed.

#include "../shell/program_home.h"
#include "cdedition/hauptwincd.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "support/build_paths.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace quivel::cdedition::testing {
namespace {

namespace fs = std::filesystem;

// The stand-in for xdg-open: notes its address and that it started, waits in the foreground
// until the test says that the program has ended, then writes to its output as a browser does
// and notes where its output goes and whether it leads a session of its own.
void SchreibeOeffner(const std::string &dir) {
  fs::create_directories(dir);
  const std::string script = dir + "/xdg-open";
  ASSERT_TRUE(test::writeFileBytes(
      script, "#!/bin/sh\n"
              "d='" +
                  dir +
                  "'\n"
                  "printf '%s\\n' \"$1\" >> \"$d/opened\"\n"
                  ": > \"$d/gestartet\"\n"
                  "while [ ! -e \"$d/programm-beendet\" ]; do sleep 0.05; done\n"
                  "echo 'die Seite ist noch offen'\n"
                  "echo 'die Seite ist noch offen' >&2\n"
                  "sitzung=$(cut -d' ' -f6 /proc/$$/stat)\n"
                  "printf '%s %s\\n' \"$(readlink /proc/$$/fd/1)\" \"$([ \"$sitzung\" = $$ ] && "
                  "echo eigene || echo fremde)\" > \"$d/lebt.neu\"\n"
                  "mv \"$d/lebt.neu\" \"$d/lebt\"\n"
                  "exit 3\n"));
  fs::permissions(script, fs::perms::owner_all);
}

struct Programm {
  const char *name;
  const char *item;  // the menu item or button that opens the page
  const char *value; // the setting of its address
};
const Programm kProgramme[] = {
    {"quivel", "MenueLabelExtrasUpdateverwaltung", shell::UpdateverwaltungValue},
    {"quivelcd", "btnwebshop", CDWebshopValue},
};

TEST(ProgrammEnde, EndedWhileAPageOpensTheProgramEndsCleanlyAndThePageLivesOn) {
  for (const Programm &p : kProgramme) {
    SCOPED_TRACE(p.name);
    test::TempDir tmp;
    // A fresh home with the address set as the user sets it, and the seed beside the program.
    const std::string home = tmp.path() + "/home";
    fs::create_directories(home + "/Documents");
    fs::create_directories(home + "/.config/quivel");
    const std::string adresse = "https://seite.example/a;b=1";
    ASSERT_TRUE(test::writeFileBytes(home + "/.config/quivel/registry.ini",
                                     std::string("[Software]\nVelmora\\Quivel\\4\\") + p.value +
                                         "=" + adresse + "\n"));
    const std::string programDir = tmp.path() + "/bin";
    std::string fehler;
    ASSERT_TRUE(shell::SchreibeSeed(shell::testing::SourceDataDir(), programDir + "/seed", fehler))
        << fehler;
    const std::string oeffner = tmp.path() + "/opener";
    ASSERT_NO_FATAL_FAILURE(SchreibeOeffner(oeffner));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home + "/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home + "/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PATH"),
               QString::fromStdString(oeffner) + QLatin1Char(':') + env.value("PATH"));
    QProcess programm;
    programm.setProcessEnvironment(env);
    programm.start(QString::fromStdString(quivel::test::ProgrammlaufPath()),
                   {QString::fromLatin1(p.name), QString::fromStdString(programDir),
                    QString::fromLatin1(p.item), QString::fromStdString(oeffner + "/gestartet")});
    ASSERT_TRUE(programm.waitForFinished(600000));
    const QString ausgabe = QString::fromUtf8(programm.readAllStandardError());
    EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit) << ausgabe.toStdString();
    EXPECT_EQ(programm.exitCode(), 0) << ausgabe.toStdString();
    EXPECT_FALSE(ausgabe.contains(QStringLiteral("QProcess"))) << ausgabe.toStdString();
    EXPECT_FALSE(ausgabe.contains(QStringLiteral("QApplication"))) << ausgabe.toStdString();
    // Nothing told from the press on: the page opened, and the end tells nothing.
    ASSERT_TRUE(ausgabe.contains(QStringLiteral("GEDRUECKT\n"))) << ausgabe.toStdString();
    EXPECT_FALSE(ausgabe.section(QStringLiteral("GEDRUECKT\n"), 1).contains("GESAGT"))
        << ausgabe.toStdString();
    EXPECT_EQ(test::readFileBytes(oeffner + "/opened"), adresse + "\n");

    // The program is gone; the opener still waits in the foreground and goes on.
    ASSERT_TRUE(test::writeFileBytes(oeffner + "/programm-beendet", ""));
    for (int i = 0; i < 6000 && !test::fileExists(oeffner + "/lebt"); ++i)
      ::usleep(10 * 1000);
    EXPECT_EQ(test::readFileBytes(oeffner + "/lebt"), "/dev/null eigene\n");
  }
}

} // namespace
} // namespace quivel::cdedition::testing
