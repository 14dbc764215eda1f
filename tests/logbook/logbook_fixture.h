#pragma once

// A started record store in a temporary data directory with the label file open and one label
// in AktLabel, whose logbook description the tests fill. The logbook's files are created and
// filled through the catalogue and the record store, as the program does it.

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/siblingkeys.h"
#include "platform/realcodec.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "support/logbook_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quivel::logbook::testing {

namespace rs = quivel::recordstore;

// Little-endian writes into a record buffer.
inline void putLong(uint8_t *buf, std::size_t offset, int32_t v) {
  std::memcpy(buf + offset, &v, 4);
}
inline void putWord(uint8_t *buf, std::size_t offset, uint16_t v) {
  std::memcpy(buf + offset, &v, 2);
}
inline void putStr(uint8_t *buf, std::size_t offset, const std::string &s) {
  buf[offset] = static_cast<uint8_t>(s.size());
  std::memcpy(buf + offset + 1, s.data(), s.size());
}
inline void putReal48(uint8_t *buf, std::size_t offset, double v) {
  const auto bytes = platform::real48Bytes(v);
  std::memcpy(buf + offset, bytes.data(), 6);
}

// A kind-9 item: length byte (counting itself and the field byte), field number, value.
inline std::string item(uint8_t field, const std::string &value) {
  return std::string(1, static_cast<char>(value.size() + 2)) + static_cast<char>(field) + value;
}

inline KeySchema siblingSchema(int count, int (*length)(int),
                               std::string (*key)(std::string_view, int), std::size_t size) {
  KeySchema s;
  for (int k = 1; k <= count; ++k)
    s.keys.push_back(KeyDef{static_cast<uint8_t>(length(k)), !SiblingKeyUnique(k, false), true});
  s.builder = [key, size](const void *rec, uint16_t k) {
    return key(std::string_view(static_cast<const char *>(rec), size), k);
  };
  return s;
}

// Env is the test environment of the test's folder (logbook_env.h and those above it).
template <class Env = quivel::test::LogbookEnv> class LogbookFixture : public ::testing::Test {
protected:
  void SetUp() override {
    rs::ifdHooks().exitProgram = [this](int code) {
      exits.push_back(code);
      std::string dump = rs::ErrorCollector().DumpLines(false);
      for (char &c : dump)
        if (c == '\r')
          c = ' ';
      messages.push_back("record store end: " + dump);
    };
    ASSERT_TRUE(env.start());
    catalogueHooks().kqso2000Keys = [] {
      return siblingSchema(kKqso2000KeyCount, Kqso2000KeyLength, Kqso2000Key, 293);
    };
    catalogueHooks().kevaqso9Keys = [] {
      return siblingSchema(kKevaqso9KeyCount, Kevaqso9KeyLength, Kevaqso9Key, 293);
    };
    catalogueHooks().kevaqso8Keys = [] {
      return siblingSchema(kKevaqso8KeyCount, Kevaqso8KeyLength, Kevaqso8Key, 721);
    };
    catalogueHooks().vrxcbuchBuilder = [] {
      return rs::TKeyBuilderFunc([](const void *rec, uint16_t k) {
        return SiblingCallbookKey(std::string_view(static_cast<const char *>(rec), 333), k, false);
      });
    };
    catalogueHooks().siblingCallbookBuilder = [] {
      return rs::TKeyBuilderFunc([](const void *rec, uint16_t k) {
        return SiblingCallbookKey(std::string_view(static_cast<const char *>(rec), 333), k, true);
      });
    };
    InstallLogbuchKeys();
    FillFeldDefTable(0);
    ASSERT_TRUE(OpenQVLABELS());
    ASSERT_NE(AktLabel, nullptr);
    std::memset(static_cast<void *>(AktLabel), 0, sizeof(TLabelRec));
    AktLabel->Gruppe = "TEST";
    AktLabel->Name = "Label";
    Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(LabelRecFixedSize));
    Dateien.QVLABELS.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  void TearDown() override {
    for (DateiEintrag *e : Dateien.all())
      while (e->F != nullptr)
        CloseDatei(e->F, e->Buf, e->F->BufSize);
    for (auto &f : ownFiles)
      f.reset();
    EXPECT_TRUE(exits.empty()) << "a severe record store error ended the program";
    for (const std::string &m : messages)
      ADD_FAILURE() << "message: " << m;
  }

  TLogbuchDefRec &def() { return AktLabel->Logbuch; }

  void column(int c, const std::string &name, uint8_t width, char type = 0,
              const std::string &format = "") {
    TSpaltenDefRec &s = def().Spalten[c - 1];
    s.Name = name;
    s.Breite = width;
    s.Typ = type;
    s.Format = format;
  }

  // Adds a row to the set's file: data from offset 23, the stored length at 8, and the
  // variable length 23 + the data's length. The set's count rises as an import counts it.
  void addRow(uint16_t set, const std::string &data, bool storedLength = false) {
    rs::TIFDFile *f = GetLogbuchFile(2, set);
    ASSERT_NE(f, nullptr);
    f->ClearRecord();
    uint8_t *buf = f->Buffer;
    std::memcpy(buf + 23, data.data(), data.size());
    if (storedLength)
      putLong(buf, 8, static_cast<int32_t>(data.size()));
    f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    if (set == lsLogbuch)
      ++def().LogbuchAnzahl;
    else
      ++def().AuswahlAnzahl;
    StoreAktLabel();
  }

  // A line as it is stored for kinds 2 and 3: a short string.
  static std::string line(const std::string &s) {
    return std::string(1, static_cast<char>(s.size())) + s;
  }

  // A file of fixed-length records of another program, created with its keys.
  // With varLength the records are row records (23 bytes fixed, 8023 at most) numbered by key 1.
  rs::TIFDFile *createFile(const std::string &fileName, uint16_t recLen, const KeySchema &schema,
                           bool varLength = false) {
    const uint16_t bufSize = varLength ? static_cast<uint16_t>(LogbuchRecSize) : recLen;
    // The object's name is the file's own (names are cut to 40 characters, and two paths in a
    // long temporary folder would then be one name).
    auto f = rs::TIFDFile::Create({.name = std::filesystem::path(fileName).stem().string(),
                                   .fileName = fileName,
                                   .varLength = varLength,
                                   .recordLength = recLen,
                                   .numKeys = static_cast<uint16_t>(schema.keys.size()),
                                   .bufferSize = bufSize,
                                   .keyBuilder = schema.builder,
                                   .retries = 1});
    if (!f)
      return nullptr;
    for (std::size_t k = 0; k < schema.keys.size(); ++k)
      if (schema.keys[k].defined)
        f->DefineKey(static_cast<uint16_t>(k + 1), schema.keys[k].length,
                     schema.keys[k].duplicates);
    if (varLength)
      f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 4));
    ownFiles.push_back(std::move(f));
    return ownFiles.back().get();
  }

  // Walks the set's file in the order of a key and collects a field of every QSO.
  std::vector<std::string> walk(uint16_t set, uint8_t key, uint8_t field) {
    std::vector<std::string> out;
    for (bool ok = FirstLogbuchQSOByKey(2, key, set); ok; ok = NextLogbuchQSOByKey(2, key, set)) {
      std::string v;
      ReadLogFeld(2, field, set, v);
      out.push_back(v);
    }
    return out;
  }

  // The text of a field of the set's current QSO.
  static std::string feld(uint8_t field, uint16_t set = lsLogbuch) {
    std::string v;
    ReadLogFeld(2, field, set, v);
    return v;
  }

  // The placeholder value of column n.
  static std::string platz(int32_t n, uint16_t flags = lsLogbuch, const std::string &mask = "") {
    bool isDate = false;
    int32_t day = -1;
    std::string text;
    FormatPlatzhalter(2, n, mask, flags, isDate, day, nullptr, text);
    return text;
  }

  // Every key of the set's current record has the length its file defines.
  void expectKeyLengths(uint16_t set) {
    rs::TIFDFile *f = GetLogbuchFile(2, set);
    ASSERT_NE(f, nullptr);
    for (uint16_t k = 1; k <= f->NumKeys; ++k) {
      const rs::TKeyDefRec *d = f->KeyDef(k);
      if (d == nullptr || !d->Defined)
        continue;
      std::string key;
      f->GetKey(k, key);
      EXPECT_EQ(key.size(), d->KeyLength) << "key " << k;
    }
  }

  // First: everything below goes before the environment resets the program-wide state.
  Env env;
  // The temporary data directory (path() and file(name)).
  const Env &dir = env;
  std::vector<int> &exits = env.exits;
  std::vector<std::string> &messages = env.messages;
  std::vector<std::unique_ptr<rs::TIFDFile>> ownFiles;
};

class LogbookTest : public LogbookFixture<> {};

} // namespace quivel::logbook::testing
