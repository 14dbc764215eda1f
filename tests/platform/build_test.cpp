#include "support/temp_dir.h"
#include "support/test_home.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The record layouts are read and written as little-endian structs; a big-endian host
// would need every accessor changed.
TEST(Host, IsLittleEndian) {
  EXPECT_EQ(std::endian::native, std::endian::little);
}

TEST(TestSupport, TempDirIsRemovedWithItsFiles) {
  std::string path;
  {
    quivel::test::TempDir dir;
    path = dir.path();
    ASSERT_TRUE(quivel::test::writeFileBytes(dir.file("A.DAT"), std::string("\x01\x02", 2)));
    EXPECT_EQ(quivel::test::readFileBytes(dir.file("A.DAT")), std::string("\x01\x02", 2));
  }
  EXPECT_FALSE(quivel::test::fileExists(path));
}

// The program runs in a temporary home: HOME and every XDG folder the program writes to lie in
// it, also after a test before pointed one of them elsewhere.
TEST(TestSupport, TestsRunInATemporaryHome) {
  const std::string home = std::getenv("HOME");
  EXPECT_NE(home.find("quivel-home-"), std::string::npos) << home;
  const std::string root = home.substr(0, home.rfind('/'));
  for (const std::string &folder : quivel::test::SettingsFolders())
    EXPECT_EQ(folder.rfind(root, 0), 0u) << folder;
  setenv("XDG_CONFIG_HOME", "/nowhere", 1); // as a careless test would leave it
}

TEST(TestSupport, TheHomeIsSetAgainForEveryTest) {
  EXPECT_NE(std::string(std::getenv("XDG_CONFIG_HOME")), "/nowhere");
}

// The check of the real folders sees a settings file written or changed, in any folder named
// after the program, and nothing of other programs.
TEST(TestSupport, QuivelFilesSeeTheSettingsFileWritten) {
  quivel::test::TempDir real;
  std::filesystem::create_directories(real.file("ccache"));
  const quivel::test::QuivelFiles leer = quivel::test::QuivelFilesIn({real.path()});
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("ccache/a"), "x"));
  EXPECT_EQ(quivel::test::QuivelFilesIn({real.path()}), leer);
  std::filesystem::create_directories(real.file("quivel"));
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("quivel/registry.ini"), "[a]\n"));
  const quivel::test::QuivelFiles written = quivel::test::QuivelFilesIn({real.path()});
  EXPECT_NE(written, leer);
  EXPECT_TRUE(written.contains(real.file("quivel/registry.ini")));
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("quivel/registry.ini"), "[a]\nb=1\n"));
  EXPECT_NE(quivel::test::QuivelFilesIn({real.path()}), written);
  std::filesystem::create_directories(real.file("Quivel 4"));
  EXPECT_TRUE(quivel::test::QuivelFilesIn({real.path()}).contains(real.file("Quivel 4")));
}

// The watch of the real folders, on a "real" home of the test's own: another process writing
// the settings file there every 100 ms is never blamed, nor is reading it; every way this
// process writes there is, and nothing outside the program's folders or inside the temporary
// home.
TEST(TestSupport, TheWatchBlamesTheTestsOwnWritesAlone) {
  namespace fs = std::filesystem;
  quivel::test::TempDir real;
  quivel::test::TempDir temporary;
  const std::string config = real.file(".config"), data = real.file(".local/share"),
                    documents = real.file("Documents");
  fs::create_directories(config + "/quivel");
  fs::create_directories(config + "/other");
  fs::create_directories(data + "/quivel");
  fs::create_directories(documents);
  const std::string settings = config + "/quivel/registry.ini";
  ASSERT_TRUE(quivel::test::writeFileBytes(settings, "[Allgemein]\n"));
  // The temporary home may lie in a watched folder (a TMPDIR there): its files are the tests'.
  const std::string inside = data + "/quivel-home-test";
  fs::create_directories(inside);
  quivel::test::RealHomeWatch watch({config, data, documents}, inside);
  const ::testing::TestInfo &info = *::testing::UnitTest::GetInstance()->current_test_info();

  // The user's program beside the run, saving its settings every 100 ms.
  QProcess beside;
  beside.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral("i=0; while :; do i=$((i+1)); printf '[Allgemein]\\nZaehler=%d\\n' "
                               "\"$i\" > \"$1\"; sleep 0.1; done"),
                QStringLiteral("sh"), QString::fromStdString(settings)});
  ASSERT_TRUE(beside.waitForStarted());
  const quivel::test::QuivelFiles before = quivel::test::QuivelFilesIn({config});

  struct Fall {
    const char *was;
    std::function<void()> tun;
    std::string blamed; // a path the watch names, empty: none
  };
  const auto write = [](const std::string &path) { std::ofstream(path) << "x"; };
  const Fall faelle[] = {
      {"another program writes the settings",
       [&] {
         // Until it has written the file twice more: its counter moved on by two.
         const auto zaehler = [&settings] {
           const std::string t = quivel::test::readFileBytes(settings);
           const std::size_t p = t.find("Zaehler=");
           return p == std::string::npos ? -1 : std::atoi(t.c_str() + p + 8);
         };
         int erster = -1;
         int jetzt = -1;
         for (int i = 0; i < 6000 && (erster < 0 || jetzt < erster + 2); ++i) {
           jetzt = zaehler();
           erster = erster < 0 ? jetzt : erster;
           QThread::msleep(10);
         }
         EXPECT_GE(jetzt, erster + 2) << "the other program wrote nothing within a minute";
       },
       ""},
      {"the test reads the settings",
       [&] {
         // The other program truncates the file as it writes it: what is read may be empty.
         QFile f(QString::fromStdString(settings));
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         f.readAll();
         quivel::test::readFileBytes(settings);
       },
       ""},
      {"another program's folder", [&] { write(config + "/other/quivel.ini"); }, ""},
      {"the temporary home",
       [&] {
         fs::create_directories(inside + "/home/.config");
         write(inside + "/home/.config/x.ini");
       },
       ""},
      {"std::ofstream", [&] { write(settings); }, settings},
      {"QSaveFile",
       [&] {
         QSaveFile f(QString::fromStdString(data + "/quivel/labels.ini"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("[a]\n");
         ASSERT_TRUE(f.commit());
       },
       data + "/quivel/labels.ini"},
      {"a folder made", [&] { fs::create_directories(documents + "/Quivel Labels/x"); },
       documents + "/Quivel Labels"},
      {"a file moved in",
       [&] {
         ASSERT_TRUE(quivel::test::writeFileBytes(temporary.file("neu.ini"), "x"));
         fs::rename(temporary.file("neu.ini"), config + "/quivel/neu.ini");
       },
       config + "/quivel/neu.ini"},
      {"a file removed", [&] { fs::remove(config + "/quivel/neu.ini"); },
       config + "/quivel/neu.ini"},
      {"a name relative to a folder",
       [&] {
         const int dir = ::open(config.c_str(), O_RDONLY | O_DIRECTORY);
         ASSERT_GE(dir, 0);
         const int fd = ::openat(dir, "./other/../quivel/rel.ini", O_WRONLY | O_CREAT, 0644);
         EXPECT_GE(fd, 0);
         ::close(fd);
         ::close(dir);
       },
       config + "/quivel/rel.ini"},
      {"stdio",
       [&] {
         FILE *f = std::fopen(settings.c_str(), "a");
         ASSERT_NE(f, nullptr);
         std::fclose(f);
       },
       settings},
  };
  for (const Fall &fall : faelle) {
    SCOPED_TRACE(fall.was);
    const size_t vorher = watch.writers().size();
    watch.OnTestStart(info);
    fall.tun();
    watch.OnTestEnd(info);
    if (fall.blamed.empty()) {
      EXPECT_EQ(watch.writers().size(), vorher);
    } else {
      ASSERT_EQ(watch.writers().size(), vorher + 1);
      const std::string &w = watch.writers().back();
      EXPECT_EQ(w.rfind(std::string(info.test_suite_name()) + "." + info.name() + ": ", 0), 0u)
          << w;
      EXPECT_NE((w + " ").find(" " + fall.blamed + " "), std::string::npos) << w;
    }
  }
  beside.kill();
  beside.waitForFinished();
  // The other program did write while the watch looked: a comparison of the folder's contents
  // would have blamed the tests.
  EXPECT_NE(quivel::test::QuivelFilesIn({config}), before);
}

} // namespace
