// The run's mark PRINTED.RUN reads back exactly as it was written, whatever the names of the
// queue, the PDF file, the label and the records hold: '%' with digits (which a text pattern
// would take for its placeholders), "%%", a lone '%' and letters beyond ASCII. Each of the three
// ways of writing it (to the disk, as a kill leaves it, and with a job's number) writes the same
// lines.

#include "output/journallauf.h"
#include "recordstore/ifd_file.h"
#include "support/temp_dir.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quivel::output {
namespace {

namespace rs = quivel::recordstore;

class JournalLaufTest : public ::testing::Test {
protected:
  void SetUp() override {
    vorher_ = rs::DatenPfad;
    rs::DatenPfad = tmp_.path() + "/";
  }
  void TearDown() override { rs::DatenPfad = vorher_; }

  test::TempDir tmp_;
  std::string vorher_;
};

TEST_F(JournalLaufTest, TheMarkReadsBackByteForByteWhateverTheNamesHold) {
  const char *const namen[] = {
      "qvt-K%3", "%1%2%3%4%5%6%7%8%9", "QSL%2Fneu/k%1.pdf", "%%",
      "%",       "50% \xC3\xBC%",      "%10%99%0%a",
  };
  const std::function<bool(const JournalLauf &)> weisen[] = {
      [](const JournalLauf &l) { return SchreibeJournalLauf(l); },
      [](const JournalLauf &l) { return SchreibeJournalLauf(l, false); },
      [](const JournalLauf &l) { return SchreibeJournalLaufAuftrag(l); },
  };
  for (const char *roh : namen) {
    SCOPED_TRACE(roh);
    const QString name = QString::fromUtf8(roh);
    JournalLauf lauf;
    lauf.Ausgabeart = JournalLauf::Drucker;
    lauf.Ausgabe = name;
    lauf.Teildatei = name + QStringLiteral(".part");
    lauf.Label = name;
    lauf.Gruppe = name;
    lauf.Qsos = 200;
    lauf.Vorher = 22;
    lauf.NurNeue = true;
    lauf.Journal = false;
    lauf.Liste = true;
    lauf.Offen = 3;
    lauf.Auftrag = 4711;
    lauf.Nummeriert = true;
    lauf.AuftragTitel = QStringLiteral("Etikette ") + name + QStringLiteral(" (1)");
    lauf.Datensaetze = {name, QStringLiteral("QQ1AA ") + name};
    lauf.Schluessel = {std::string(roh), std::string("\0%1\xFF", 4)};
    for (const auto &schreibe : weisen) {
      ASSERT_TRUE(schreibe(lauf));
      const std::optional<JournalLauf> gelesen = LiesJournalLauf();
      ASSERT_TRUE(gelesen.has_value());
      EXPECT_EQ(gelesen->Ausgabe.toUtf8().toStdString(), roh);
      EXPECT_EQ(gelesen->Label.toUtf8().toStdString(), roh);
      EXPECT_EQ(gelesen->Qsos, 200);
      EXPECT_EQ(gelesen->Vorher, 22);
      EXPECT_EQ(gelesen->Auftrag, 4711);
      EXPECT_TRUE(*gelesen == lauf);
      // The lines hold each name's bytes as they stand (UTF-8), beside the numbers.
      const std::string bytes = test::readFileBytes(JournalLaufPfad());
      for (const std::string &zeile :
           {"\nausgabe=" + std::string(roh) + "\n", "\nlabel=" + std::string(roh) + "\n",
            "\ngruppe=" + std::string(roh) + "\n", std::string("\nqsos=200\nvorher=22\n"),
            std::string("\noffen=3\nauftrag=4711\n")})
        EXPECT_NE(bytes.find(zeile), std::string::npos) << zeile << " in:\n" << bytes;
      LoescheJournalLauf();
    }
  }
}

} // namespace
} // namespace quivel::output
