#pragma once

// A started record store with a label (LogbookFixture) in the import's test environment, and
// the import's hooks recorded: the closing damage message, refusals and the message-queue calls.

#include "import/buildlogbuchdef.h"
#include "import/importquelle.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"
#include "support/import_env.h"

#include <cstring>
#include <string>
#include <vector>

namespace quivel::import::testing {

using namespace quivel::logbook;

inline Spaltentabelle keineSpalten() {
  Spaltentabelle t{};
  std::memset(static_cast<void *>(t.data()), 0, sizeof(TSpaltenDefRec) * t.size());
  return t;
}

inline FieldMapValues keineSlots() {
  FieldMapValues v{};
  v.fill(0);
  return v;
}

inline int32_t slotWert(const FieldMapValues &v, int feld) {
  return v[static_cast<std::size_t>(FieldMapSlotOf(feld) - kFieldMap.data())];
}

class ImportTest : public logbook::testing::LogbookFixture<quivel::test::ImportEnv> {
protected:
  void SetUp() override {
    LogbookFixture::SetUp();
    importHooks().processMessages = [this] { ++processed; };
    // Its default shows a message window, which blocks offscreen; the started program's tests
    // see that window.
    importHooks().showSchaden = [this](const QString &t) {
      schaden.push_back(platform::fromQString(t));
      schadenText.push_back(t);
    };
    importHooks().showFehler = [this](const std::string &t) { fehler.push_back(t); };
  }

  std::string schreibe(const std::string &name, const std::string &bytes) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(quivel::test::writeFileBytes(path, bytes));
    return path;
  }

  // A fresh description of the kind, as the logbook choice builds it.
  void beschreibe(uint8_t art, const std::string &programm, const std::string &file,
                  const Spaltentabelle &spalten = keineSpalten(), char sep = 0,
                  int32_t ersteZeile = 1, bool zusammen = false, char qualifier = 0) {
    BuildLogbuchDef(def(), art, {file, programm, false}, keineSlots(), spalten, 0, qualifier,
                    ersteZeile, zusammen, sep);
  }

  // The data of every record of the import file, in record order (the stored length at 8
  // tells how many bytes from 23).
  std::vector<std::string> zeilen() {
    std::vector<std::string> out;
    EXPECT_TRUE(OpenKEVALB());
    recordstore::TIFDFile *f = Dateien.KEVALB.F;
    for (f->FirstRecord(1); recordstore::IfdErrorClass == 0; f->NextRecord(1)) {
      int32_t n;
      std::memcpy(&n, Dateien.KEVALB.Buf + 8, 4);
      EXPECT_GE(n, 0);
      EXPECT_LE(n, 8000);
      out.emplace_back(reinterpret_cast<const char *>(Dateien.KEVALB.Buf) + 23,
                       static_cast<std::size_t>(std::clamp(n, 0, 8000)));
    }
    recordstore::IfdErrorClass = 0;
    CloseKEVALB();
    return out;
  }

  std::vector<std::string> schaden; // in Windows-1252, a letter beyond it as "?"
  std::vector<QString> schadenText; // the same messages as shown
  std::vector<std::string> fehler;
  int processed = 0;
};

// A short-string text line as stored for kinds 2 and 3.
inline std::string kurz(const std::string &s) {
  return std::string(1, static_cast<char>(s.size())) + s;
}

} // namespace quivel::import::testing
