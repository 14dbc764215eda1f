#include "controls/formbuilders.h"

#include "controls/qxbuttons.h"
#include "platform/gui/vclwidgets.h"

#include <algorithm>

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

void Auseinander(std::initializer_list<QWidget *> reihe, int luecke) {
  int rechts = -luecke;
  for (QWidget *w : reihe) {
    w->move(std::max(w->x(), rechts + luecke), w->y());
    rechts = w->geometry().right() + 1;
  }
}

} // namespace quivel::controls
