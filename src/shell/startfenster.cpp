/*
 * Paints the splash picture at run time and builds a frameless 420 by 330 window around it: the
 * picture on top, a red band with the version text below it, then two text lines and a progress
 * bar. The constructor creates the child widgets first and only then calls FormCreate, which
 * writes into them. The window is centred last, once its size is fixed. Nothing here changes the
 * text lines or the bar afterwards; the public pointers leave that to other code.
 */
#include "shell/startfenster.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

namespace quivel::shell {

QString VersionText() {
  return QStringLiteral("Quivel 4  -  Rel. 5.5");
}

QImage StartBild(int width, int height) {
  // RGB888 has no alpha channel, so the translucent white of the waves is blended into the sky as
  // it is drawn.
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A sky of blue bands behind a card.
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(40, 90, 170));
  sky.setColorAt(1, QColor(150, 190, 235));
  p.fillRect(image.rect(), sky);
  // Radio waves from an antenna mast in the lower left.
  const QPointF mast(width * 0.16, height * 0.78);
  p.setPen(QPen(QColor(30, 30, 40), 3));
  p.drawLine(mast, QPointF(mast.x(), height * 0.28));
  p.drawLine(QPointF(mast.x() - 18, height * 0.36), QPointF(mast.x() + 18, height * 0.36));
  p.drawLine(QPointF(mast.x() - 12, height * 0.46), QPointF(mast.x() + 12, height * 0.46));
  p.setPen(QPen(QColor(255, 255, 255, 170), 2));
  for (int r = 1; r <= 4; ++r) {
    const double radius = 18.0 * r;
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so each arc spans -40 to
    // +40 degrees and opens to the right. The centre is the mast's tip; the radii of 18 to 72
    // pixels do not scale with the picture.
    p.drawArc(QRectF(mast.x() - radius, height * 0.28 - radius, 2 * radius, 2 * radius), -40 * 16,
              80 * 16);
  }
  // The card, slightly turned, with a label stuck on it.
  p.save();
  // With the origin at the card's centre the rotation tilts the card in place; the card's
  // rectangle is therefore laid out around (0, 0).
  p.translate(width * 0.62, height * 0.52);
  p.rotate(-6);
  const QRectF card(-width * 0.28, -height * 0.3, width * 0.56, height * 0.6);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(255, 252, 240));
  p.drawRoundedRect(card, 6, 6);
  const QRectF label(card.left() + card.width() * 0.1, card.top() + card.height() * 0.52,
                     card.width() * 0.8, card.height() * 0.36);
  p.setBrush(QColor(255, 223, 170));
  p.drawRoundedRect(label, 4, 4);
  p.setPen(QColor(160, 30, 30));
  QFont big(QStringLiteral("Liberation Sans"));
  // Font sizes follow the card: a picture 240 high has a card of 144 and so letters of 31 pixels.
  big.setPixelSize(static_cast<int>(card.height() * 0.22));
  big.setBold(true);
  p.setFont(big);
  p.drawText(QRectF(card.left(), card.top(), card.width(), card.height() * 0.5), Qt::AlignCenter,
             QStringLiteral("QSL"));
  p.setPen(QColor(40, 40, 40));
  QFont small(QStringLiteral("Liberation Mono"));
  small.setPixelSize(static_cast<int>(label.height() * 0.22));
  p.setFont(small);
  p.drawText(label.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("To Radio  Date  UTC  MHz\nDL0QSL  01.05.  1230  14.2"));
  // Drops the shift and the tilt, so that the title is placed in picture coordinates again and
  // stands upright.
  p.restore();
  // The program's name.
  p.setPen(Qt::white);
  QFont title(QStringLiteral("Liberation Sans"));
  title.setPixelSize(height / 7);
  title.setBold(true);
  p.setFont(title);
  p.drawText(QRectF(width * 0.04, height * 0.03, width * 0.6, height * 0.2),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quivel"));
  return image;
}

TStartFensterqv4::TStartFensterqv4(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("StartFensterqv4"));
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setColor(platform::clWhite);
  setClientSize(420, 330);

  Image1 = new platform::TImage(this);
  Image1->setPicture(StartBild(420, 240));
  Image1->move(0, 0);

  lVersion = new platform::TLabel(this);
  lVersion->setAutoSize(false);
  lVersion->setGeometry(0, 240, 420, 22);
  lVersion->setAlignment(Qt::AlignCenter);
  lVersion->setFontColor(platform::clWhite);
  lVersion->setAttribute(Qt::WA_StyledBackground, true);
  lVersion->setStyleSheet(QStringLiteral("background-color: rgb(200, 30, 30);"));

  Zeile1 = new platform::TLabel(this);
  Zeile1->setAutoSize(false);
  Zeile1->setGeometry(12, 272, 396, 18);
  Zeile2 = new platform::TLabel(this);
  Zeile2->setAutoSize(false);
  Zeile2->setGeometry(12, 292, 396, 18);

  progress = new QProgressBar(this);
  progress->setRange(0, 100);
  progress->setGeometry(12, 312, 396, 12);
  // An explicit hide() keeps the bar hidden even when the window is shown; it needs its own
  // show().
  progress->hide();

  FormCreate();

  // Without a primary screen the window keeps its default position. The available area leaves out
  // task bars and docks.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TStartFensterqv4::FormCreate() {
  lVersion->setCaption(VersionText());
  Zeile1->setCaption(QString());
  Zeile2->setCaption(QString());
}

} // namespace quivel::shell
