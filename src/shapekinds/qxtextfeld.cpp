/*
 * Wraps a multi-line text at the width of its box, draws it and stores it. FitBoxToText and
 * DrawKind both get their lines from TextfeldZeilen, each passing a measuring function bound to
 * its own canvas font, so the font must be set before the wrapping starts. NextLine does the
 * breaking, one line at a time. The property bar methods move text, alignment and line spacing
 * between the element and the editor's controls, with EigenschaftenFuellen keeping the two
 * directions apart. WriteFields and ReadRecord must keep the same field order.
 */
#include "shapekinds/qxtextfeld.h"

#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxdetik.h"
#include "shapes/shapestream.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

QString q(const std::string &s) {
  return platform::toQString(s);
}

// Drops a single closing '|', the mark of a text still to be entered; one elsewhere in the text
// stays.
std::string textfeldOhneStrich(const std::string &s) {
  return !s.empty() && s.back() == '|' ? s.substr(0, s.size() - 1) : s;
}

std::string trim(const std::string &s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos)
    return {};
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

} // namespace

// A non-empty s always gives a non-empty result, which TextfeldZeilen needs to make progress.
std::string NextLine(const std::string &s,
                     const std::function<int32_t(const std::string &)> &textWidth, int32_t width) {
  // The candidate ends: every break character and the end of s. A longer prefix is never
  // narrower, so the longest one that fits is found by halving.
  std::vector<std::size_t> enden;
  for (std::size_t i = 1; i <= s.size(); ++i)
    if (i == s.size() || IstUmbruchZeichen(s[i - 1]))
      enden.push_back(i);
  // lo counts the ends known to fit. For "ab cd ef" the ends are 3, 6 and 8; if 6 characters fit
  // but 8 do not, lo goes from 0 to 2, hi drops to 2, and enden[1] = 6 gives "ab cd ".
  std::size_t lo = 0, hi = enden.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (textWidth(s.substr(0, enden[mid])) <= width)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo > 0)
    return s.substr(0, enden[lo - 1]);
  // Not even the first piece fits: it is returned too wide rather than split inside a word.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (IstUmbruchZeichen(s[i]))
      return s.substr(0, i + 1);
  return s;
}

std::vector<std::string>
TextfeldZeilen(const std::string &text,
               const std::function<int32_t(const std::string &)> &textWidth, int32_t width) {
  std::vector<std::string> zeilen;
  std::size_t start = 0;
  // The bound includes text.size(), so a text ending in CR LF takes one more pass with an empty
  // paragraph, which adds no line.
  while (start <= text.size()) {
    const std::size_t ende = text.find("\r\n", start);
    std::string absatz =
        text.substr(start, ende == std::string::npos ? std::string::npos : ende - start);
    while (!absatz.empty()) {
      std::string zeile = NextLine(absatz, textWidth, width);
      // The lines of a paragraph join up to exactly its text: blanks at a break stay at the end of
      // the line before it.
      absatz.erase(0, zeile.size());
      zeilen.push_back(std::move(zeile));
    }
    if (ende == std::string::npos)
      break;
    start = ende + 2;
  }
  return zeilen;
}

TqxTextfeld::TqxTextfeld(QWidget *owner, int32_t x, int32_t y) : TQxLabel(owner, x, y) {}

TQxShape *TqxTextfeld::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TqxTextfeld(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->setShape(platform::stRectangle);
  copy->CopyLabelFrom(*this);
  // These two fields belong to this class, so they are copied here; a new field needs a line here
  // as well as in WriteFields and ReadRecord.
  copy->Zeilenabstand = Zeilenabstand;
  copy->Ausrichtung = Ausrichtung;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// Measured along the edge P1-P2 and not as right minus left, so the width holds for a rotated box
// too.
double TqxTextfeld::WrapWidthMM() const {
  return std::hypot(Corners[1].x - Corners[0].x, Corners[1].y - Corners[0].y);
}

// ---- Box from the text --------------------------------------------------------------------------

void TqxTextfeld::FitBoxToText() {
  platform::TCanvas &canvas = Canvas();
  const TextWinkel wk = Winkel0();
  int32_t hoehe = 0, breite = 0;
  {
    FontScope scope(canvas);
    PrepareCanvasFont(canvas);
    scope.use(wk.Escapement, mm2Pix(false, true, true, FontSizeMM),
              mm2Pix(true, true, true, CharWidthMM));
    const int32_t zeilenH = canvas.TextHeight(QStringLiteral("X"));
    const int32_t w = mm2Pix(true, true, true, WrapWidthMM());
    const auto messen = [&](const std::string &t) { return canvas.TextWidth(q(t)); };
    int32_t maxW = 0;
    double summe = 0;
    for (const std::string &zeile : TextfeldZeilen(GetText(), messen, w)) {
      maxW = std::max(maxW, messen(zeile));
      summe += zeilenH + mm2Pix(false, true, true, Zeilenabstand);
    }
    hoehe = static_cast<int32_t>(std::trunc(zeilenH / 2.0 + summe));
    breite = static_cast<int32_t>(std::trunc(canvas.TextWidth(QStringLiteral("x")) / 2.0 + maxW));
  }
  const double s = std::sin(wk.Theta), c = std::cos(wk.Theta);
  // Each share is made positive on its own, so sine and cosine of opposite signs cannot cancel
  // out. At a quarter turn the width comes from hoehe and the height from breite.
  const auto r = [](double v) { return std::abs(static_cast<int32_t>(platform::Round(v))); };
  SetRightMM(Pix2mm(r(s * hoehe) + r(c * breite), true, true, true) + GetLeftMM());
  SetBottomMM(Pix2mm(r(c * hoehe) + r(s * breite), false, true, true) + GetTopMM());
  PlaceGrips();
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TqxTextfeld::DrawKind(const TDrawFrame &frame) {
  const std::string original = GetText();
  // Leaving here for an empty text also keeps n, a divisor below, above zero.
  if (original.empty() || DSHidden)
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;
  std::string text = original;
  // Works on the local copy, so the stored text keeps its plain zeros.
  if (SlashedZero)
    std::replace(text.begin(), text.end(), '0', SlashedZeroChar);
  const double left = GetLeftMM(), top = GetTopMM(), right = GetRightMM(), bottom = GetBottomMM();
  const auto n = static_cast<double>(text.size());

  std::array<int32_t, 4> px{}, py{};
  for (int i = 0; i < 4; ++i) {
    px[i] = DrawPix(true, forPaint, false, Corners[i].x);
    py[i] = DrawPix(false, forPaint, false, Corners[i].y);
  }
  int32_t xs = DrawPix(true, forPaint, false, Corners[0].x + (right - left) / (10 * n));
  int32_t ys = DrawPix(false, forPaint, false, Corners[0].y + (bottom - top) / 20);
  const int32_t wrap = DrawPix(true, forPaint, true, WrapWidthMM());
  const double d = WrapWidthMM();
  // The clamp keeps a ratio that rounding pushed just past 1 from turning acos into NaN.
  double b = d > 0 ? std::acos(std::clamp((Corners[1].x - Corners[0].x) / d, -1.0, 1.0)) : 0;
  // acos covers only 0 to pi. With P2 straight above P1 it gives pi/2, which becomes 3/2 pi: the
  // sine is then -1 and the line runs upwards.
  if (Corners[1].y < Corners[0].y)
    b = 2 * std::numbers::pi - b;

  PrepareTextCanvas(canvas, mode, px, py, xs, ys);

  const TextWinkel wk = Winkel0();
  {
    FontScope scope(canvas);
    scope.use(wk.Escapement, DrawPix(false, forPaint, true, FontSizeMM),
              DrawPix(true, forPaint, true, CharWidthMM));
    const int32_t zeilenH = canvas.TextHeight(QStringLiteral("X"));
    const int32_t abstand = DrawPix(false, forPaint, true, Zeilenabstand);
    const auto messen = [&](const std::string &t) { return canvas.TextWidth(q(t)); };
    // Distance of the current line from the first, measured across the lines.
    double o = 0;
    for (const std::string &zeile : TextfeldZeilen(text, messen, wrap)) {
      // The silver copy goes first so that the text in FontColor lands on top. Lines are never
      // empty here, so size() - 1 and back() have a character to work on.
      if (BoxErweitert) {
        canvas.Font.setColor(platform::clSilver);
        canvas.TextOut(xs - x, ys - y + static_cast<int32_t>(std::trunc(o)),
                       q(zeile.substr(0, zeile.size() - 1) + " "));
      }
      canvas.Font.setColor(FontColor);
      // A text still to be entered shows its '|' only while selected.
      const bool strich = !Selected && zeile.back() == '|';
      // Blanks left over from wrapping and a hidden '|' do not count, otherwise centred and
      // right-aligned lines would sit too far left.
      const int32_t w = strich ? messen(zeile.substr(0, zeile.size() - 1)) : messen(trim(zeile));
      int32_t dx = 0;
      // Only the low four bits choose the alignment. With wrap 200 and w 80, centred gives dx = 60
      // and right gives 120.
      switch (Ausrichtung & 0x0F) {
      case 1:
        dx = wrap / 2 - w / 2;
        break;
      case 2:
        dx = wrap - w;
        break;
      default:
        break;
      }
      // Turns the offset (dx, o) by b around the first corner; at b = 0 this is simply dx to the
      // right and o down.
      const auto tx =
          static_cast<int32_t>(platform::Round(std::cos(b) * dx + (px[0] - x) - std::sin(b) * o));
      const auto ty =
          static_cast<int32_t>(platform::Round(std::sin(b) * dx + std::cos(b) * o + (py[0] - y)));
      canvas.TextOut(tx, ty, q(strich ? zeile.substr(0, zeile.size() - 1) + " " : zeile));
      o += zeilenH + abstand;
    }
  }

  if (frame.OwnControl && !AufVorschau())
    DrawAskAtPrintFrame(canvas, wk, px, py);
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxTextfeld::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  // The base setup runs first, so the choices below stand over its own.
  TQxLabel::SetupEigenschaften();
  if (ed->PanelText != nullptr) {
    ed->PanelText->setEnabled(false);
    ed->PanelText->setVisible(false);
  }
  for (QWidget *w : {ed->paneltextfeld, static_cast<QWidget *>(ed->eSpezial2),
                     static_cast<QWidget *>(ed->lSpezial2), ed->eHoriz})
    if (w != nullptr) {
      w->setEnabled(true);
      w->setVisible(true);
    }
  if (ed->lSpezial2 != nullptr)
    ed->lSpezial2->setCaption(QStringLiteral("Zeilenabstand (mm)"));
}

void TqxTextfeld::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxLabel::ShowEigenschaften();
  // While this is set ApplyEigenschaften returns at once, so a call arriving during the filling
  // cannot write half-filled fields back.
  ed->EigenschaftenFuellen = true;
  SetRadioIndex(ed->eHoriz, Ausrichtung & 0x0F);
  if (ed->etextfeld != nullptr)
    ed->etextfeld->setPlainText(
        q(textfeldOhneStrich(GetText())).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  SetEditValue(ed->eSpezial2, Zeilenabstand);
  ed->EigenschaftenFuellen = false;
}

void TqxTextfeld::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  if (ed->etextfeld != nullptr) {
    // The memo's line breaks are the stored paragraphs' CR LF.
    QString t = ed->etextfeld->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The cut comes after the line breaks are expanded, so each break counts as two characters
    // towards the limit.
    SetText(platform::fromQString(t).substr(0, MaxTextfeldLaenge));
  }
  const int index = RadioIndex(ed->eHoriz);
  // Without a valid choice the old alignment stays. The bits above the low four are kept: 0x12
  // with index 1 becomes 0x11.
  if (index >= 0 && index <= 2)
    Ausrichtung = (Ausrichtung & ~0x0F) | index;
  Zeilenabstand = GetEditValue(ed->eSpezial2);
  // The field shows the line spacing here: the character spacing stays as it is.
  const double zeichenabstand = CharSpacingMM;
  TQxLabel::ApplyEigenschaften();
  CharSpacingMM = zeichenabstand;
  // Shows the values as they were taken over, for example a text that was cut.
  ShowEigenschaften();
  PlaceGrips();
}

// ---- Record -------------------------------------------------------------------------------------

void TqxTextfeld::WriteFields(ShapeWriter &w) {
  // The test comes before the base fields, so an empty text leaves no partial record behind.
  const std::string text = GetText();
  if (text.empty())
    return;
  TQxLabel::WriteFields(w);
  const auto l = static_cast<int32_t>(std::min<std::size_t>(text.size(), MaxTextfeldLaenge));
  w.WriteInt(l);
  w.WriteBytes(std::string_view(text).substr(0, static_cast<std::size_t>(l)));
  // ReadRecord takes this number as the version, and a value above 7 makes it expect the two
  // fields that follow.
  w.WriteInt(15);
  w.WriteInt(Ausrichtung);
  w.WriteMM(Zeilenabstand);
}

bool TqxTextfeld::ReadRecord(ShapeReader &r) {
  if (!TQxLabel::ReadRecord(r))
    return false;
  int32_t l = 0;
  std::string text;
  // A length that runs past the data or the cap, or a negative one, is a damaged record; a
  // longer text keeps its first 10000 characters.
  if (!r.ReadInt(l) || !r.ReadBytes(text, l, MaxTextfeldLaenge))
    return false;
  // The full text, also over an optional text the text element chose on a print surface.
  SetText(text);
  int32_t version = 0;
  if (!r.ReadInt(version))
    return false;
  // Such a record ends here, and alignment and line spacing keep the values the element already
  // has.
  if (version <= 7)
    return true;
  // The text is already set at this point, so a false result can leave the element partly read.
  return r.ReadInt(Ausrichtung) && r.ReadMM(Zeilenabstand);
}

void RegisterTextfeldKind() {
  RegisterElementKind('B', [](QWidget *container) -> TQxElement * {
    return new TqxTextfeld(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
