#pragma once

// The CD edition switched on over the format windows' data directory, with CD sheet formats
// (each with its inner diameter) in the standard and the own file.

#include "controls/edition.h"
#include "output/formatwin_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::cdedition::testing {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using output::testing::Blatt;

// A CD sheet: one kind (0-3) and a hole, the rest as a sheet of the format tests.
struct CDBlatt {
  Blatt b;
  double idm = 1.5;
};

inline CDBlatt cdBlatt(const std::string &marke, const std::string &name, uint8_t art, double w,
                       double h, uint8_t zeilen, uint8_t spalten, double idm) {
  CDBlatt c;
  c.b.marke = marke;
  c.b.name = name;
  c.b.format = art;
  c.b.breite = w;
  c.b.hoehe = h;
  c.b.zeilen = zeilen;
  c.b.spalten = spalten;
  c.b.links = (21.0 - spalten * w) / (spalten + 1);
  c.b.oben = 1.5;
  c.b.horiz = w + c.b.links;
  c.b.vert = h + 1.0;
  c.idm = idm;
  return c;
}

class CDFormatTest : public output::testing::FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    controls::SetCDEdition(true);
  }
  void TearDown() override {
    controls::SetCDEdition(false);
    FormatTest::TearDown();
  }

  void storeCDSheets(const std::vector<CDBlatt> &sheets) {
    ASSERT_TRUE(lb::OpenKEVA1001());
    ASSERT_TRUE(lb::OpenKEVA1EE1());
    for (const CDBlatt &c : sheets) {
      lb::DateiEintrag &e = c.b.marke == "Eigene" ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
      lb::TEtikettenformatRec r = output::testing::toRec(c.b);
      r.Innendurchmesser = c.idm;
      e.F->ClearRecord();
      std::memcpy(e.Buf, &r, sizeof r);
      e.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << c.b.name;
    }
    lb::CloseKEVA1EE1();
    lb::CloseKEVA1001();
  }

  // The sheets most tests use: one of each kind.
  static std::vector<CDBlatt> vierArten() {
    return {cdBlatt("Zweckform", "CD 117", 0, 11.7, 11.7, 2, 1, 4.1),
            cdBlatt("Zweckform", "Mini 80", 1, 8.0, 8.0, 3, 2, 1.5),
            cdBlatt("Eigene", "Rechteck", 2, 8.5, 6.0, 3, 2, 1.5),
            cdBlatt("Eigene", "Meine Karten", 3, 8.5, 5.5, 4, 2, 1.5)};
  }
};

} // namespace quivel::cdedition::testing
