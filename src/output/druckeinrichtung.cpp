#include "output/druckeinrichtung.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/druckerwahl.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

uint8_t AusrichtungAus(int horizontal, int vertikal) {
  uint8_t a = 0;
  if (horizontal == 1)
    a |= 0x01;
  else if (horizontal == 2)
    a |= 0x02;
  if (vertikal == 1)
    a |= 0x10;
  else if (vertikal == 2)
    a |= 0x20;
  return a;
}

void AusrichtungZerlegen(uint8_t ausrichtung, int &horizontal, int &vertikal) {
  const int low = ausrichtung & 0x0F, high = ausrichtung & 0xF0;
  horizontal = low == 1 ? 1 : low == 2 ? 2 : 0;
  vertikal = high == 0x10 ? 1 : high == 0x20 ? 2 : 0;
}

namespace {

// Reads the notes record of exactly that number into the buffer; false when there is none.
bool notizLesen(lb::DateiEintrag &e, int32_t nummer) {
  e.F->SetVarReadLength(static_cast<uint16_t>(sizeof(lb::TLabelNotizRec)));
  e.F->SearchRecord(1, rs::LongToKey(nummer));
  return rs::IfdErrorClass == 0;
}

void textSchreiben(lb::DateiEintrag &e, const std::string &text) {
  auto *n = e.rec<lb::TLabelNotizRec>();
  n->Laenge = static_cast<int32_t>(text.size());
  if (!text.empty())
    std::memcpy(n->Text, text.data(), text.size());
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize + text.size()));
  e.F->PutRecord();
}

// Adds a note with the text; its number, or 0 when the add failed.
int32_t notizAnlegen(lb::DateiEintrag &e, const std::string &text) {
  e.F->ClearRecord();
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize));
  e.F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return 0;
  textSchreiben(e, text);
  return e.rec<lb::TLabelNotizRec>()->Nummer;
}

} // namespace

std::string LiesLabelNotiz() {
  if (lb::AktLabel == nullptr || lb::AktLabel->TextNr <= 0 || !lb::OpenQVLABELN())
    return {};
  std::string text;
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  if (notizLesen(e, lb::AktLabel->TextNr)) {
    const auto *n = e.rec<lb::TLabelNotizRec>();
    const auto len = static_cast<std::size_t>(
        std::clamp<int32_t>(n->Laenge, 0, static_cast<int32_t>(MaxNotizZeichen)));
    text.assign(n->Text, len);
  }
  lb::CloseQVLABELN();
  return text;
}

bool SpeichereLabelNotiz(const std::string &memo) {
  if (lb::AktLabel == nullptr || !lb::OpenQVLABELN())
    return false;
  const std::string text = memo.substr(0, std::min(memo.size(), MaxNotizZeichen));
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  lb::TLabelRec &label = *lb::AktLabel;
  int32_t neu = 0;
  if (label.TextNr < 1) {
    if (!text.empty())
      neu = notizAnlegen(e, text);
  } else if (notizLesen(e, label.TextNr)) {
    textSchreiben(e, text);
  } else {
    neu = notizAnlegen(e, text);
  }
  lb::CloseQVLABELN();
  if (neu > 0) {
    label.TextNr = neu;
    lb::StoreAktLabel();
  }
  return true;
}

int32_t LegeLabelNotizAn(const std::string &text) {
  if (!lb::OpenQVLABELN())
    return 0;
  const int32_t nummer =
      notizAnlegen(lb::Dateien.QVLABELN, text.substr(0, std::min(text.size(), MaxNotizZeichen)));
  lb::CloseQVLABELN();
  return nummer;
}

void LoescheLabelNotiz(int32_t nummer) {
  if (nummer < 1 || !lb::OpenQVLABELN())
    return;
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  if (notizLesen(e, nummer))
    e.F->DeleteRecord(0);
  lb::CloseQVLABELN();
}

namespace {

// Millimetres plus the offset in printer pixels on an axis; 0 when it overflows.
int pixel(double mm, int versatz, int dpi) {
  const double p = std::round((mm + versatz) * dpi / 25.4);
  if (!std::isfinite(p) || p > std::numeric_limits<int>::max() ||
      p < std::numeric_limits<int>::min())
    return 0;
  return static_cast<int>(p);
}

} // namespace

bool DruckeLinealseite(platform::PrintTarget &target, int versatzH, int versatzV) {
  if (!target.BeginDoc(LabelAuftrag(QStringLiteral("Testseite"))))
    return false;
  const platform::PrinterMetrics m = target.Metrics();
  platform::TCanvas &c = target.Canvas();
  const int w = m.PrintableWidth, h = m.PrintableHeight;
  const int w2 = w / 2, h2 = h / 2;
  const auto zahl = [](int i) { return platform::toQString(rs::FormatLong("###", i)); };

  const int breiteMM = static_cast<int>(std::lround(w * 25.4 / m.LogPixelsX));
  for (int i = 0; i <= breiteMM; ++i) {
    const int x = pixel(i, versatzH, m.LogPixelsX);
    c.MoveTo(x, h2);
    c.LineTo(x, h2 + 20);
    if (i % 10 == 0) {
      for (int d = 1; d <= 2; ++d) {
        c.MoveTo(x + d, h2);
        c.LineTo(x + d, h2 + 30);
      }
      if (i % 20 == 0)
        c.TextOut(x, h2 + 30, zahl(i));
      else
        c.TextOut(x, h2 - c.TextHeight(QStringLiteral("8")), zahl(i));
    }
  }
  const int hoeheMM = static_cast<int>(std::lround(h * 25.4 / m.LogPixelsY));
  for (int i = 0; i <= hoeheMM; ++i) {
    const int y = pixel(i, versatzV, m.LogPixelsY);
    c.MoveTo(w2, y);
    c.LineTo(w2 + 20, y);
    if (i % 10 == 0) {
      for (int d = 1; d <= 2; ++d) {
        c.MoveTo(w2, y + d);
        c.LineTo(w2 + 30, y + d);
      }
      if (i % 20 == 0)
        c.TextOut(w2 + 30, y, zahl(i));
      else
        c.TextOut(w2 - c.TextWidth(QStringLiteral("888")), y, zahl(i));
    }
  }
  return target.EndDoc();
}

} // namespace quivel::output
