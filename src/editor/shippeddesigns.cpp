/*
 * Draws a fixed set of label templates and symbols in code and stores them as records in a data
 * directory. A design function places elements, in millimetres, on a builder that has its own
 * preview panel; the builder's element list then goes to AddVorlage or AddSymbol, which fill the
 * record buffer of an already open file and add the record. Two static tables tie a design's key
 * to its function, and both the writing loops and the public name lists read them. The writers
 * judge success by the record store's global error class, so it has to be read right after the
 * call it belongs to.
 */
#include "editor/shippeddesigns.h"

#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "logbook/records.h"
#include "platform/gui/canvas.h"
#include "recordstore/ifd_errors.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxspule.h"
#include "shapekinds/qxwelle.h"
#include "shapes/qxlabel.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

namespace quivel::editor {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using shapes::TQxElement;

namespace {

constexpr platform::TColor kSchwarz = 0x000000;
// The bytes run blue, green, red from the high end: 0x8B3A1E is blue 0x8B, green 0x3A, red 0x1E.
// Written the usual RGB way round, this value would come out brown.
constexpr platform::TColor kBlau = 0x8B3A1E;  // a dark blue (BGR)
constexpr platform::TColor kRot = 0x1E1EB4;   // a dark red
constexpr platform::TColor kGruen = 0x3C7A1E; // a dark green
constexpr platform::TColor kHellblau = 0xF5E6D2;

// Builds the elements of one design on a preview panel of its own; the elements live as long
// as the builder.
class Bau {
public:
  Bau() {
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = 4;
    panel_->resize(1200, 800);
  }

  // The pointers are valid only while the builder exists, so a caller must finish writing the
  // elements before its Bau goes out of scope.
  const std::vector<TQxElement *> &elemente() const { return elemente_; }

  // A rundung of 0 leaves the corner settings as the constructor made them, and without a fuellung
  // the inside stays clear, so whatever lies behind shows through.
  shapekinds::TqxRect *rechteck(double l, double t, double r, double b, double stift,
                                platform::TColor farbe, double rundung = 0,
                                std::optional<platform::TColor> fuellung = std::nullopt) {
    auto *e = new shapekinds::TqxRect(panel_.get(), 0, 0);
    box(e, l, t, r, b);
    stil(e, stift, farbe, fuellung);
    if (rundung > 0) {
      e->RundRechteck = true;
      e->Rundungsradius = rundung;
    }
    return add(e);
  }

  shapekinds::TQxLinie *linie(double l, double t, double r, double b, double stift,
                              platform::TColor farbe) {
    auto *e = new shapekinds::TQxLinie(panel_.get(), 0, 0);
    box(e, l, t, r, b);
    stil(e, stift, farbe, std::nullopt);
    return add(e);
  }

  shapekinds::TqxCircle *kreis(double l, double t, double r, double b, double stift,
                               platform::TColor farbe,
                               std::optional<platform::TColor> fuellung = std::nullopt) {
    auto *e = new shapekinds::TqxCircle(panel_.get(), 0, 0);
    box(e, l, t, r, b);
    stil(e, stift, farbe, fuellung);
    // The box counts as a circle only if both sides are exactly equal. The comparison of doubles
    // is reliable for coordinates that binary fractions hold exactly, such as whole and half
    // millimetres: 18.5 to 21.5 and 8.5 to 11.5 both give 3.0. Coordinates such as 0.1 could miss
    // equality through rounding.
    e->Kreis = (r - l) == (b - t);
    return add(e);
  }

  shapekinds::TqxWelle *wellen(double l, double t, double r, double b, int32_t anzahl, double stift,
                               platform::TColor farbe) {
    auto *e = new shapekinds::TqxWelle(panel_.get(), 0, 0);
    box(e, l, t, r, b);
    stil(e, stift, farbe, std::nullopt);
    e->Kreisanzahl = anzahl;
    return add(e);
  }

  shapekinds::TQxSpule *spule(double l, double t, double r, double b, double windungen,
                              double stift, platform::TColor farbe) {
    auto *e = new shapekinds::TQxSpule(panel_.get(), 0, 0);
    box(e, l, t, r, b);
    stil(e, stift, farbe, std::nullopt);
    e->Windungen = windungen;
    return add(e);
  }

  // No box is passed, unlike for the other shapes: the position comes from the points alone. They
  // are added before CalcPixels, which has to see the complete list. With polygon set, the last
  // point is joined to the first, so callers do not repeat the starting point.
  shapekinds::TQxPolyLinie *polylinie(const std::vector<std::pair<double, double>> &punkte,
                                      bool polygon, double stift, platform::TColor farbe,
                                      std::optional<platform::TColor> fuellung = std::nullopt) {
    auto *e = new shapekinds::TQxPolyLinie(panel_.get(), shapes::NoPosition, shapes::NoPosition);
    for (const auto &[x, y] : punkte)
      e->AddPointMM(false, x, y);
    e->Polygon = polygon;
    stil(e, stift, farbe, fuellung);
    e->CalcPixels();
    e->Loading = false;
    return add(e);
  }

  // A text whose box follows the text from its top-left corner.
  shapes::TQxLabel *text(double l, double t, const std::string &s, double groesse,
                         uint8_t schriftstil = 0, platform::TColor farbe = kSchwarz,
                         const char *schrift = "Arial") {
    auto *e = new shapes::TQxLabel(panel_.get(), shapes::NoPosition, shapes::NoPosition);
    schreib(e, l, t, s, groesse, schriftstil, farbe, schrift);
    return add(e);
  }

  // A placeholder of template field feld (0 for an own-station token) at its top-left corner,
  // in a box of the given width that its text does not outgrow.
  shapekinds::TQxPlatzhalter *platzhalter(double l, double t, double breite, int32_t feld,
                                          const std::string &beschriftung,
                                          const std::string &format, double groesse,
                                          uint8_t schriftstil = 0,
                                          platform::TColor farbe = kSchwarz, int32_t qso = 0) {
    auto *e = new shapekinds::TQxPlatzhalter(panel_.get(), shapes::NoPosition, shapes::NoPosition);
    e->FeldIndex = feld;
    e->Format = format;
    e->DatensatzNr = qso;
    schreib(e, l, t, beschriftung, groesse, schriftstil, farbe, "Arial");
    // schreib has already fitted the box to the caption. That fitted height is kept by reading the
    // bottom edge back, while the width is replaced by breite, so that the caption's length does
    // not decide the room the field gets.
    e->SetBoundsMM(l, t, l + breite, e->GetBottomMM());
    return add(e);
  }
  // An own-station placeholder: the token is its mask and its caption.
  shapekinds::TQxPlatzhalter *eigen(double l, double t, double breite, const std::string &token,
                                    double groesse, uint8_t schriftstil = 0,
                                    platform::TColor farbe = kSchwarz) {
    // Field 0 marks the own-station case, and the token is passed twice: once as the caption and
    // once as the format.
    return platzhalter(l, t, breite, 0, token, token, groesse, schriftstil, farbe);
  }

private:
  // Every builder method ends here. The order of the calls becomes the order of the list, and that
  // is the order in which the elements are written to the record.
  template <class E> E *add(E *e) {
    e->Loading = false;
    elemente_.push_back(e);
    return e;
  }

  static void box(shapes::TQxShape *e, double l, double t, double r, double b) {
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->SetLeftMM(l);
    e->SetTopMM(t);
  }

  // The fill is optional rather than a colour with a special value, because black is 0 and a valid
  // fill: the feed point of the dipole uses it.
  static void stil(shapes::TQxShape *e, double stift, platform::TColor farbe,
                   std::optional<platform::TColor> fuellung) {
    e->SetPenWidthMM(stift);
    e->SetPenColor(farbe);
    e->SetPenStyle(platform::psSolid);
    if (fuellung) {
      e->SetBrushStyle(platform::bsSolid);
      e->SetBrushColor(*fuellung);
    } else {
      e->SetBrushStyle(platform::bsClear);
    }
  }

  static void schreib(shapes::TQxLabel *e, double l, double t, const std::string &s, double groesse,
                      uint8_t schriftstil, platform::TColor farbe, const char *schrift) {
    e->FontName = schrift;
    e->FontSizeMM = groesse;
    e->FontStyle = schriftstil;
    // The property bar shows a text's colour as its pen colour and applies it back as the
    // font colour: both are the same, or changing only the size would recolour the text.
    e->SetPenColor(farbe);
    e->FontColor = farbe;
    // Texts lie on frames and coloured bands: no box of their own behind them.
    e->SetBrushStyle(platform::bsClear);
    e->SetText(s);
    // The square of one font size only fixes the top-left corner; FitBoxToText then finds the real
    // extent. Font and text must be set before this, since the fit depends on both.
    e->SetBoundsMM(l, t, l + groesse, t + groesse);
    e->FitBoxToText();
  }

  std::unique_ptr<controls::TGetLabelPanel> panel_;
  std::vector<TQxElement *> elemente_;
};

constexpr uint8_t kFett = 1;
constexpr uint8_t kKursiv = 2;

// ---- Templates
// ------------------------------------------------------------------------------------

// A card of 140 x 90 mm: own station at the top, the QSO line in a table, a greeting.
void qslKarte(Bau &b) {
  b.rechteck(3, 3, 137, 87, 0.6, kBlau, 4);
  // The waves and the dot share a centre: 104 to 132 by 8 to 36 and 116 to 120 by 20 to 24 both
  // centre on (118, 22). Move them together.
  b.wellen(104, 8, 132, 36, 4, 0.4, kBlau);
  b.kreis(116, 20, 120, 24, 0.3, kBlau, kBlau);
  b.eigen(9, 8, 90, "__EigCALL__", 16, kFett, kBlau);
  b.eigen(9, 27, 90, "__EigName__", 4.5);
  b.eigen(9, 33, 90, "__EigStrasse__", 4.5);
  b.eigen(9, 39, 90, "__EigOrt__", 4.5);
  b.text(9, 46, "Locator", 3.5, 0, kBlau);
  b.eigen(27, 46, 30, "__EigLocator__", 3.5);
  b.text(9, 55, "To Radio", 4.5, kKursiv);
  b.platzhalter(32, 53, 50, 1, "CALL", "", 7, kFett, kRot);
  b.platzhalter(86, 55, 46, 14, "QSL_VIA", "", 3.5);
  // The QSO table.
  b.rechteck(9, 63, 131, 79, 0.3, kSchwarz, 0, kHellblau);
  b.linie(9, 70, 131, 70, 0.3, kSchwarz);
  const std::vector<std::pair<double, const char *>> spalten = {
      {10.5, "Datum"}, {36, "UTC"}, {54, "MHz"}, {78, "Mode"}, {96, "RST"}, {112, "QSL"}};
  for (const auto &[x, kopf] : spalten)
    b.text(x, 64.5, kopf, 3.2, kFett);
  for (double x : {34.0, 52.0, 76.0, 94.0, 110.0})
    b.linie(x, 63, x, 79, 0.3, kSchwarz);
  // The fields must end before the next column line: the date runs from 10.5 to 33.5 with the line
  // at 34, the time from 36 to 51 with the line at 52. Moving a column means changing its heading,
  // its line and its field.
  b.platzhalter(10.5, 72, 23, 2, "QSO_DATE", "dd.mm.yyyy", 3.5);
  b.platzhalter(36, 72, 15, 3, "TIME_ON", "hh:mm", 3.5);
  b.platzhalter(54, 72, 21, 9, "FREQ", "###9.999", 3.5);
  b.platzhalter(78, 72, 15, 11, "MODE", "", 3.5);
  b.platzhalter(96, 72, 13, 5, "RST_SENT", "", 3.5);
  b.text(112, 72, "PSE/TNX", 3.5);
  b.platzhalter(9, 81, 90, 19, "QSLCOMMENT", "", 3, kKursiv);
  b.text(104, 81, "73 es gd DX", 3, kKursiv, kBlau);
}

// A label of 70 x 36 mm for the sheets of 3 x 8 labels: two QSOs under each other.
void etikett(Bau &b) {
  b.text(3, 2.5, "To Radio", 3, kKursiv);
  b.platzhalter(17, 1.5, 30, 1, "CALL", "", 5, kFett);
  b.platzhalter(48, 3, 20, 14, "QSL_VIA", "", 2.5);
  b.linie(3, 9, 67, 9, 0.3, kSchwarz);
  const std::vector<std::pair<double, const char *>> spalten = {
      {3, "Datum"}, {21, "UTC"}, {32, "MHz"}, {46, "Mode"}, {57, "RST"}};
  for (const auto &[x, kopf] : spalten)
    b.text(x, 10, kopf, 2.5, kFett);
  for (int32_t qso : {1, 2}) {
    // Rows are 5 mm apart: record 1 lies at 14.5 and record 2 at 19.5. A third row would start at
    // 24.5 and run into the closing line at 25.
    const double y = 14.5 + (qso - 1) * 5;
    b.platzhalter(3, y, 17, 2, "QSO_DATE", "dd.mm.yyyy", 2.8, 0, kSchwarz, qso);
    b.platzhalter(21, y, 10, 3, "TIME_ON", "hh:mm", 2.8, 0, kSchwarz, qso);
    b.platzhalter(32, y, 13, 9, "FREQ", "##9.999", 2.8, 0, kSchwarz, qso);
    b.platzhalter(46, y, 10, 11, "MODE", "", 2.8, 0, kSchwarz, qso);
    b.platzhalter(57, y, 10, 5, "RST_SENT", "", 2.8, 0, kSchwarz, qso);
  }
  b.linie(3, 25, 67, 25, 0.3, kSchwarz);
  b.text(3, 27, "Tnx QSO", 2.8, kKursiv);
  b.eigen(17, 26.5, 25, "__EigCALL__", 3.5, kFett, kBlau);
  b.text(48, 27.5, "QSL", 2.5, kFett);
  b.platzhalter(56, 27.5, 11, 13, "QSL_RCVD", "", 2.5);
}

// An e-mail picture of 140 x 90 mm: a coloured band, the greeting and the station details.
void emailBild(Bau &b) {
  // Pen and fill have the same colour, so the band shows no outline of its own.
  b.rechteck(0, 0, 140, 22, 0.1, kGruen, 0, kGruen);
  b.eigen(6, 3, 80, "__EigCALL__", 14, kFett, 0xFFFFFF);
  b.wellen(112, 2, 132, 20, 3, 0.5, 0xFFFFFF);
  // The umlaut is a single Latin-1 byte. A \x escape swallows all hex digits that follow it, which
  // works here because r is not one; before a letter from a to f the literal would have to be
  // split. The same holds for the notes in the template table.
  b.text(6, 27, "Vielen Dank f\xFCr das QSO,", 5, kKursiv);
  b.platzhalter(6, 34, 60, 7, "NAME", "", 5, kFett);
  b.platzhalter(70, 34.5, 60, 8, "QTH", "", 4.5);
  b.text(6, 44, "Funkverbindung mit", 4);
  b.platzhalter(44, 43, 45, 1, "CALL", "", 5, kFett, kRot);
  b.linie(6, 52, 134, 52, 0.3, kGruen);
  b.platzhalter(6, 55, 26, 2, "QSO_DATE", "dd.mm.yyyy", 4);
  b.platzhalter(36, 55, 16, 3, "TIME_ON", "hh:mm", 4);
  b.text(53, 55, "UTC", 4);
  b.platzhalter(66, 55, 22, 9, "FREQ", "###9.999", 4);
  b.text(89, 55, "MHz", 4);
  b.platzhalter(102, 55, 14, 11, "MODE", "", 4);
  b.text(6, 62, "RST", 4);
  b.platzhalter(18, 62, 18, 6, "RST_RCVD", "", 4);
  b.text(40, 62, "Leistung", 4);
  b.platzhalter(58, 62, 20, 18, "TX_PWR", "", 4);
  b.text(80, 62, "Antenne", 4);
  b.platzhalter(97, 62, 38, 17, "OWN_ANT", "", 4);
  b.text(6, 69, "Locator", 4);
  b.platzhalter(22, 69, 20, 16, "OGRIDSQUARE", "", 4);
  b.platzhalter(6, 78, 128, 19, "QSLCOMMENT", "", 4, kKursiv, kGruen);
}

// ---- Symbols
// --------------------------------------------------------------------------------------

void dipol(Bau &b) {
  b.linie(0, 10, 18, 10, 0.5, kSchwarz);
  b.linie(22, 10, 40, 10, 0.5, kSchwarz);
  b.linie(18, 10, 18, 24, 0.3, kSchwarz);
  b.linie(22, 10, 22, 24, 0.3, kSchwarz);
  // The dot sits on the middle of the 4 mm gap between the two arms, at (20, 10).
  b.kreis(18.5, 8.5, 21.5, 11.5, 0.3, kSchwarz, kSchwarz);
}

void yagi(Bau &b) {
  b.linie(0, 12, 44, 12, 0.5, kSchwarz);
  // Pairs of position along the boom and half length. The first, {4, 11}, gives a line at x = 4
  // from y = 1 to y = 23 around the boom at y = 12.
  const std::vector<std::pair<double, double>> elemente = {{4, 11}, {16, 9}, {28, 8}, {40, 7}};
  for (const auto &[x, halb] : elemente)
    b.linie(x, 12 - halb, x, 12 + halb, 0.4, kSchwarz);
  b.linie(22, 12, 22, 30, 0.6, kSchwarz);
}

void groundplane(Bau &b) {
  // One open line draws the whole antenna: it returns to the foot at (14, 26) after each radial,
  // retracing its path, before going on to the next part.
  b.polylinie({{14, 0}, {14, 26}, {0, 34}, {14, 26}, {28, 34}, {14, 26}, {14, 40}}, false, 0.5,
              kSchwarz);
}

void pfeil(Bau &b) {
  b.polylinie({{0, 6}, {24, 6}, {24, 0}, {36, 10}, {24, 20}, {24, 14}, {0, 14}}, true, 0.4,
              kSchwarz, kRot);
}

void blitz(Bau &b) {
  // In blue, green, red order, 0x00C8FF is full red with much green and no blue, an orange yellow.
  b.polylinie({{14, 0}, {4, 18}, {12, 18}, {6, 34}, {22, 12}, {14, 12}, {22, 0}}, true, 0.3,
              kSchwarz, 0x00C8FF);
}

void spulenSymbol(Bau &b) {
  b.linie(0, 10, 8, 10, 0.4, kSchwarz);
  b.spule(8, 4, 32, 16, 5, 0.4, kSchwarz);
  b.linie(32, 10, 40, 10, 0.4, kSchwarz);
}

void funkwellen(Bau &b) {
  b.wellen(0, 0, 36, 36, 4, 0.5, kBlau);
  b.kreis(16, 16, 20, 20, 0.3, kBlau, kBlau);
}

// breite and hoehe are the paper size in millimetres and go into the template's main record. The
// design function does not receive them, so its coordinates have to be kept in step with them by
// hand.
struct Vorlage {
  EntwurfName key;
  double breite, hoehe;
  const char *notiz;
  void (*bau)(Bau &);
};

const std::vector<Vorlage> &vorlagen() {
  static const std::vector<Vorlage> v = {
      {{"Karten", "QSL-Karte 14 x 9"},
       140,
       90,
       "QSL-Karte im Format 14 x 9 cm.\r\nOben stehen Rufzeichen, Name und Anschrift der eigenen "
       "Station, darunter die Gegenstation und eine Tabelle f\xFCr eine Verbindung.",
       qslKarte},
      {{"Etiketten", "Etikett 70 x 36"},
       70,
       36,
       "Etikett f\xFCr B\xF6gen mit 3 x 8 Etiketten von 70 x 36 mm.\r\nEs nimmt zwei "
       "Verbindungen mit derselben Station auf.",
       etikett},
      {{"EMail", "EMail-Bild 14 x 9"},
       140,
       90,
       "Bild f\xFCr eine QSL-EMail, 14 x 9 cm.\r\nMit Name und QTH der Gegenstation, "
       "Leistung, Antenne und Locator.",
       emailBild},
  };
  return v;
}

struct Symbol {
  EntwurfName key;
  void (*bau)(Bau &);
};

const std::vector<Symbol> &symbole() {
  static const std::vector<Symbol> v = {
      {{"Antennen", "Dipol"}, dipol},
      {{"Antennen", "Groundplane"}, groundplane},
      {{"Antennen", "Yagi"}, yagi},
      {{"Zeichen", "Blitz"}, blitz},
      {{"Zeichen", "Funkwellen"}, funkwellen},
      {{"Zeichen", "Pfeil"}, pfeil},
      {{"Zeichen", "Spule"}, spulenSymbol},
  };
  return v;
}

// Adds a note to QVLABENV; its record number, 0 when it could not be added.
int32_t addNotiz(const std::string &notiz) {
  if (!lb::OpenQVLABENV())
    return 0;
  lb::DateiEintrag &e = lb::Dateien.QVLABENV;
  e.F->ClearRecord();
  auto *rec = e.rec<lb::TLabelNotizRec>();
  // A note longer than the text field is cut to MaxLabelNotizText bytes, without an error.
  const std::size_t n = std::min(notiz.size(), lb::MaxLabelNotizText);
  rec->Laenge = static_cast<int32_t>(n);
  std::memcpy(rec->Text, notiz.data(), n);
  // The record is stored only as long as its text needs: a note of 100 bytes takes
  // LabelNotizFixedSize + 100. No terminator is written; Laenge tells where the text ends.
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize + n));
  e.F->AddRecord();
  // The number is not set here but read from the buffer after the record was added. Both it and
  // the error class are taken before the file is closed, as they belong to the add.
  const int32_t nummer = rs::IfdErrorClass == 0 ? int32_t{rec->Nummer} : 0;
  lb::CloseQVLABENV();
  return nummer;
}

} // namespace

const std::vector<EntwurfName> &MitgelieferteVorlagen() {
  // Built once from the table the writer loops over, so the list and the stored designs cannot
  // drift apart. The returned reference stays valid until the program ends.
  static const std::vector<EntwurfName> v = [] {
    std::vector<EntwurfName> out;
    for (const Vorlage &t : vorlagen())
      out.push_back(t.key);
    return out;
  }();
  return v;
}

const std::vector<EntwurfName> &MitgelieferteSymbole() {
  static const std::vector<EntwurfName> v = [] {
    std::vector<EntwurfName> out;
    for (const Symbol &s : symbole())
      out.push_back(s.key);
    return out;
  }();
  return v;
}

bool AddVorlage(const std::string &gruppe, const std::string &name, double breiteMM, double hoeheMM,
                const std::string &notiz, const std::vector<TQxElement *> &elemente) {
  lb::DateiEintrag &file = lb::Dateien.QVLABELV;
  if (!file.isOpen())
    return false;
  // The note goes first because its record number is stored in the template's TextNr. Since 0
  // stands for no note, a 0 for a non-empty text means failure, and the template is not added.
  const int32_t textNr = notiz.empty() ? 0 : addNotiz(notiz);
  if (!notiz.empty() && textNr == 0)
    return false;
  file.F->ClearRecord();
  auto *rec = file.rec<lb::TLabelRec>();
  rec->Gruppe = gruppe;
  rec->Name = name;
  rec->PapierBreite = breiteMM;
  rec->PapierHoehe = hoeheMM;
  rec->TextNr = textNr;
  // The main record is added with its fixed part alone. WriteElementList comes after the
  // successful add and supplies the elements.
  file.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  file.F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return false;
  return WriteElementList(file, elemente);
}

bool AddSymbol(const std::string &gruppe, const std::string &name,
               const std::vector<TQxElement *> &mitglieder) {
  lb::DateiEintrag &file = lb::Dateien.KEVA1004;
  if (!file.isOpen())
    return false;
  file.F->ClearRecord();
  auto *rec = file.rec<lb::TSymbolRec>();
  rec->Gruppe = gruppe;
  rec->Name = name;
  // The writer fills the record buffer's stream field directly, bounded by its size. If a member
  // cannot be written, the function leaves before AddRecord, so no partial symbol is stored.
  shapes::ShapeWriter w(std::span<uint8_t>(rec->Stream, sizeof rec->Stream), 1, false);
  for (TQxElement *e : mitglieder)
    if (!e->WriteRecord(w))
      return false;
  rec->StreamLaenge = w.usedLength();
  // The stored length covers the fixed part and the bytes really used, not the whole stream field.
  // StreamLaenge holds the same count for reading back.
  file.F->SetVarRecLength(static_cast<uint16_t>(lb::SymbolRecFixedSize + w.usedLength()));
  file.F->AddRecord();
  return rs::IfdErrorClass == 0;
}

// Templates are written before symbols, and the first failure ends the run; designs added before
// it stay in the files. fehler holds the bare file name if the file did not open, or file and key
// if a design failed, such as "QVLABELV: Karten QSL-Karte 14 x 9". On success it is left
// untouched.
bool SchreibeMitgelieferteEntwuerfe(std::string &fehler) {
  if (!lb::OpenQVLABELV()) {
    fehler = "QVLABELV";
    return false;
  }
  bool ok = true;
  for (const Vorlage &t : vorlagen()) {
    // A fresh builder for each template keeps the element lists apart and releases the elements
    // once they are written.
    Bau b;
    t.bau(b);
    if (!AddVorlage(t.key.gruppe, t.key.name, t.breite, t.hoehe, t.notiz, b.elemente())) {
      fehler = "QVLABELV: " + t.key.gruppe + " " + t.key.name;
      ok = false;
      break;
    }
  }
  // The loop leaves by break rather than return, so that the file is closed after a failure too.
  lb::CloseQVLABELV();
  if (!ok)
    return false;
  if (!lb::OpenKEVA1004()) {
    fehler = "KEVA1004";
    return false;
  }
  for (const Symbol &s : symbole()) {
    Bau b;
    s.bau(b);
    if (!AddSymbol(s.key.gruppe, s.key.name, b.elemente())) {
      fehler = "KEVA1004: " + s.key.gruppe + " " + s.key.name;
      ok = false;
      break;
    }
  }
  lb::CloseKEVA1004();
  return ok;
}

} // namespace quivel::editor
