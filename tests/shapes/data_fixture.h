#pragma once

// A data directory of its own for tests that read the format files: the record store started
// on a temporary directory, every file of it the program's own. TearDown closes whatever the
// test left open. Env is the test environment of the test's folder (shapes_env.h and those
// above it).

#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/records.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/shapes_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quivel::shapes::test {

template <class Env = quivel::test::ShapesEnv> class DataDirFixture : public ::testing::Test {
protected:
  void SetUp() override {
    namespace rs = quivel::recordstore;
    prog_ = tmp_.path() + "/prog/";
    data_ = tmp_.path() + "/daten/";
    std::filesystem::create_directories(prog_);
    std::filesystem::create_directories(data_);
    rs::ProgrammPfad = prog_;
    rs::GefundenerDatenPfad = data_;
    rs::DatenPfad = data_;
    rs::TempPfad = data_ + "temp/";
    logbook::ZentrellaEinstellungenPfad.clear();
    rs::ifdHooks().isOwnFile = [this](const std::string &fullName) {
      return fullName.rfind(tmp_.path(), 0) == 0;
    };
    ASSERT_TRUE(env_.start());
  }

  void TearDown() override {
    namespace rs = quivel::recordstore;
    for (logbook::DateiEintrag *e : logbook::Dateien.all())
      while (e->F != nullptr)
        logbook::CloseDatei(e->F, e->Buf, 0);
    rs::StopDateiverwaltung();
    EXPECT_TRUE(exitCodes_.empty()) << "the record store ended the program";
  }

  // Adds a sheet format (brand 10 + name 20 make its key) to KEVA1001 or KEVA1EE1.
  void addSheet(bool eigene, const char *brand, const char *name, uint8_t paperKind) {
    namespace rs = quivel::recordstore;
    ASSERT_TRUE(eigene ? logbook::OpenKEVA1EE1() : logbook::OpenKEVA1001());
    logbook::DateiEintrag &e = eigene ? logbook::Dateien.KEVA1EE1 : logbook::Dateien.KEVA1001;
    e.F->ClearRecord();
    auto *rec = e.rec<logbook::TEtikettenformatRec>();
    rec->Marke = brand;
    rec->Name = name;
    rec->BlattFormat = paperKind;
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    eigene ? logbook::CloseKEVA1EE1() : logbook::CloseKEVA1001();
  }

  // Adds a card format (group 10 + name 20) in cm to KEVA1002 or KEVA1EE2.
  void addCard(bool eigene, const char *group, const char *name, double w, double h) {
    namespace rs = quivel::recordstore;
    ASSERT_TRUE(eigene ? logbook::OpenKEVA1EE2() : logbook::OpenKEVA1002());
    logbook::DateiEintrag &e = eigene ? logbook::Dateien.KEVA1EE2 : logbook::Dateien.KEVA1002;
    e.F->ClearRecord();
    auto *rec = e.rec<logbook::TKartenformatRec>();
    rec->Marke = group;
    rec->Name = name;
    rec->Breite = w;
    rec->Hoehe = h;
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    eigene ? logbook::CloseKEVA1EE2() : logbook::CloseKEVA1002();
  }

  // The key text of brand and name as a label stores it.
  static std::string key(const std::string &brand, const std::string &name) {
    std::string k = brand;
    k.resize(10, ' ');
    return k + name;
  }

  Env env_;
  // The environment's temporary directory (path() and file(name)).
  const Env &tmp_ = env_;
  std::string prog_, data_;
  std::vector<int> &exitCodes_ = env_.exits;
};

class DataDirTest : public DataDirFixture<> {};

} // namespace quivel::shapes::test
