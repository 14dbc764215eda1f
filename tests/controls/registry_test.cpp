// The registry stand-in: the current user's INI file first, the machine's only when the key is
// missing for the user. Values the program writes stand in the form earlier versions wrote;
// lines the user writes by hand read as they stand, and a write leaves them byte for byte.

#include "controls/registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quivel::controls {
namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/user").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir_.path() + "/machine").c_str(), 1);
  }
  void writeMachine(const std::string &ini) {
    std::filesystem::create_directories(dir_.path() + "/machine/quivel");
    ASSERT_TRUE(test::writeFileBytes(dir_.path() + "/machine/quivel/registry.ini", ini));
  }
  void writeUser(const std::string &ini) {
    std::filesystem::create_directories(dir_.path() + "/user/quivel");
    ASSERT_TRUE(test::writeFileBytes(dir_.path() + "/user/quivel/registry.ini", ini));
  }
  test::TempDir dir_;
};

const char *kKey = "Software\\Velmora\\Quivel\\4";

TEST_F(RegistryTest, HivesAreTheConfigFiles) {
  EXPECT_EQ(UserRegistryFile(), dir_.path() + "/user/quivel/registry.ini");
  EXPECT_EQ(MachineRegistryFile(), dir_.path() + "/machine/quivel/registry.ini");
}

TEST_F(RegistryTest, KeyOnlyUnderTheMachineIsReadFromThere) {
  writeMachine("[Software/Velmora/Quivel/4]\nDatenverzeichnis=/srv/quivel\n");
  std::string v = "untouched";
  EXPECT_TRUE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "/srv/quivel");
}

TEST_F(RegistryTest, UserKeyWinsEvenWithAnEmptyValue) {
  writeMachine("[Software/Velmora/Quivel/4]\nDatenverzeichnis=/srv/quivel\n");
  writeUser("[Software/Velmora/Quivel/4]\nDatenverzeichnis=\nAnderes=x\n");
  std::string v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "");
  // A missing value under an existing user key does not fall back either.
  v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Fehlt", v));
  EXPECT_EQ(v, "");
}

TEST_F(RegistryTest, MissingKeyLeavesTheValueUntouched) {
  std::string v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "untouched");
}

TEST_F(RegistryTest, WriteCreatesTheUserKeyAndReadsBack) {
  EXPECT_TRUE(WriteRegString(kKey, "Datenverzeichnis", "/home/op/Dokumente/Quivel 4/"));
  EXPECT_TRUE(test::fileExists(UserRegistryFile()));
  std::string v;
  EXPECT_TRUE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "/home/op/Dokumente/Quivel 4/");
  // Another key of the same file is separate.
  EXPECT_FALSE(ReadRegString("Software\\Velmora\\Zentrella\\4", "Datenverzeichnis", v));
}

// Each value in the form earlier versions wrote it (the bytes after "=", as the old writer gave
// them): every such line reads back as its value, and a write gives the same bytes again.
struct GeschriebenerWert {
  const char *name;
  std::string value;
  std::string line;
};
const GeschriebenerWert kGeschrieben[] = {
    {"Datenverzeichnis", "/home/op/Documents/Quivel 4/", "/home/op/Documents/Quivel 4/"},
    {"Semikolon", "/a;b/", "\"/a;b/\""},
    {"Komma", "/a,b/", "\"/a,b/\""},
    {"Gleich", "/a=b/", "\"/a=b/\""},
    {"Vorne", " lead", "\" lead\""},
    {"CDLetztesLabel", "QSL       Karte               ", "\"QSL       Karte               \""},
    {"Rueckstrich", "/x\\y/", "/x\\\\y/"},
    {"Anfuehrung", "/q\"x/", "/q\\\"x/"},
    {"Zeilenbruch", "/nl\nx/", "/nl\\nx/"},
    {"Tab", "/tab\t1/", "/tab\\t1/"},
    {"Steuerzeichen",
     std::string("\x01"
                 "a"),
     "\\x1\\x61"},
    {"Ziffer",
     std::string("x\x01"
                 "1"),
     "x\\x1\\x31"},
    {"Klammeraffe", "@at", "@@at"},
    {"Buchstaben",
     "Gr\xC3\xB6\xC3\x9F"
     "e \xC5\x82\xC3\xB3"
     "d\xC5\xBA \xF0\x9F\x98\x80",
     "Gr\xC3\xB6\xC3\x9F"
     "e \xC5\x82\xC3\xB3"
     "d\xC5\xBA \xF0\x9F\x98\x80"},
    {"RueckstrichN", "a\\nb", "a\\\\nb"},
    {"ZeilenHerkunft", "3A2F6C6F67", "3A2F6C6F67"},
};

TEST_F(RegistryTest, ValuesReadAndWriteInTheFormEarlierVersionsWrote) {
  std::string alt = "[General]\nTop=t\n\n[Software]\n";
  for (const GeschriebenerWert &w : kGeschrieben)
    alt += std::string("Velmora\\Quivel\\4\\") + w.name + "=" + w.line + "\n";
  writeUser(alt);
  for (const GeschriebenerWert &w : kGeschrieben) {
    SCOPED_TRACE(w.name);
    std::string v;
    EXPECT_TRUE(ReadRegString(kKey, w.name, v));
    EXPECT_EQ(v, w.value);
  }
  // Written anew, each in a file of its own: the same line in the same section.
  for (const GeschriebenerWert &w : kGeschrieben) {
    SCOPED_TRACE(w.name);
    std::filesystem::remove(UserRegistryFile());
    ASSERT_TRUE(WriteRegString(kKey, w.name, w.value));
    EXPECT_EQ(test::readFileBytes(UserRegistryFile()),
              std::string("[Software]\nVelmora\\Quivel\\4\\") + w.name + "=" + w.line + "\n");
    std::string v;
    EXPECT_TRUE(ReadRegString(kKey, w.name, v));
    EXPECT_EQ(v, w.value);
  }
}

// The data directory's line. Every folder the program writes reads back exactly, whatever its
// name holds; a line written by hand in double quotes, or with a note after the value, reads as
// earlier versions read it (quotes dropped, the note too); any other line as it stands.
TEST_F(RegistryTest, AFolderLineReadsAsWrittenOrAsEarlierVersionsReadItByHand) {
  std::vector<std::string> geschrieben;
  for (const GeschriebenerWert &w : kGeschrieben)
    geschrieben.push_back(w.value);
  for (const std::string &ordner :
       {std::string("/home/op/Meine%20QSL/"), std::string("/home/op/\"Meine\" QSL/"),
        std::string("/a ; b/"), std::string("\"/q/\""), std::string("/x/ ; y"),
        std::string(" /blank/ "), "/home/" + std::string(3000, 'n') + "/"})
    geschrieben.push_back(ordner);
  for (const std::string &ordner : geschrieben) {
    SCOPED_TRACE(ordner.substr(0, 60));
    std::filesystem::remove(UserRegistryFile());
    ASSERT_TRUE(WriteRegString(kKey, "Datenverzeichnis", ordner));
    std::string v;
    EXPECT_TRUE(ReadRegFolderString(kKey, "Datenverzeichnis", v));
    EXPECT_EQ(v, ordner);
  }

  const std::pair<std::string, std::string> vonHand[] = {
      {"\"/home/op/Meine QSL/\"", "/home/op/Meine QSL/"},
      {"/home/op/Meine QSL/ ; alte Platte", "/home/op/Meine QSL/"},
      {"/home/op/Meine QSL/\t; USB", "/home/op/Meine QSL/"},
      {"\"/home/op/Meine QSL/\" ; alte Platte", "/home/op/Meine QSL/"},
      {"\"/a;b/\";x", "/a;b/"},
      {"\"/x\\\"y/\"", "/x\"y/"},
      // As they stand: no quotes around the whole, no note after a blank.
      {"/a;b/", "/a;b/"},
      {"/home/op/Meine QSL/", "/home/op/Meine QSL/"},
      {"/a \"b\" c/", "/a \"b\" c/"},
      {"\"/x\" y", "\"/x\" y"},
      {"\"/offen", "\"/offen"},
  };
  for (const auto &[zeile, gelesen] : vonHand) {
    SCOPED_TRACE(zeile);
    writeUser("[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + zeile + "\n");
    std::string v;
    EXPECT_TRUE(ReadRegFolderString(kKey, "Datenverzeichnis", v));
    EXPECT_EQ(v, gelesen);
  }
}

// Lines as the user writes them: the value from the "=" to the line end, blanks around it aside.
// A plain read takes it as it stands whatever it holds; so does the program's own read, unless
// the text is exactly in the program's written form.
TEST_F(RegistryTest, HandWrittenLinesReadAsTheyStand) {
  struct Zeile {
    const char *name;
    std::string line;   // after "="
    std::string plain;  // ReadRegPlainString
    std::string eigene; // ReadRegString
  };
  const std::string lodz = "\xC5\x82\xC3\xB3"
                           "d\xC5\xBA";
  const Zeile zeilen[] = {
      {"CDKontaktZeilen", "Velmora Software, Musterweg 5|12345 K\xC3\xB6ln",
       "Velmora Software, Musterweg 5|12345 K\xC3\xB6ln",
       "Velmora Software, Musterweg 5|12345 K\xC3\xB6ln"},
      {"CDWebshopAdresse", "  https://shop.example/cd;jsessionid=1 \t\r",
       "https://shop.example/cd;jsessionid=1", "https://shop.example/cd;jsessionid=1"},
      {"UpdateverwaltungAdresse", "https://a.example/" + lodz + "?a=\"b\",c;d\\e",
       "https://a.example/" + lodz + "?a=\"b\",c;d\\e",
       "https://a.example/" + lodz + "?a=\"b\",c;d\\e"},
      {"CDWeblinkText", "\"www.example.org\" ; x", "\"www.example.org\" ; x",
       "\"www.example.org\" ; x"},
      {"Pfad", "C:\\temp\\new", "C:\\temp\\new", "C:\temp\new"},
      {"Zitat", "\"Funk, Club\"", "\"Funk, Club\"", "Funk, Club"},
      {"Leer", "   ", "", ""},
  };
  std::string ini = "; von Hand\r\n[Software]\r\n";
  for (const Zeile &z : zeilen)
    ini += std::string("Velmora\\Quivel\\4\\") + z.name + "=" + z.line + "\n";
  writeUser(ini);
  for (const Zeile &z : zeilen) {
    SCOPED_TRACE(z.name);
    std::string plain = "untouched";
    std::string eigene = "untouched";
    EXPECT_EQ(ReadRegPlainString(kKey, z.name, plain), !z.plain.empty());
    EXPECT_EQ(ReadRegString(kKey, z.name, eigene), !z.eigene.empty());
    EXPECT_EQ(plain, z.plain);
    EXPECT_EQ(eigene, z.eigene);
  }
}

// A write changes its own line or adds one to its section, and every other byte of the file
// stays: comments, the other lines, another section, the file's line ends. A value the file
// already says is not written at all.
TEST_F(RegistryTest, AWriteKeepsEveryOtherLineByteForByte) {
  const std::string kopf = "\xEF\xBB\xBF; Einstellungen\r\n[Software]\r\n"
                           "Velmora\\Quivel\\4\\CDKontaktZeilen=  a, b; \"c\" \\d \xC5\x82|e\r\n"
                           "Velmora\\Zentrella\\4\\Datenverzeichnis=/srv/z\r\n"
                           "\r\n";
  const std::string rest = "[Andere]\r\nx=1,2\r\nkaputt\r\n";
  writeUser(kopf + rest);
  ASSERT_TRUE(WriteRegString(kKey, "CDLetztesLabel", "QSL       Karte               "));
  const std::string neu =
      "Velmora\\Quivel\\4\\CDLetztesLabel=\"QSL       Karte               \"\r\n";
  const std::string dazu = kopf.substr(0, kopf.size() - 2) + neu + "\r\n" + rest;
  EXPECT_EQ(test::readFileBytes(UserRegistryFile()), dazu);

  ASSERT_TRUE(WriteRegString(kKey, "CDLetztesLabel", "CD;1"));
  std::string geaendert = dazu;
  geaendert.replace(geaendert.find(neu), neu.size(),
                    "Velmora\\Quivel\\4\\CDLetztesLabel=\"CD;1\"\r\n");
  EXPECT_EQ(test::readFileBytes(UserRegistryFile()), geaendert);

  struct stat vorher {};
  ASSERT_EQ(::stat(UserRegistryFile().c_str(), &vorher), 0);
  ASSERT_TRUE(WriteRegString(kKey, "CDLetztesLabel", "CD;1"));
  struct stat nachher {};
  ASSERT_EQ(::stat(UserRegistryFile().c_str(), &nachher), 0);
  EXPECT_EQ(nachher.st_ino, vorher.st_ino) << "the file was written again";

  std::string v;
  EXPECT_TRUE(ReadRegPlainString(kKey, "CDKontaktZeilen", v));
  EXPECT_EQ(v, "a, b; \"c\" \\d \xC5\x82|e");
  EXPECT_TRUE(ReadRegString("Software\\Velmora\\Zentrella\\4", "Datenverzeichnis", v));
  EXPECT_EQ(v, "/srv/z");

  // A file without the section gets it at its end; the last line's missing line end is added.
  writeUser("[Andere]\nx=1");
  ASSERT_TRUE(WriteRegString(kKey, "Datenverzeichnis", "/d/"));
  EXPECT_EQ(test::readFileBytes(UserRegistryFile()),
            "[Andere]\nx=1\n\n[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=/d/\n");
}

} // namespace
} // namespace quivel::controls
