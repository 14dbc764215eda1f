/*
 * Creates labels and buttons in one call and moves finished widgets apart when their texts need
 * more room. The layout functions read current positions and sizes, so widgets must have their
 * final size before Auseinander, Spalten or Nachruecken runs.
 */
#include "controls/formbuilders.h"

#include "controls/qxbuttons.h"
#include "platform/gui/vclwidgets.h"

#include <QFontMetrics>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

namespace quivel::controls {

namespace {

void nameIt(QWidget *w, const char *name) {
  if (name != nullptr && *name != '\0')
    w->setObjectName(QString::fromLatin1(name));
}

} // namespace

platform::TLabel *MakeLabel(QWidget *parent, const QString &caption, QPoint at,
                            const LabelArt &art) {
  auto *l = new platform::TLabel(parent);
  nameIt(l, art.name);
  if (art.arialPixels > 0) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(art.arialPixels);
    f.setBold(art.bold);
    l->setFont(f);
  } else if (art.bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->setCaption(caption);
  if (art.wrapWidth > 0) {
    l->setAutoSize(false);
    l->setWordWrap(true);
    // Measured with the label's own font, so the font has to be set before this point. The width
    // stays fixed and the height follows the wrapped lines.
    const QRect r =
        l->fontMetrics().boundingRect(QRect(0, 0, art.wrapWidth, 1000), Qt::TextWordWrap, caption);
    l->setGeometry(at.x(), at.y(), art.wrapWidth, r.height() + 2);
  } else {
    l->move(at);
  }
  return l;
}

TqxBitBtn *MakeButton(QWidget *parent, const QString &caption, QRect bounds, const ButtonArt &art) {
  auto *b = new TqxBitBtn(parent);
  nameIt(b, art.name);
  if (art.kind != bkCustom) {
    b->setqxKind(static_cast<TqxBitBtnKind>(art.kind));
    // Clears both flags after the kind is applied; caption and modal result also follow it, so the
    // caller's values have the last word.
    b->setDefault(false);
    b->setCancel(false);
  }
  b->setCaption(caption);
  if (!bounds.isNull())
    b->setGeometry(bounds);
  if (art.flatRound)
    b->setqxFlatround(true);
  b->setModalResult(art.modalResult);
  return b;
}

QSize KnopfBedarf(const TqxBitBtn *knopf) {
  QFont schrift = knopf->font();
  // A default button is measured in bold, which is wider.
  schrift.setBold(knopf->Default());
  const QFontMetrics fm(schrift);
  QString text = knopf->text();
  // Double ampersands are parked as \x01 while the accelerator marks are removed: "A && &B" is
  // measured as "A & B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  const QStringList zeilen = text.split(QLatin1Char('|'));
  int breiteste = 0;
  for (const QString &z : zeilen)
    breiteste = std::max(breiteste, fm.horizontalAdvance(z));
  const QImage &glyph = knopf->Glyph();
  const int glyphBreite = glyph.isNull() ? 0 : glyph.width() / std::max(1, knopf->NumGlyphs());
  const int abstand = glyphBreite > 0 && breiteste > 0 ? std::max(knopf->Spacing(), 4) : 0;
  const int pfeil = knopf->qxMenue() != nullptr ? 16 : 0;
  // A 32 pixel image with two glyphs counts 16; with spacing 4, text 50 and no menu the width is
  // 16 + 4 + 50 + 14 = 84.
  return {glyphBreite + abstand + breiteste + pfeil + 14,
          std::max(glyph.height(), fm.height() * static_cast<int>(zeilen.size())) + 8};
}

// Widgets move only to the right. With a gap of 6, one ending at 60 pushes a neighbour from 62 to
// 66. Starting at -luecke gives the first widget a minimum of 0.
void Auseinander(std::initializer_list<QWidget *> reihe, int luecke) {
  int rechts = -luecke;
  for (QWidget *w : reihe) {
    w->move(std::max(w->x(), rechts + luecke), w->y());
    rechts = w->geometry().right() + 1;
  }
}

// Each column is aligned at its rightmost x, or further right if the previous column's widest
// widget plus the gap demands it.
void Spalten(std::initializer_list<std::initializer_list<QWidget *>> spalten, int luecke) {
  int rechts = -luecke;
  for (const auto &spalte : spalten) {
    int links = rechts + luecke;
    for (QWidget *w : spalte)
      links = std::max(links, w->x());
    for (QWidget *w : spalte) {
      w->move(links, w->y());
      rechts = std::max(rechts, w->geometry().right() + 1);
    }
  }
}

void Nachruecken(QWidget *panel, int luecke) {
  const auto geschwister = [panel] {
    std::vector<QWidget *> alle;
    for (QObject *o : panel->children())
      if (auto *w = qobject_cast<QWidget *>(o); w != nullptr && !w->isWindow())
        alle.push_back(w);
    return alle;
  };
  std::vector<platform::TLabel *> umbrochen;
  for (QWidget *w : geschwister())
    if (auto *l = qobject_cast<platform::TLabel *>(w); l != nullptr && l->WordWrap())
      umbrochen.push_back(l);
  // Top to bottom, because each push changes the positions that the labels below are then checked
  // with.
  std::stable_sort(umbrochen.begin(), umbrochen.end(),
                   [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
  for (const platform::TLabel *l : umbrochen) {
    const int unten = l->y() + l->height() + luecke;
    int erste = INT_MAX;
    for (const QWidget *w : geschwister())
      if (w != l && w->y() > l->y() && w->y() < unten && w->x() < l->x() + l->width() &&
          w->x() + w->width() > l->x())
        erste = std::min(erste, w->y());
    if (erste == INT_MAX)
      continue;
    // Everything from that height down moves equally, even beside the label, so rows stay level. A
    // label ending at 50 with gap 4 and a widget at 30 gives a shift of 24.
    for (QWidget *w : geschwister())
      if (w->y() >= erste)
        w->move(w->x(), w->y() + unten - erste);
  }
}

} // namespace quivel::controls
