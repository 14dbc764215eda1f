/*
 * Draws the button glyphs, the calendar glyph and the message window icons with QPainter. A table
 * maps each resource name to a motif, a function that paints one picture in a 24 x 24 coordinate
 * box. LoadBitmapResource looks up the motif and picks the pixel size from the name, and drawStrip
 * runs it twice, in colour and in grey, then turns the soft result into a keyed strip. The small
 * helpers leave their pen, brush or font set on the painter, so a motif sets its own before
 * drawing on. MessageIconImage shares the helpers but keeps real transparency.
 */
#include "controls/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>

namespace quivel::controls {

namespace {

// Palette of the artwork. The disabled image draws the same motif in greys.
struct Ink {
  bool disabled = false;
  // Motifs pass their colours through this call, so one drawing serves both images; a colour used
  // directly, such as Qt::white, comes out the same in both.
  QColor operator()(const QColor &c) const {
    if (!disabled)
      return c;
    // The grey is squeezed into 96..223, so an inked colour never turns black or white: kDark (50,
    // 50, 60) has a qGray of 51 and becomes 121. Hues of like brightness merge, as kRed gives 143
    // and kGreen 144.
    const int g = 96 + qGray(c.rgb()) / 2;
    return QColor(g, g, g);
  }
};

const QColor kGreen(40, 150, 50);
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 90, 190);
const QColor kYellow(240, 200, 40);
const QColor kOrange(240, 150, 40);
const QColor kDark(50, 50, 60);
const QColor kPaper(250, 250, 245);
const QColor kBrown(150, 100, 50);

// Every motif draws into a 24 x 24 box (scaled for 32 x 32 strips) and keeps its lower left
// pixel free, which the button takes as the transparent colour.
using Motif = std::function<void(QPainter &, const Ink &)>;

// Round caps matter for drawPoint: a point becomes a round dot as wide as the pen, which the list
// and calendar motifs use for their bullets and days.
QPen pen(const QColor &c, double w) {
  return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void check(QPainter &p, const Ink &ink, const QColor &c) {
  p.setPen(pen(ink(c), 3.2));
  p.drawPolyline(QPolygonF({{4, 12.5}, {9.5, 18}, {20, 5.5}}));
}

// Both strokes run between a and b on the two axes alike, so the cross is centred in the box when
// a + b is 24, as with 5 and 19. The colour is taken as given; the caller applies the Ink.
void cross(QPainter &p, const QColor &c, double w, double a, double b) {
  p.setPen(pen(c, w));
  p.drawLine(QPointF(a, a), QPointF(b, b));
  p.drawLine(QPointF(a, b), QPointF(b, a));
}

// Fills with c and rims with a darker shade of it. The brush stays set, so a shape that is only to
// be outlined afterwards needs Qt::NoBrush first, as in globe.
void disc(QPainter &p, const QColor &c, const QRectF &r) {
  p.setPen(pen(c.darker(130), 1));
  p.setBrush(c);
  p.drawEllipse(r);
}

// The pixel size counts in the painter's coordinates: 16 in the 24-unit box stays 16 pixels in a
// small strip and becomes about 21 in a 32-pixel one.
void letter(QPainter &p, const QColor &c, const QRectF &r, const QString &text, int pixel) {
  QFont font("Arial");
  font.setPixelSize(pixel);
  font.setBold(true);
  p.setFont(font);
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

void sheet(QPainter &p, const Ink &ink, const QRectF &r) {
  p.setPen(pen(ink(kDark), 1));
  p.setBrush(ink(kPaper));
  p.drawRect(r);
  p.setPen(pen(ink(QColor(150, 150, 160)), 1));
  // The ruled lines start 4 below the top and stop short of the lower edge: a sheet from y 4 to 22
  // gets lines at 8, 11, 14 and 17, the printer's sheet from 2 to 10 just the one at 6.
  for (double y = r.top() + 4; y < r.bottom() - 2; y += 3)
    p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

void arrow(QPainter &p, const QColor &c, QPointF from, QPointF to, double w = 3) {
  p.setPen(pen(c, w));
  p.drawLine(from, to);
  // The two barbs reach 5.5 units back from the tip, turned 0.6 radians (about 34 degrees) to
  // either side of the shaft. For a shaft going right to (20.5, 12) they end near (16, 15.1) and
  // (16, 8.9). One polyline through the tip gives it a joined corner.
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  const double head = 5.5;
  const QPointF l = to - QPointF(std::cos(angle - 0.6) * head, std::sin(angle - 0.6) * head);
  const QPointF r = to - QPointF(std::cos(angle + 0.6) * head, std::sin(angle + 0.6) * head);
  p.drawPolyline(QPolygonF({l, to, r}));
}

void pencil(QPainter &p, const Ink &ink) {
  p.setPen(pen(ink(kDark), 1));
  p.setBrush(ink(kYellow));
  p.drawPolygon(QPolygonF({{19, 3}, {22, 6}, {10, 18}, {6, 19}, {7, 15}}));
}

void printer(QPainter &p, const Ink &ink) {
  sheet(p, ink, QRectF(7, 2, 10, 8));
  p.setPen(pen(ink(kDark), 1));
  p.setBrush(ink(QColor(170, 170, 180)));
  p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
  p.setBrush(ink(kPaper));
  p.drawRect(QRectF(7, 15, 10, 6));
  p.setBrush(ink(kGreen));
  p.drawEllipse(QRectF(17, 11, 2, 2));
}

void magnifier(QPainter &p, const Ink &ink) {
  p.setPen(pen(ink(kDark), 2.5));
  p.setBrush(ink(QColor(200, 225, 255)));
  p.drawEllipse(QRectF(3, 3, 12, 12));
  p.setPen(pen(ink(kBrown), 4));
  p.drawLine(QPointF(14, 14), QPointF(20, 20));
}

void bars(QPainter &p, const Ink &ink) {
  p.setPen(pen(ink(kDark), 1));
  p.drawLine(QPointF(3, 21), QPointF(21, 21));
  const QColor colours[] = {kBlue, kRed, kGreen, kOrange};
  const double heights[] = {8, 14, 11, 17};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(ink(colours[i]));
    p.drawRect(QRectF(4 + i * 4.3, 21 - heights[i], 3.3, heights[i]));
  }
}

// lit counts from the top: 0 is red, 1 yellow, 2 green.
void trafficLight(QPainter &p, const Ink &ink, int lit) {
  p.setPen(pen(ink(kDark), 1));
  p.setBrush(ink(kDark));
  p.drawRoundedRect(QRectF(7, 1.5, 10, 21), 3, 3);
  const QColor on[] = {kRed, kYellow, kGreen};
  for (int i = 0; i < 3; ++i) {
    // Unlit lamps use a fixed grey that bypasses the Ink. In the disabled image the lit lamp, at
    // 143 or lighter, still stands out from their 90, and its place tells which one it is.
    p.setBrush(i == lit ? ink(on[i]) : QColor(90, 90, 90));
    p.drawEllipse(QRectF(9, 3 + i * 6.5, 6, 6));
  }
}

void globe(QPainter &p, const Ink &ink) {
  disc(p, ink(QColor(70, 140, 220)), QRectF(2.5, 2.5, 19, 19));
  p.setPen(pen(ink(QColor(230, 240, 255)), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(8, 2.5, 8, 19));
  p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
  p.drawLine(QPointF(4, 7), QPointF(20, 7));
  p.drawLine(QPointF(4, 17), QPointF(20, 17));
}

// Built once, on the first call, and then shared. A small and a large button name can have the
// same motif; the name alone settles the size later, in LoadBitmapResource.
const std::map<QString, Motif> &motifs() {
  static const std::map<QString, Motif> table = [] {
    std::map<QString, Motif> m;
    const auto help = [](QPainter &p, const Ink &ink) {
      disc(p, ink(kBlue), QRectF(2.5, 2.5, 19, 19));
      letter(p, Qt::white, QRectF(2, 2, 20, 20), "?", 16);
    };
    const auto close = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(kBrown));
      p.drawRect(QRectF(5, 2.5, 12, 19));
      p.setBrush(ink(kYellow));
      p.drawEllipse(QRectF(13, 11, 2.5, 2.5));
      arrow(p, ink(kRed), QPointF(11, 12), QPointF(21.5, 12), 2.5);
    };
    const auto newSheet = [](QPainter &p, const Ink &ink) {
      sheet(p, ink, QRectF(4, 4, 13, 18));
      p.setPen(pen(ink(kOrange), 2));
      const QPointF c(17.5, 6.5);
      for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a) * 4, std::sin(a) * 4),
                   c - QPointF(std::cos(a) * 4, std::sin(a) * 4));
      }
    };
    const auto change = [](QPainter &p, const Ink &ink) {
      sheet(p, ink, QRectF(3, 3, 13, 18));
      pencil(p, ink);
    };
    const auto trash = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(170, 175, 185)));
      p.drawPolygon(QPolygonF({{6, 7}, {18, 7}, {17, 21.5}, {7, 21.5}}));
      p.drawRect(QRectF(4, 4, 16, 3));
      p.drawRect(QRectF(10, 2, 4, 2));
      cross(p, ink(kRed), 2.2, 9, 16);
    };
    const auto search = [](QPainter &p, const Ink &ink) { magnifier(p, ink); };
    const auto stat = [](QPainter &p, const Ink &ink) { bars(p, ink); };
    const auto options = [](QPainter &p, const Ink &ink) {
      for (int i = 0; i < 3; ++i) {
        const double y = 5 + i * 7;
        p.setPen(pen(ink(kDark), 1.5));
        p.drawLine(QPointF(3, y), QPointF(21, y));
        p.setPen(pen(ink(kDark), 1));
        p.setBrush(ink(i == 1 ? kOrange : kBlue));
        p.drawRect(QRectF(i == 1 ? 13 : 6 + i * 2, y - 2.5, 4, 5));
      }
    };
    const auto exportBox = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(210, 180, 120)));
      p.drawRect(QRectF(3, 11, 12, 10));
      arrow(p, ink(kGreen), QPointF(9, 15), QPointF(21, 4), 2.5);
    };
    const auto html = [](QPainter &p, const Ink &ink) { globe(p, ink); };

    m["QXBBOK"] = [](QPainter &p, const Ink &ink) { check(p, ink, kGreen); };
    m["QXBBCANCEL"] = [](QPainter &p, const Ink &ink) { cross(p, ink(kRed), 3.2, 5, 19); };
    m["QXBBHELP"] = help;
    m["QXBBGHELP"] = help;
    m["QXBBYES"] = [](QPainter &p, const Ink &ink) {
      disc(p, ink(kGreen), QRectF(2.5, 2.5, 19, 19));
      p.setPen(pen(Qt::white, 2.6));
      p.drawPolyline(QPolygonF({{7, 12.5}, {10.5, 16}, {17, 8}}));
    };
    m["QXBBNO"] = [](QPainter &p, const Ink &ink) {
      disc(p, ink(kRed), QRectF(2.5, 2.5, 19, 19));
      cross(p, Qt::white, 2.6, 8.5, 15.5);
    };
    m["QXBBCLOSE"] = close;
    m["QXBBGCLOSE"] = close;
    m["QXBBABORT"] = [](QPainter &p, const Ink &ink) {
      QPolygonF octagon;
      for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees instead of 0 gives the octagon flat sides at the top, bottom,
        // left and right.
        const double a = M_PI / 8 + i * M_PI / 4;
        octagon << QPointF(12 + std::cos(a) * 9.5, 12 + std::sin(a) * 9.5);
      }
      p.setPen(pen(ink(kRed).darker(130), 1));
      p.setBrush(ink(kRed));
      p.drawPolygon(octagon);
      p.setPen(pen(Qt::white, 3));
      p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
    };
    m["QXBBRETRY"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kGreen), 3));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The ring
      // starts at 100 degrees, just left of the top, and runs 270 degrees on to 10, leaving the
      // upper right open; the triangle sits on the start and points clockwise.
      p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 270 * 16);
      p.setBrush(ink(kGreen));
      p.drawPolygon(QPolygonF({{10, 1.5}, {15, 4.5}, {10, 7.5}}));
    };
    m["QXBBIGNORE"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(QColor(120, 120, 120)), 3));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(4, 4, 16, 16));
      p.drawLine(QPointF(7, 17), QPointF(17, 7));
    };
    m["QXBBALL"] = [](QPainter &p, const Ink &ink) {
      sheet(p, ink, QRectF(9, 2.5, 11, 14));
      sheet(p, ink, QRectF(6, 5, 11, 14));
      sheet(p, ink, QRectF(3, 7.5, 11, 14));
    };
    m["QXBBWEITER"] = [](QPainter &p, const Ink &ink) {
      arrow(p, ink(kBlue), QPointF(3.5, 12), QPointF(20.5, 12), 3.5);
    };
    m["QXBBZURUECK"] = [](QPainter &p, const Ink &ink) {
      arrow(p, ink(kBlue), QPointF(20.5, 12), QPointF(3.5, 12), 3.5);
    };
    m["QXBBEDIT"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(235, 235, 240)));
      p.drawRect(QRectF(2.5, 3.5, 15, 17));
      p.setBrush(ink(kBlue));
      p.drawRect(QRectF(2.5, 3.5, 15, 3));
      pencil(p, ink);
    };
    m["QXBBUEBERNAHME"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1.5));
      p.drawPolyline(QPolygonF({{3, 15}, {3, 21}, {21, 21}, {21, 15}}));
      arrow(p, ink(kGreen), QPointF(12, 2.5), QPointF(12, 17), 3);
    };
    m["QXBBDRUCK"] = printer;
    m["QXBBGDRUCK"] = printer;
    m["QXBBNEU"] = newSheet;
    m["QXBBGNEU"] = newSheet;
    m["QXBBAENDERN"] = change;
    m["QXBBGAENDERN"] = change;
    m["QXBBLOESCHEN"] = trash;
    m["QXBBGLOESCHEN"] = trash;
    m["QXBBZUSATZ"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(150, 160, 175)));
      QPolygonF gear;
      for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        // Sixteen corners alternate between radius 10 and 7, which gives eight teeth.
        const double r = i % 2 == 0 ? 10 : 7;
        gear << QPointF(12 + std::cos(a) * r, 12 + std::sin(a) * r);
      }
      p.drawPolygon(gear);
      p.setBrush(ink(kPaper));
      p.drawEllipse(QRectF(9, 9, 6, 6));
    };
    m["QXBBSUCHE"] = search;
    m["QXBBGSUCHE"] = search;
    m["QXBBSTAT"] = stat;
    m["QXBBGSTATISTIK"] = stat;
    m["QXBBGEINLESEN"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(120, 160, 210)));
      // The order builds the drum: the body, then the ellipse that rounds its foot, then the lid
      // over the body's top edge, and last the arrow running into the lid.
      p.drawRect(QRectF(5, 10, 14, 10));
      p.drawEllipse(QRectF(5, 17, 14, 5));
      p.drawEllipse(QRectF(5, 7.5, 14, 5));
      arrow(p, ink(kGreen), QPointF(12, 1.5), QPointF(12, 11), 2.5);
    };
    m["QXBBOPTION"] = options;
    m["QXBBGOPTION"] = options;
    m["QXBBGHISTORY"] = [](QPainter &p, const Ink &ink) {
      disc(p, ink(kPaper), QRectF(2.5, 2.5, 19, 19));
      p.setPen(pen(ink(kDark), 2));
      p.drawLine(QPointF(12, 12), QPointF(12, 5.5));
      p.drawLine(QPointF(12, 12), QPointF(16.5, 14.5));
    };
    m["QXBBGAUSWAHLBLAU"] = [](QPainter &p, const Ink &ink) {
      for (int i = 0; i < 3; ++i) {
        const double y = 5 + i * 7;
        p.setPen(pen(ink(kBlue), 2));
        p.drawPolyline(QPolygonF({{3, y}, {5, y + 2}, {8.5, y - 2}}));
        p.setPen(pen(ink(kDark), 2));
        p.drawLine(QPointF(11, y), QPointF(21, y));
      }
    };
    m["QXBBGZF"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(kYellow));
      p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 3, 3);
      letter(p, ink(kDark), QRectF(2, 4, 20, 16), "ZF", 10);
    };
    m["QXBBGEXPORT"] = exportBox;
    m["QXBBEXPORT"] = exportBox;
    m["QXBBGMOVELR"] = [](QPainter &p, const Ink &ink) {
      arrow(p, ink(kBlue), QPointF(3, 8), QPointF(21, 8), 2.5);
      arrow(p, ink(kBlue), QPointF(21, 16), QPointF(3, 16), 2.5);
    };
    m["QXBBGCOPYLR"] = [](QPainter &p, const Ink &ink) {
      sheet(p, ink, QRectF(2.5, 3, 8, 11));
      sheet(p, ink, QRectF(13.5, 10, 8, 11));
      arrow(p, ink(kGreen), QPointF(7, 17), QPointF(12, 17), 2);
    };
    m["QXBBGKOPIE"] = [](QPainter &p, const Ink &ink) {
      sheet(p, ink, QRectF(3, 2.5, 11, 14));
      sheet(p, ink, QRectF(9, 7.5, 11, 14));
    };
    m["QXBBGAMPELGELB"] = [](QPainter &p, const Ink &ink) { trafficLight(p, ink, 1); };
    m["QXBBGAMPELROT"] = [](QPainter &p, const Ink &ink) { trafficLight(p, ink, 0); };
    m["QXBBGAMPELGRUEN"] = [](QPainter &p, const Ink &ink) { trafficLight(p, ink, 2); };
    m["QXBBGLISTE"] = [](QPainter &p, const Ink &ink) {
      for (int i = 0; i < 4; ++i) {
        const double y = 4.5 + i * 5;
        p.setPen(pen(ink(kOrange), 3));
        p.drawPoint(QPointF(4.5, y));
        p.setPen(pen(ink(kDark), 1.8));
        p.drawLine(QPointF(8, y), QPointF(21, y));
      }
    };
    m["QXBBGTABELLE"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(kPaper));
      p.drawRect(QRectF(2.5, 3.5, 19, 17));
      // Filled before the grid lines, so the row line at y 7.75 stays visible on the blue head,
      // which reaches down to 8.
      p.fillRect(QRectF(3, 4, 18, 4), ink(kBlue));
      for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(2.5 + i * 6.3, 3.5), QPointF(2.5 + i * 6.3, 20.5));
      for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(2.5, 3.5 + i * 4.25), QPointF(21.5, 3.5 + i * 4.25));
    };
    m["QXBBGMATRIX"] = [](QPainter &p, const Ink &ink) {
      p.setPen(Qt::NoPen);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          p.setBrush(ink((r + c) % 3 == 0 ? kRed : kBlue));
          p.drawRect(QRectF(3.5 + c * 4.5, 3.5 + r * 4.5, 3.5, 3.5));
        }
    };
    m["QXBBGSTART"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kGreen).darker(130), 1));
      p.setBrush(ink(kGreen));
      p.drawPolygon(QPolygonF({{6, 3}, {20, 12}, {6, 21}}));
    };
    m["QXBBGDIAGRAMM"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1.5));
      p.drawPolyline(QPolygonF({{3, 2.5}, {3, 21}, {21.5, 21}}));
      p.setPen(pen(ink(kRed), 2));
      p.drawPolyline(QPolygonF({{4.5, 17}, {9, 10}, {13, 14}, {20, 5}}));
    };
    m["QXBBGHTML"] = html;
    m["QXBBHTML"] = html;
    m["QXBBGKARTE"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(140, 190, 240)));
      p.drawPolygon(QPolygonF({{2.5, 5},
                               {8.5, 3},
                               {15.5, 5},
                               {21.5, 3},
                               {21.5, 19},
                               {15.5, 21},
                               {8.5, 19},
                               {2.5, 21}}));
      p.setBrush(ink(kGreen));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5, 7, 6, 5));
      p.drawEllipse(QRectF(13, 11, 6, 6));
    };
    m["QXBBGLABEL"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(QColor(255, 250, 220)));
      p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2, 2);
      letter(p, ink(kRed), QRectF(3, 6, 18, 7), "QSL", 6);
      p.setPen(pen(ink(kDark), 1));
      p.drawLine(QPointF(5, 15), QPointF(19, 15));
    };
    // Drawn in the same 24-unit box as the others although it comes out at 16 pixels, so a stroke
    // 2 units wide is only about 1.3 pixels there.
    m["QXBDATUM"] = [](QPainter &p, const Ink &ink) {
      p.setPen(pen(ink(kDark), 1));
      p.setBrush(ink(Qt::white));
      p.drawRect(QRectF(3.5, 5.5, 17, 15));
      p.fillRect(QRectF(4, 6, 16, 4), ink(kRed));
      p.setPen(pen(ink(kDark), 2));
      p.drawLine(QPointF(8, 3.5), QPointF(8, 7));
      p.drawLine(QPointF(16, 3.5), QPointF(16, 7));
      p.setPen(pen(ink(kDark), 1.6));
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
          p.drawPoint(QPointF(7.5 + c * 4.5, 13 + r * 4));
    };
    return m;
  }();
  return table;
}

// The motif is drawn antialiased onto a transparent image and then flattened onto the key
// colour: clearly covered pixels become opaque (their soft edge blended with a light grey, so
// no key-coloured fringe remains), faint ones become the key colour.
QImage drawStrip(const Motif &motif, int size) {
  QImage soft(size * 2, size, QImage::Format_ARGB32);
  soft.fill(Qt::transparent);
  for (int i = 0; i < 2; ++i) {
    // A fresh painter for each half starts without the pen, brush, font and transform the last one
    // ended with, and it is closed before the pixels are read.
    QPainter painter(&soft);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Set before the translation, so it is in strip pixels. It keeps a wide stroke at the border
    // of one image from running into the other.
    painter.setClipRect(QRect(i * size, 0, size, size));
    // Translating before scaling keeps the shift at one image width in pixels. The other way round
    // it would be stretched as well, to about 43 instead of 32 in a large strip.
    painter.translate(i * size, 0);
    painter.scale(size / 24.0, size / 24.0);
    motif(painter, Ink{i == 1});
  }
  QImage strip(size * 2, size, QImage::Format_RGB32);
  const QColor edge(235, 235, 235);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size * 2; ++x) {
      const QColor c = QColor::fromRgba(soft.pixel(x, y));
      const int a = c.alpha();
      // Coverage below 96 of 255, about 38 percent, counts as background.
      if (a < 96) {
        strip.setPixel(x, y, kGlyphBackground);
        continue;
      }
      const auto mix = [&](int channel, int background) {
        // At alpha 255 the colour passes unchanged. A kDark channel of 50 at alpha 128 becomes (50
        // * 128 + 235 * 127) / 255 = 142.
        return (channel * a + background * (255 - a)) / 255;
      };
      strip.setPixel(
          x, y,
          qRgb(mix(c.red(), edge.red()), mix(c.green(), edge.green()), mix(c.blue(), edge.blue())));
    }
  }
  // The lower left pixel of each image is the transparent colour, whatever the motif.
  strip.setPixel(0, size - 1, kGlyphBackground);
  strip.setPixel(size, size - 1, kGlyphBackground);
  return strip;
}

} // namespace

// The name has to match exactly, including case. Each call draws a new strip; only the table of
// motifs is kept.
QImage LoadBitmapResource(const QString &name) {
  const auto &table = motifs();
  const auto it = table.find(name);
  if (it == table.end())
    return {};
  int size = 24;
  // This prefix alone makes a strip large, so a new small resource must not have a G as its fifth
  // letter: QXBBGHELP is 32 pixels high, QXBBHELP 24 with the same motif.
  if (name.startsWith("QXBBG"))
    size = 32;
  else if (name == "QXBDATUM")
    size = 16;
  return drawStrip(it->second, size);
}

// There is no disabled variant here, so the colours are used without an Ink. Both switches have to
// cover each icon: the first sets the size of the canvas that the second paints on.
QImage MessageIconImage(MessageIcon icon) {
  QSize size;
  switch (icon) {
  case MessageIcon::Question:
    size = {59, 61};
    break;
  case MessageIcon::Information:
    size = {58, 58};
    break;
  case MessageIcon::Warning:
    size = {47, 48};
    break;
  case MessageIcon::Error:
    size = {55, 56};
    break;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // One pixel is left free all round, so the outline of the shape is not cut off at the edge of
  // the image.
  const QRectF box(1, 1, size.width() - 2, size.height() - 2);
  const int textPixel = size.height() * 2 / 3;
  switch (icon) {
  case MessageIcon::Question:
    disc(p, kBlue, box);
    letter(p, Qt::white, box, "?", textPixel);
    break;
  case MessageIcon::Information:
    disc(p, QColor(30, 120, 210), box);
    letter(p, Qt::white, box, "i", textPixel);
    break;
  case MessageIcon::Warning: {
    p.setPen(pen(QColor(120, 90, 0), 2));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{box.center().x(), box.top() + 1},
                             {box.right() - 1, box.bottom() - 1},
                             {box.left() + 1, box.bottom() - 1}}));
    // The exclamation mark has to sit in the broad part of the triangle. Lowering the top of its
    // box by a fifth moves the centre down by a tenth, 4.6 of 46 pixels, and its size drops from
    // 32 to 24.
    letter(p, Qt::black, box.adjusted(0, box.height() / 5, 0, 0), "!", textPixel * 3 / 4);
    break;
  }
  case MessageIcon::Error:
    disc(p, kRed, box);
    // cross takes one range for both axes, here 16.9 to 38.1. The box is 53 by 54 pixels, so the
    // range taken from its width fits its height too.
    cross(p, Qt::white, 5, box.left() + box.width() * 0.3, box.left() + box.width() * 0.7);
    break;
  }
  return image;
}

} // namespace quivel::controls
