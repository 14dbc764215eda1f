#pragma once

// What a user reads in a window: every visible caption whole (not running out of its own box
// or its panel, not under an input control beside it) and no umlaut shown as the two
// characters of its UTF-8 bytes ("Ã¤"). Header-only: the test programs that open windows link
// the widgets it looks at.

#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "platform/gui/vclwidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quivel::test {

// True when the text holds "Ã" before a letter or a Latin-1 sign: Windows-1252 read as
// UTF-8's bytes, or UTF-8 read as Windows-1252.
inline bool IsGarbled(const QString &text) {
  static const QRegularExpression garbled(QStringLiteral("\u00C3[\u0080-\u00BFA-Za-z]"));
  return garbled.match(text).hasMatch();
}

namespace detail {

inline std::string nameOf(const QWidget *w) {
  std::string path;
  for (const QWidget *p = w; p != nullptr; p = p->parentWidget()) {
    const std::string n = p->objectName().isEmpty() ? std::string(p->metaObject()->className())
                                                    : p->objectName().toStdString();
    path = path.empty() ? n : n + "/" + path;
    if (p->isWindow())
      break;
  }
  return path;
}

// The first words of a caption, to name it in a fault.
inline std::string anfang(const QWidget *w) {
  const auto *l = qobject_cast<const platform::TLabel *>(w);
  return l == nullptr ? std::string() : l->Caption().section(QLatin1Char(' '), 0, 3).toStdString();
}

inline bool isInput(const QWidget *w) {
  return qobject_cast<const QLineEdit *>(w) != nullptr ||
         qobject_cast<const QComboBox *>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox *>(w) != nullptr ||
         qobject_cast<const QTextEdit *>(w) != nullptr ||
         qobject_cast<const QPlainTextEdit *>(w) != nullptr ||
         qobject_cast<const QAbstractItemView *>(w) != nullptr;
}

inline QString withoutAccel(QString s) {
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove(QLatin1Char('&'));
  s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return s;
}

// The text a caption widget shows, the room it needs (in its own coordinates, from its left
// edge) and the room it has; false for widgets that are no captions or whose text wraps.
struct Caption {
  QString text;
  int needed = 0;
  int has = 0;
  int height = 0;
  int offset = 0; // where the text starts in the widget
};

inline bool captionOf(const QWidget *w, Caption &c) {
  const QFontMetrics fm(w->font());
  if (const auto *l = qobject_cast<const platform::TLabel *>(w)) {
    c.text = l->Caption();
    if (l->WordWrap())
      return false;
    const QSize extent = l->textExtent();
    c.needed = extent.width();
    c.height = extent.height();
    c.has = w->width();
    if (l->Alignment() & Qt::AlignRight)
      c.offset = c.has - c.needed;
    else if (l->Alignment() & Qt::AlignHCenter)
      c.offset = (c.has - c.needed) / 2;
    return true;
  }
  if (const auto *l = qobject_cast<const QLabel *>(w)) {
    if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) ||
        l->text().isEmpty())
      return false;
    c.text = l->text();
    c.needed = fm.horizontalAdvance(c.text.section(QLatin1Char('\n'), 0, 0)) + 2 * l->margin();
    c.height = fm.height();
    c.has = l->contentsRect().width();
    return true;
  }
  if (qobject_cast<const QCheckBox *>(w) != nullptr ||
      qobject_cast<const QRadioButton *>(w) != nullptr) {
    const auto *b = static_cast<const QAbstractButton *>(w);
    c.text = withoutAccel(b->text());
    if (c.text.isEmpty())
      return false;
    c.needed = b->sizeHint().width();
    c.height = fm.height();
    c.has = w->width();
    return true;
  }
  // The program's bitmap button: glyph, spacing and caption (bold on the default button)
  // side by side inside the focus frame and beside a menu arrow, as it paints them; "|" in
  // its caption starts a new line.
  if (const auto *b = qobject_cast<const controls::TqxBitBtn *>(w)) {
    c.text = withoutAccel(b->text());
    if (c.text.isEmpty())
      return false;
    QFont bold = w->font();
    bold.setBold(b->Default());
    const QFontMetrics bm(bold);
    const int glyph = b->Glyph().isNull() ? 0 : b->Glyph().width() / std::max(1, b->NumGlyphs());
    int widest = 0;
    static const QRegularExpression gaps(QStringLiteral("[ \n|]"));
    for (const QString &word : c.text.split(gaps, Qt::SkipEmptyParts))
      widest = std::max(widest, bm.horizontalAdvance(word));
    c.needed = glyph + (glyph > 0 ? std::max(b->Spacing(), 0) : 0) + widest + 2 +
               (b->qxMenue() != nullptr ? 16 : 0);
    c.height = bm.height();
    c.has = w->width();
    c.offset = std::max(0, (c.has - c.needed) / 2);
    return true;
  }
  // The rounded flat button and the ordinary push button: the caption centred within a
  // few pixels of frame.
  if (qobject_cast<const controls::TVokBtn *>(w) != nullptr ||
      qobject_cast<const QPushButton *>(w) != nullptr) {
    const auto *b = static_cast<const QAbstractButton *>(w);
    c.text = withoutAccel(b->text());
    if (c.text.isEmpty())
      return false;
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    int widest = 0;
    for (const QString &line : c.text.split(QLatin1Char('\n')))
      widest = std::max(widest, fm.horizontalAdvance(line));
    c.needed = widest + icon + 4;
    c.height = fm.height() * static_cast<int>(c.text.count(QLatin1Char('\n')) + 1);
    c.has = w->width();
    c.offset = std::max(0, (c.has - c.needed) / 2);
    return true;
  }
  if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
    c.text = withoutAccel(g->title());
    if (c.text.isEmpty())
      return false;
    c.needed = fm.horizontalAdvance(c.text) + 12;
    c.height = fm.height();
    c.has = w->width();
    return true;
  }
  return false;
}

} // namespace detail

// The faults of the visible captions in the window (one line each); empty when a user reads
// every caption whole.
inline std::vector<std::string> CaptionFaults(QWidget *window) {
  std::vector<std::string> faults;
  const auto fault = [&](const QWidget *w, const QString &text, const char *what) {
    faults.push_back(detail::nameOf(w) + " \"" + text.toStdString() + "\": " + what);
  };
  if (IsGarbled(window->windowTitle()))
    fault(window, window->windowTitle(), "garbled title");
  QList<QWidget *> all = window->findChildren<QWidget *>();
  // The captions' text rectangles in their parents, for the captions running into each other.
  std::vector<std::pair<const QWidget *, QRect>> texte;
  for (QWidget *w : all) {
    // A menu or tool window the window owns is a window of its own, looked at on its own.
    if (!w->isVisibleTo(window) || w->window() != window)
      continue;
    if (IsGarbled(w->toolTip()))
      fault(w, w->toolTip(), "garbled hint");
    if (auto *bar = qobject_cast<QTabBar *>(w)) {
      const QFontMetrics fm(bar->font());
      for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
          continue;
        const QString t = detail::withoutAccel(bar->tabText(i));
        if (IsGarbled(t))
          fault(w, t, "garbled tab");
        if (bar->tabRect(i).width() < fm.horizontalAdvance(t.trimmed()))
          fault(w, t, "tab cut");
      }
      continue;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w); b != nullptr && IsGarbled(b->text()))
      fault(w, b->text(), "garbled");
    if (auto *l = qobject_cast<QLabel *>(w); l != nullptr && IsGarbled(l->text()))
      fault(w, l->text(), "garbled");
    if (auto *c = qobject_cast<QComboBox *>(w)) {
      for (int i = 0; i < c->count(); ++i)
        if (IsGarbled(c->itemText(i)))
          fault(w, c->itemText(i), "garbled entry");
    }
    // A wrapped caption: its lines at its width must fit its height.
    if (const auto *l = qobject_cast<const platform::TLabel *>(w); l != nullptr && l->WordWrap()) {
      const QString t = l->Caption();
      if (t.trimmed().isEmpty())
        continue;
      const int hoch = l->fontMetrics()
                           .boundingRect(QRect(0, 0, l->width(), 100000), Qt::TextWordWrap, t)
                           .height();
      if (hoch > l->height() + 1)
        fault(w, QString::fromStdString(detail::anfang(w)), "wrapped lines cut by its own box");
      texte.push_back({w, QRect(w->x(), w->y(), l->width(), std::min(hoch, l->height()))});
      continue;
    }
    detail::Caption c;
    if (!detail::captionOf(w, c))
      continue;
    if (IsGarbled(c.text))
      fault(w, c.text, "garbled");
    if (c.text.trimmed().isEmpty())
      continue;
    if (c.needed > c.has + 1)
      fault(w, c.text, "cut by its own box");
    QWidget *parent = w->parentWidget();
    if (parent == nullptr)
      continue;
    // The text's own rectangle in the parent: it must lie inside the parent's client area
    // and under no input control beside it.
    const QRect text(w->x() + std::max(c.offset, 0), w->y(), std::min(c.needed, std::max(c.has, 0)),
                     c.height);
    if (qobject_cast<const platform::TLabel *>(w) != nullptr)
      texte.push_back({w, text});
    const QRect room = parent->rect();
    if (text.right() > room.right() + 1 || text.bottom() > room.bottom() + 1)
      fault(w, c.text, "runs out of its panel");
    else if (qobject_cast<QAbstractButton *>(w) != nullptr &&
             (w->geometry().right() > room.right() + 1 ||
              w->geometry().bottom() > room.bottom() + 1))
      fault(w, c.text, "button cut by its panel's edge");
    // A panel stacked over it (a sibling after it) paints over the text.
    bool over = false;
    for (QObject *o : parent->children()) {
      auto *s = qobject_cast<QWidget *>(o);
      if (s == w) {
        over = true;
        continue;
      }
      if (s == nullptr || !s->isVisibleTo(window) ||
          !(detail::isInput(s) || (over && qobject_cast<platform::TPanel *>(s) != nullptr)))
        continue;
      if (s->geometry().intersects(text.adjusted(-2, 1, 2, -1)))
        fault(w, c.text, ("lies under " + detail::nameOf(s)).c_str());
    }
    // A caption raised over another panel's list or field hides what the list shows.
    const QRect inWindow(parent->mapTo(window, text.topLeft()), text.size());
    for (QWidget *s : all) {
      if (s->parentWidget() == parent || s->window() != window || !s->isVisibleTo(window) ||
          !detail::isInput(s) || s->isAncestorOf(w) || w->isAncestorOf(s))
        continue;
      const QRect r(s->mapTo(window, QPoint(0, 0)), s->size());
      if (r.intersects(inWindow.adjusted(-2, 1, 2, -1)))
        fault(w, c.text, ("lies over " + detail::nameOf(s)).c_str());
    }
  }
  // Two captions of one panel whose lines run into each other.
  for (size_t i = 0; i < texte.size(); ++i)
    for (size_t j = i + 1; j < texte.size(); ++j) {
      const auto &[a, ra] = texte[i];
      const auto &[b, rb] = texte[j];
      if (a->parentWidget() == b->parentWidget() && ra.intersects(rb.adjusted(1, 1, -1, -1)))
        faults.push_back(detail::nameOf(a) + " \"" + detail::anfang(a) + "\" runs into \"" +
                         detail::anfang(b) + "\"");
    }
  return faults;
}

// The items of the menu (and its submenus) whose caption does not fit: the painters start the
// text up to 27 pixels in.
inline std::vector<std::string> MenuFaults(QMenu *menu) {
  std::vector<std::string> faults;
  QFont font(controls::MenueSchrift);
  font.setPointSize(controls::MenueSchriftGroesse);
  const QFontMetrics fm(font);
  menu->ensurePolished();
  menu->adjustSize();
  for (QAction *a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible())
      continue;
    const QString t = a->text().section(QLatin1Char('\t'), 0, 0).trimmed();
    if (IsGarbled(t))
      faults.push_back(menu->title().toStdString() + "/" + t.toStdString() + ": garbled");
    const int has = menu->actionGeometry(a).width();
    if (has < 27 + fm.horizontalAdvance(t) + 2)
      faults.push_back(menu->title().toStdString() + "/" + t.toStdString() + ": cut (" +
                       std::to_string(has) + " px)");
    if (a->menu() != nullptr) {
      const std::vector<std::string> sub = MenuFaults(a->menu());
      faults.insert(faults.end(), sub.begin(), sub.end());
    }
  }
  return faults;
}

// Runs the check at the program's font and again at a font one point larger (as a user with
// larger system fonts sees the windows); the check builds its windows anew each time.
inline void AtBothFontSizes(const std::function<void(const std::string &size)> &check) {
  const QFont before = QApplication::font();
  check("default font");
  QFont larger = before;
  if (larger.pointSize() > 0)
    larger.setPointSize(larger.pointSize() + 1);
  else
    larger.setPixelSize(larger.pixelSize() + 1);
  QApplication::setFont(larger);
  check("font one step larger");
  QApplication::setFont(before);
}

// Runs the check at the program's font and at the faces a desktop set to 120 dpi (125 %) gives
// it, as is and one point larger, whatever resolution the test itself runs at; the check
// builds its windows anew each time and `size` names the face.
inline void AtDesktopFontSizes(const std::function<void(const std::string &size)> &check) {
  const QFont before = QApplication::font();
  check("default font");
  const qreal dpi = QGuiApplication::primaryScreen() != nullptr
                        ? QGuiApplication::primaryScreen()->logicalDotsPerInchY()
                        : 96.0;
  for (const int mehr : {0, 1}) {
    QFont groesser = before;
    if (before.pointSizeF() > 0)
      groesser.setPointSizeF(before.pointSizeF() * 120.0 / dpi + mehr);
    else
      groesser.setPixelSize(qRound(before.pixelSize() * 120.0 / dpi) + mehr);
    QApplication::setFont(groesser);
    check(mehr == 0 ? "dpi120" : "dpi120_gross");
  }
  QApplication::setFont(before);
}

// The visible controls of the panel (not of its panels) that reach past its edges: what a
// window laid out in pixels cuts off when a larger face has grown its contents.
inline std::vector<std::string> OutsideFaults(QWidget *panel) {
  std::vector<std::string> faults;
  for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && w->isVisibleTo(panel) && !panel->rect().contains(w->geometry()))
      faults.push_back(detail::nameOf(w) + " " + detail::anfang(w) + ": reaches past " +
                       detail::nameOf(panel));
  return faults;
}

} // namespace quivel::test
