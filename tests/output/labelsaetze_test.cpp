#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "output/druckeinrichtung.h"
#include "output/emailqsl.h"
#include "output/labelsaetze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// A label file of a few labels: "QSL/Gross" is a design of three records (sequence 0, 1, 2),
// each record's stream a pattern of its own; "QSL/Klein" and "Z/Letztes" have one record.
class LabelSaetzeTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    ASSERT_TRUE(lb::OpenQVLABELS());
    add("QSL", "Gross", 0, 500, [](lb::TLabelRec &r) {
      r.Etikettenformat = "Avery     L7160               ";
      r.Logbuch.Programm = "ZENTRELLA3";
      r.TextNr = 7;
      r.NichtAnzeigen = 255;
    });
    add("QSL", "Gross", 1, 60000);
    add("QSL", "Gross", 2, 123);
    add("QSL", "Klein", 0, 10);
    add("Z", "Letztes", 0, 0);
  }

  lb::DateiEintrag &file() { return lb::Dateien.QVLABELS; }

  void add(const std::string &gruppe, const std::string &name, int32_t folge, int32_t stream,
           const std::function<void(lb::TLabelRec &)> &more = {}) {
    file().F->ClearRecord();
    lb::TLabelRec &r = *lb::AktLabel;
    r.Gruppe = gruppe;
    r.Name = name;
    r.Folge = folge;
    r.StreamLaenge = stream;
    for (int32_t i = 0; i < stream; ++i)
      r.Stream[i] = static_cast<uint8_t>(i * 7 + folge * 31 + name.size());
    if (more)
      more(r);
    file().F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + stream));
    file().F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << gruppe << "/" << name << "/" << folge;
  }

  // Every record of the file in key order: its key and its stored bytes.
  std::map<std::string, Bytes> snapshot() {
    std::map<std::string, Bytes> all;
    for (file().F->FirstRecord(1); rs::IfdErrorClass == 0; file().F->NextRecord(1)) {
      const lb::TLabelRec &r = *lb::AktLabel;
      const auto *b = reinterpret_cast<const uint8_t *>(&r);
      const int32_t folge = r.Folge, stream = r.StreamLaenge;
      all[lb::MakeLabelKey(r.Gruppe.str(), r.Name.str(), folge)] =
          Bytes(b, b + lb::LabelRecFixedSize + static_cast<std::size_t>(stream));
    }
    return all;
  }
  static std::string key(const std::string &g, const std::string &n, int32_t f) {
    return lb::MakeLabelKey(g, n, f);
  }
  // The record's bytes with group and name (bytes 8-39) replaced.
  static Bytes renamed(Bytes b, const std::string &g, const std::string &n) {
    lb::TLabelRec r{};
    r.Gruppe = g;
    r.Name = n;
    std::memcpy(b.data() + 8, reinterpret_cast<const uint8_t *>(&r) + 8, 32);
    return b;
  }
  static std::pair<std::string, std::string> akt() {
    return {lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str()};
  }
  static bool aktGeleert() {
    const auto *b = reinterpret_cast<const uint8_t *>(lb::AktLabel);
    return std::all_of(b, b + lb::LabelRecFixedSize, [](uint8_t c) { return c == 0; });
  }
};

// Copy and rename move the same bytes under another name; only the main record gets the
// caller's changes, and the renamed one names its old key. The copy does not take the number of
// a text record that is not there (a text added later could get it).
TEST_F(LabelSaetzeTest, CopyAndRenameCarryEveryRecordByteForByte) {
  const auto vorher = snapshot();
  const auto formatNeu = [](lb::TLabelRec &r) {
    if (r.Folge == 0)
      r.Kartenformat = "Karte";
  };
  for (bool kopieren : {true, false}) {
    SCOPED_TRACE(kopieren ? "copy" : "rename");
    if (!kopieren) {
      // Back to the start: the copy of the first round goes.
      ASSERT_EQ(DeleteLabelSaetze(file(), "Neu", "Kopie").geloescht, 3);
    }
    const LabelSatzErgebnis e =
        kopieren ? CopyLabelSaetze(file(), "QSL", "Gross", "Neu", "Kopie", formatNeu)
                 : RenameLabelSaetze(file(), "QSL", "Gross", "Neu", "Kopie", formatNeu);
    ASSERT_EQ(e, LabelSatzErgebnis::Ok);
    EXPECT_EQ(akt(), std::make_pair(std::string("Neu"), std::string("Kopie")));
    EXPECT_EQ(int32_t{lb::AktLabel->Folge}, 0);

    const auto nachher = snapshot();
    EXPECT_EQ(nachher.size(), vorher.size() + (kopieren ? 3u : 0u));
    for (int32_t f = 0; f < 3; ++f) {
      Bytes erwartet = renamed(vorher.at(key("QSL", "Gross", f)), "Neu", "Kopie");
      if (f == 0) {
        lb::TLabelRec r{};
        r.Kartenformat = "Karte";
        std::memcpy(erwartet.data() + 71, reinterpret_cast<const uint8_t *>(&r) + 71, 31);
        if (kopieren)
          std::memset(erwartet.data() + offsetof(lb::TLabelRec, TextNr), 0, 4);
        else
          std::memcpy(erwartet.data() + offsetof(lb::TLabelRec, RenamedFrom),
                      "QSL       Gross               ", 30);
      }
      EXPECT_EQ(nachher.at(key("Neu", "Kopie", f)), erwartet) << "sequence " << f;
      EXPECT_EQ(nachher.count(key("QSL", "Gross", f)), kopieren ? 1u : 0u);
      if (kopieren) {
        EXPECT_EQ(nachher.at(key("QSL", "Gross", f)), vorher.at(key("QSL", "Gross", f)));
      }
    }
    EXPECT_EQ(nachher.at(key("QSL", "Klein", 0)), vorher.at(key("QSL", "Klein", 0)));
  }
}

TEST_F(LabelSaetzeTest, RenameUnderTheSameKeyRewritesInPlace) {
  const auto vorher = snapshot();
  // Trailing blanks give the same key: no "already there" for the label itself.
  ASSERT_EQ(RenameLabelSaetze(file(), "QSL", "Gross", "QSL ", "Gross",
                              [](lb::TLabelRec &r) { r.NichtAnzeigen = 0; }),
            LabelSatzErgebnis::Ok);
  const auto nachher = snapshot();
  ASSERT_EQ(nachher.size(), vorher.size());
  Bytes erwartet = renamed(vorher.at(key("QSL", "Gross", 0)), "QSL ", "Gross");
  erwartet[3237] = 0;
  EXPECT_EQ(nachher.at(key("QSL", "Gross", 0)), erwartet);
}

// Onto an existing label nothing is written; a failure part-way leaves the file as it was.
TEST_F(LabelSaetzeTest, RefusedOrFailedCopyAndRenameLeaveTheFileUnchanged) {
  const auto vorher = snapshot();
  struct Fall {
    bool kopieren;
    const char *zielName;
    int32_t scheitertBei; // the target's record whose write fails (its key taken); 99 for none
    LabelSatzErgebnis erwartet;
  };
  for (const Fall &f : {Fall{true, "Klein", 99, LabelSatzErgebnis::BereitsVorhanden},
                        Fall{false, "Klein", 99, LabelSatzErgebnis::BereitsVorhanden},
                        Fall{true, "Gross", 99, LabelSatzErgebnis::BereitsVorhanden},
                        Fall{true, "Neu", lb::StagedFolge(2), LabelSatzErgebnis::Speicherfehler},
                        Fall{false, "Neu", lb::StagedFolge(2), LabelSatzErgebnis::Speicherfehler},
                        Fall{true, "Neu", 0, LabelSatzErgebnis::Speicherfehler},
                        Fall{false, "Neu", 0, LabelSatzErgebnis::Speicherfehler}}) {
    SCOPED_TRACE(std::string(f.kopieren ? "copy onto " : "rename onto ") + f.zielName + " at " +
                 std::to_string(f.scheitertBei));
    // The record's key is one the file holds: its add or store fails.
    rs::TKeyBuilderFunc original = file().F->KeyBuilder;
    file().F->KeyBuilder = [original, &f](const void *r, uint16_t keyNr) {
      const auto *l = static_cast<const lb::TLabelRec *>(r);
      if (keyNr == 1 && l->Name == "Neu" && l->Folge == f.scheitertBei)
        return lb::MakeLabelKey("QSL", "Klein", 0);
      return original(r, keyNr);
    };
    const LabelSatzErgebnis e = f.kopieren
                                    ? CopyLabelSaetze(file(), "QSL", "Gross", "QSL", f.zielName)
                                    : RenameLabelSaetze(file(), "QSL", "Gross", "QSL", f.zielName);
    file().F->KeyBuilder = original;
    EXPECT_EQ(e, f.erwartet);
    EXPECT_EQ(akt(), std::make_pair(std::string("QSL"), std::string("Gross")))
        << "the source stays current";
    EXPECT_EQ(snapshot(), vorher);
  }
  EXPECT_TRUE(messages.empty()) << "the record store reports nothing itself";
  EXPECT_EQ(LabelSatzMeldung(LabelSatzErgebnis::BereitsVorhanden), "Label bereits vorhanden!");
  EXPECT_EQ(LabelSatzMeldung(LabelSatzErgebnis::Speicherfehler),
            "Fehler beim Speichern des Labels!");

  // A source that does not exist.
  add("QSL", "Waise", 5, 4);
  const auto mitWaise = snapshot();
  EXPECT_EQ(CopyLabelSaetze(file(), "QSL", "Fehlt", "QSL", "Neu"),
            LabelSatzErgebnis::NichtGefunden);
  EXPECT_EQ(RenameLabelSaetze(file(), "QSL", "Waise", "QSL", "Neu"),
            LabelSatzErgebnis::NichtGefunden)
      << "an orphan is no label";
  EXPECT_TRUE(aktGeleert());
  EXPECT_EQ(snapshot(), mitWaise);
}

// A continuation record whose label lost its main record is no label's: a copy or rename onto
// its key does not take it as its own.
TEST_F(LabelSaetzeTest, CopyOrRenameOntoAnOrphansKeyTakesOnlyItsOwnRecords) {
  for (bool kopieren : {true, false}) {
    SCOPED_TRACE(kopieren ? "copy" : "rename");
    add("QSL", "Waise", 5, 4);
    const auto vorher = snapshot();
    ASSERT_EQ(kopieren ? CopyLabelSaetze(file(), "QSL", "Gross", "QSL", "Waise")
                       : RenameLabelSaetze(file(), "QSL", "Gross", "QSL", "Waise"),
              LabelSatzErgebnis::Ok);
    const auto nachher = snapshot();
    for (int32_t f = 1; f < 3; ++f)
      EXPECT_EQ(nachher.at(key("QSL", "Waise", f)),
                renamed(vorher.at(key("QSL", "Gross", f)), "QSL", "Waise"));
    EXPECT_EQ(nachher.count(key("QSL", "Waise", 5)), 0u);
    EXPECT_EQ(static_cast<int>(nachher.size()) - static_cast<int>(vorher.size()),
              kopieren ? 2 : -1);
    if (kopieren)
      ASSERT_EQ(DeleteLabelSaetze(file(), "QSL", "Waise").geloescht, 3);
    else
      ASSERT_EQ(RenameLabelSaetze(file(), "QSL", "Waise", "QSL", "Gross"), LabelSatzErgebnis::Ok);
  }
}

// A renamed label names its old key for good (the next start finds it by it); the records a
// kill left under the old key go when the label is finished, but a label made since under that
// name keeps every record.
TEST_F(LabelSaetzeTest, ALabelMadeUnderTheOldNameKeepsItsRecords) {
  ASSERT_EQ(RenameLabelSaetze(file(), "QSL", "Gross", "QSL", "Neu"), LabelSatzErgebnis::Ok);
  EXPECT_TRUE(lb::FindRenamedLabel(file(), "QSL       Gross               "));
  EXPECT_EQ(akt(), std::make_pair(std::string("QSL"), std::string("Neu")));
  add("QSL", "Gross", 0, 7);
  add("QSL", "Gross", 1, 5);
  // What a kill after the switch of a later save of "Neu" left: its main record names its staged
  // chain.
  add("QSL", "Neu", lb::StagedFolge(1), 3);
  ASSERT_TRUE(LabelExistiert(file(), "QSL", "Neu"));
  lb::AktLabel->StagedChain = lb::StagedChainSwitched;
  lb::StoreAktLabel();
  const auto vorher = snapshot();
  lb::FinishDesignSaves(file());
  const auto nachher = snapshot();
  EXPECT_EQ(nachher.at(key("QSL", "Gross", 0)), vorher.at(key("QSL", "Gross", 0)));
  EXPECT_EQ(nachher.at(key("QSL", "Gross", 1)), vorher.at(key("QSL", "Gross", 1)));
  EXPECT_EQ(nachher.count(key("QSL", "Neu", 2)), 0u) << "the staged chain replaced the old one";
  EXPECT_EQ(nachher.at(key("QSL", "Neu", 1)).size(), lb::LabelRecFixedSize + 3);
  EXPECT_EQ(nachher.count(key("QSL", "Neu", lb::StagedFolge(1))), 0u);
}

// The copy's notes and e-mail text are a record of its own with the source's text: written
// there, they leave the source's as they were.
TEST_F(LabelSaetzeTest, ACopyGetsATextRecordOfItsOwn) {
  const int32_t quelle = CreateEMailText(lb::emEinBild);
  ASSERT_GT(quelle, 0);
  ASSERT_TRUE(LabelExistiert(file(), "QSL", "Gross"));
  lb::AktLabel->TextNr = quelle;
  lb::StoreAktLabel();
  ASSERT_EQ(CopyLabelSaetze(file(), "QSL", "Gross", "QSL", "Kopie"), LabelSatzErgebnis::Ok);
  const int32_t kopie = lb::AktLabel->TextNr;
  EXPECT_GT(kopie, 0);
  EXPECT_NE(kopie, quelle);
  std::string text;
  ASSERT_EQ(lb::ReadLabelText(kopie, text), lb::LabelTextRead::Ok);
  EXPECT_EQ(text, GetEMailStandardText(lb::emEinBild));
  ASSERT_TRUE(SpeichereLabelNotiz("nur die Kopie"));
  ASSERT_EQ(lb::ReadLabelText(quelle, text), lb::LabelTextRead::Ok);
  EXPECT_EQ(text, GetEMailStandardText(lb::emEinBild));
  ASSERT_EQ(lb::ReadLabelText(kopie, text), lb::LabelTextRead::Ok);
  EXPECT_EQ(text, "nur die Kopie");
  // The text carries no mark of the copy that made it.
  ASSERT_TRUE(lb::OpenQVLABELN());
  lb::Dateien.QVLABELN.F->SearchRecord(1, rs::LongToKey(kopie));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  const auto *b = lb::Dateien.QVLABELN.Buf;
  EXPECT_TRUE(std::all_of(b + 16, b + 1016, [](uint8_t c) { return c == 0; }));
  lb::CloseQVLABELN();
}

TEST_F(LabelSaetzeTest, DeleteTakesEveryRecordAlsoBehindAGapAndNamesTheFollower) {
  add("QSL", "Gross", 5, 9); // behind a gap
  const auto vorher = snapshot();

  LabelLoeschErgebnis e = DeleteLabelSaetze(file(), "QSL", "Gross");
  EXPECT_EQ(e.geloescht, 4);
  EXPECT_FALSE(e.fehler);
  EXPECT_EQ(e.folgeGruppe, "QSL");
  EXPECT_EQ(e.folgeName, "Klein");
  EXPECT_EQ(akt(), std::make_pair(std::string("QSL"), std::string("Klein")));
  auto nachher = snapshot();
  EXPECT_EQ(nachher.size(), 2u);
  EXPECT_EQ(nachher.at(key("QSL", "Klein", 0)), vorher.at(key("QSL", "Klein", 0)));
  EXPECT_EQ(nachher.at(key("Z", "Letztes", 0)), vorher.at(key("Z", "Letztes", 0)));

  // The last label has no follower; a label that is not there deletes nothing.
  e = DeleteLabelSaetze(file(), "Z", "Letztes");
  EXPECT_EQ(e.geloescht, 1);
  EXPECT_TRUE(e.folgeGruppe.empty() && e.folgeName.empty());
  EXPECT_TRUE(aktGeleert());
  e = DeleteLabelSaetze(file(), "QSL", "Kle");
  EXPECT_EQ(e.geloescht, 0) << "a name that only begins another's";
  EXPECT_EQ(snapshot().size(), 1u);
}

TEST_F(LabelSaetzeTest, EMailTextIsStoredWholeFromByte1016) {
  for (uint8_t art : {lb::emNurText, lb::emZweiBilder}) {
    const int32_t nr = CreateEMailText(art);
    ASSERT_GT(nr, 0);
    ASSERT_TRUE(lb::OpenQVLABELN());
    lb::DateiEintrag &n = lb::Dateien.QVLABELN;
    n.F->SearchRecord(1, rs::LongToKey(nr));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    const std::string text = GetEMailStandardText(art);
    const auto *b = n.Buf;
    int32_t laenge = 0;
    std::memcpy(&laenge, b + 12, 4);
    EXPECT_EQ(laenge, static_cast<int32_t>(text.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b + 1016), text.size()), text);
    lb::CloseQVLABELN();
  }
  EXPECT_FALSE(lb::Dateien.QVLABELN.isOpen()) << "closed again";
}

} // namespace
} // namespace quivel::output::testing
