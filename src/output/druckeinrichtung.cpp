/*
 * Packs and unpacks the card alignment byte, keeps the note texts of labels, and draws the ruler
 * page. Each note function opens QVLABELN, finds or adds one record, and closes the file again
 * once it was open. The small helpers share the open file's record buffer and report through
 * IfdErrorClass, so a result must be read before the next record call. LabelNotizGeteilt walks the
 * label file, which reads into the memory AktLabel points to, and therefore puts position, buffer
 * and error class back.
 */
#include "output/druckeinrichtung.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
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
#include <memory>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

// Horizontal 2 with vertical 1 gives 0x12. A value other than 1 or 2 leaves its nibble at 0, which
// means left or top.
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

// The way back: 0x12 gives horizontal 2 and vertical 1. A nibble outside the known values, such as
// a low 3, falls back to 0.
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

// Overwrites the record now in the buffer, so a successful notizLesen or AddRecord must come
// first. The text has to be cut to MaxNotizZeichen by the caller. The record length follows the
// text: five characters give the fixed size plus 5.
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
  // The record is first added with its fixed part alone; textSchreiben then writes it again with
  // the text. The number is taken from the buffer, so no other record may be read in between.
  e.F->ClearRecord();
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize));
  e.F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return 0;
  textSchreiben(e, text);
  return e.rec<lb::TLabelNotizRec>()->Nummer;
}

// The text of the record in the buffer.
std::string gelesenerText(lb::DateiEintrag &e) {
  const auto *n = e.rec<lb::TLabelNotizRec>();
  // A stored length is not taken at its word: -1 counts as 0 and 70000 as 60000, so the copy stays
  // inside the text area.
  const auto len = static_cast<std::size_t>(
      std::clamp<int32_t>(n->Laenge, 0, static_cast<int32_t>(MaxNotizZeichen)));
  return std::string(n->Text, len);
}

// The first 30 key characters of a label: group and name as the key compares them.
std::string labelTeil(const lb::TLabelRec &r) {
  return lb::MakeLabelKey(r.Gruppe.str(), r.Name.str(), 0).substr(0, 30);
}

} // namespace

std::string LiesLabelNotiz() {
  if (lb::AktLabel == nullptr || lb::AktLabel->TextNr <= 0 || !lb::OpenQVLABELN())
    return {};
  std::string text;
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  if (notizLesen(e, lb::AktLabel->TextNr))
    text = gelesenerText(e);
  lb::CloseQVLABELN();
  return text;
}

bool LabelNotizGeteilt(int32_t nummer) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  rs::TIFDFile *f = e.F;
  if (nummer < 1 || !e.isOpen() || lb::AktLabel == nullptr || f->BufSize < sizeof(lb::TLabelRec))
    return false;
  // The walk below changes the error class, the file position and AktLabel itself, so all three
  // are kept first.
  const int32_t fehler = rs::IfdErrorClass;
  rs::TIFDPosRec pos;
  f->GetPosition(1, pos);
  const auto gemerkt = std::make_unique<lb::TLabelRec>();
  std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
  const std::string eigenes = labelTeil(*gemerkt);
  bool geteilt = false;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0 && !geteilt; f->NextRecord(1)) {
    const lb::TLabelRec &r = *lb::AktLabel;
    const int32_t textNr = r.TextNr;
    // Only records with Folge 0 count. The comparison by group and name keeps the current label
    // from being found as a sharer of its own text.
    geteilt = r.Folge == 0 && textNr == nummer && labelTeil(r) != eigenes;
  }
  // The buffer is copied back after the positioning, so that unsaved changes win over whatever the
  // file read there.
  f->GotoPosition(pos, 0);
  std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
  rs::IfdErrorClass = fehler;
  return geteilt;
}

bool SpeichereLabelNotiz(const std::string &memo) {
  if (lb::AktLabel == nullptr)
    return false;
  lb::TLabelRec &label = *lb::AktLabel;
  // Asked before the notes file opens: it reads the other labels.
  const bool geteilt = label.TextNr >= 1 && LabelNotizGeteilt(label.TextNr);
  if (!lb::OpenQVLABELN())
    return false;
  const std::string text = memo.substr(0, std::min(memo.size(), MaxNotizZeichen));
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  int32_t neu = 0;
  // With TextNr 0 an empty memo adds nothing. With TextNr 7 and no such record, a new one is added
  // even for an empty text. A shared record with the same text is left alone.
  if (label.TextNr < 1) {
    if (!text.empty())
      neu = notizAnlegen(e, text);
  } else if (!notizLesen(e, label.TextNr)) {
    neu = notizAnlegen(e, text);
  } else if (!geteilt) {
    textSchreiben(e, text);
  } else if (gelesenerText(e) != text) {
    // Another label's mails read this text: this label's text becomes its own.
    neu = notizAnlegen(e, text);
  }
  lb::CloseQVLABELN();
  // A number of 0 means no new record arose, so the label keeps its TextNr and is not stored
  // again.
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
  // Asked before the notes file opens: it reads the labels, any of which may name it.
  if (nummer < 1 || LabelNotizGeteilt(nummer) || !lb::OpenQVLABELN())
    return;
  lb::DateiEintrag &e = lb::Dateien.QVLABELN;
  if (notizLesen(e, nummer))
    e.F->DeleteRecord(0);
  lb::CloseQVLABELN();
}

namespace {

// Millimetres plus the offset in printer pixels on an axis; 0 when it overflows.
int pixel(double mm, int versatz, int dpi) {
  // 10 mm with an offset of 2 at 600 dpi gives 12 * 600 / 25.4 = 283.46, so 283. The range is
  // tested before the cast, because converting a larger double to int is undefined.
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

  // 4800 pixels at 600 dpi are 203.2 mm, so the ticks run from 0 to 203.
  const int breiteMM = static_cast<int>(std::lround(w * 25.4 / m.LogPixelsX));
  for (int i = 0; i <= breiteMM; ++i) {
    const int x = pixel(i, versatzH, m.LogPixelsX);
    c.MoveTo(x, h2);
    c.LineTo(x, h2 + 20);
    if (i % 10 == 0) {
      // Every tenth tick gets two longer lines beside it. The numbers alternate, 0, 20, 40 below
      // the axis and 10, 30 above, which gives neighbours more room.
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
  // A job that fails at its end makes the whole page count as failed.
  return target.EndDoc();
}

} // namespace quivel::output
