// The run's mark PRINTED.RUN reads back exactly as it was written, whatever the names of the
// queue, the PDF file, the label and the records hold: '%' with digits (which a text pattern
// would take for its placeholders), "%%", a lone '%', letters beyond ASCII, a line break, a
// carriage return, '=', a backslash, other control characters and a lone half of a surrogate
// pair. Each of the three ways of writing it (to the disk, as a kill leaves it, and with a job's
// number) writes the same lines. A mark of the version before, which wrote its values as they
// stood, reads as it did: a backslash in it is itself.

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
  struct Name {
    QString name;
    std::string zeile; // the value as its line holds it (UTF-8)
  };
  const auto utf8 = [](const char *roh) { return Name{QString::fromUtf8(roh), roh}; };
  const Name namen[] = {
      utf8("qvt-K%3"),
      utf8("%1%2%3%4%5%6%7%8%9"),
      utf8("QSL%2Fneu/k%1.pdf"),
      utf8("%%"),
      utf8("%"),
      utf8("50% \xC3\xBC%"),
      utf8("%10%99%0%a"),
      utf8("a=b=c"),
      utf8("\xF0\x9F\x93\xBB Funk"),
      {QStringLiteral("/home/q/benannt\nneu/x.pdf"), "/home/q/benannt\\nneu/x.pdf"},
      {QStringLiteral("zeile\r\nzwei\r"), "zeile\\r\\nzwei\\r"},
      {QStringLiteral("C:\\neu\\u0041\\"), "C:\\\\neu\\\\u0041\\\\"},
      {QStringLiteral("\\n"), "\\\\n"},
      {QString(QChar(0x01)) + QChar(0x7F) + QChar(0x81) + QChar(0x09),
       "\\u0001\\u007f\xC2\x81\\u0009"},
      {QStringLiteral("halb ") + QChar(0xD83D) + QStringLiteral(" und ") + QChar(0xDCFB),
       "halb \\ud83d und \\udcfb"},
  };
  const std::function<bool(const JournalLauf &)> weisen[] = {
      [](const JournalLauf &l) { return SchreibeJournalLauf(l); },
      [](const JournalLauf &l) { return SchreibeJournalLauf(l, false); },
      [](const JournalLauf &l) { return SchreibeJournalLaufAuftrag(l); },
  };
  for (const Name &n : namen) {
    SCOPED_TRACE(n.zeile);
    const QString &name = n.name;
    JournalLauf lauf;
    lauf.Ausgabeart = JournalLauf::Drucker;
    lauf.Ausgabe = name;
    lauf.Teildatei = name + QStringLiteral(".part");
    lauf.Label = name;
    lauf.Gruppe = name;
    lauf.Qsos = 3;
    lauf.Vorher = 22;
    lauf.NurNeue = true;
    lauf.Journal = false;
    lauf.Liste = true;
    lauf.Offen = 3;
    lauf.Auftrag = 4711;
    lauf.Nummeriert = true;
    lauf.AuftragTitel = QStringLiteral("Etikette ") + name + QStringLiteral(" (1)");
    lauf.Datensaetze = {name, QStringLiteral("QQ1AA ") + name};
    lauf.Schluessel = {n.zeile, std::string("\0%1\xFF", 4)};
    lauf.Qsoschluessel = {n.zeile, std::string("\n\\\0", 3), n.zeile};
    lauf.Eingetragen = true;
    lauf.OhneCheckliste = true;
    lauf.Tag = 46000;
    // An e-mail run's messages: a call as the user typed it, an outbox file in any folder.
    lauf.EMails = true;
    lauf.Nachrichten = {
        {name, QString()}, {QStringLiteral("QQ1AA"), name + QStringLiteral(".eml")}, {name, name}};
    lauf.Unterwegs = name;
    for (const auto &schreibe : weisen) {
      ASSERT_TRUE(schreibe(lauf));
      const std::optional<JournalLauf> gelesen = LiesJournalLauf();
      ASSERT_TRUE(gelesen.has_value());
      EXPECT_EQ(gelesen->Ausgabe, name);
      EXPECT_EQ(gelesen->Label, name);
      EXPECT_EQ(gelesen->Qsos, 3);
      EXPECT_EQ(gelesen->Vorher, 22);
      EXPECT_EQ(gelesen->Auftrag, 4711);
      EXPECT_TRUE(*gelesen == lauf);
      // The lines hold each name's bytes as they stand (UTF-8), or escaped, beside the numbers.
      const std::string bytes = test::readFileBytes(JournalLaufPfad());
      for (const std::string &zeile :
           {"\nausgabe=" + n.zeile + "\n", "\nlabel=" + n.zeile + "\n",
            "\ngruppe=" + n.zeile + "\n", std::string("\nqsos=3\nvorher=22\n"),
            std::string("\noffen=3\nauftrag=4711\n")})
        EXPECT_NE(bytes.find(zeile), std::string::npos) << zeile << " in:\n" << bytes;
      LoescheJournalLauf();
    }
  }
}

// Marks written here as their lines. A mark of the version before (no "format" line) reads its
// values as they stand, a backslash and "\n" as themselves; a mark whose escapes are not the
// writer's, or whose format this version does not know, is no run's; keys of the run's QSOs that
// are not one for each of its QSOs name none.
TEST_F(JournalLaufTest, AMarkOfTheVersionBeforeReadsAsItDid) {
  const std::string alt = "quivel journal run 1\nart=file\nausgabe=C:\\neu\\u0041\\x.pdf\n"
                          "teil=/q/benannt\\r\\.x.pdf.part\nlabel=K\\1 50%\nqsos=3\nvorher=7\n";
  const std::string neu = "quivel journal run 1\nformat=2\nart=file\nausgabe=/q/a\\\\b\\nc.pdf\n"
                          "teil=\nlabel=K\nqsos=2\nvorher=0\n";
  struct Fall {
    const char *was;
    std::string zeilen;
    bool liest;
    QString ausgabe;
    std::size_t qsoschluessel = 0;
  } const faelle[] = {
      {"the version before", alt, true, QStringLiteral("C:\\neu\\u0041\\x.pdf")},
      {"this version", neu + "qso=01\nqso=0a\n", true, QStringLiteral("/q/a\\b\nc.pdf"), 2},
      {"this version, a key for one of two QSOs", neu + "qso=01\n", true,
       QStringLiteral("/q/a\\b\nc.pdf"), 0},
      {"this version, a key that does not read", neu + "qso=01\nqso=0g\n", true,
       QStringLiteral("/q/a\\b\nc.pdf"), 0},
      {"an escape the writer never writes", neu + "titel=a\\tb\n", false, {}},
      {"an escape cut off", neu + "titel=a\\u00e\n", false, {}},
      {"a backslash at the end", neu + "titel=a\\\n", false, {}},
      {"a format of a later version",
       "quivel journal run 1\nformat=3\n" + alt.substr(21),
       false,
       {}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ASSERT_TRUE(test::writeFileBytes(JournalLaufPfad(), f.zeilen));
    const std::optional<JournalLauf> gelesen = LiesJournalLauf();
    ASSERT_EQ(gelesen.has_value(), f.liest);
    if (!gelesen)
      continue;
    EXPECT_EQ(gelesen->Ausgabe, f.ausgabe);
    EXPECT_EQ(gelesen->Qsoschluessel.size(), f.qsoschluessel);
  }
  ASSERT_TRUE(test::writeFileBytes(JournalLaufPfad(), alt));
  const std::optional<JournalLauf> gelesen = LiesJournalLauf();
  ASSERT_TRUE(gelesen.has_value());
  EXPECT_EQ(gelesen->Teildatei, QStringLiteral("/q/benannt\\r\\.x.pdf.part"));
  EXPECT_EQ(gelesen->Label, QStringLiteral("K\\1 50%"));
  EXPECT_EQ(gelesen->Qsos, 3);
  EXPECT_EQ(gelesen->Vorher, 7);
}

} // namespace
} // namespace quivel::output
