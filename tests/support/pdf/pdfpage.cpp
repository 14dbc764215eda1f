/*
 * Each call opens the file anew in its own QPdfDocument and keeps nothing between calls, so a
 * rewritten file is read afresh.
 */
#include "support/pdf/pdfpage.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>

#include <cmath>

namespace quivel::test {

int pdfPageCount(const QString &path) {
  QPdfDocument document;
  if (document.load(path) != QPdfDocument::Error::None)
    return -1;
  return document.pageCount();
}

QImage renderPdfPage(const QString &path, int page, int dpi) {
  QPdfDocument document;
  // The load must come first, as the page count it is checked against comes from the loaded
  // document.
  if (document.load(path) != QPdfDocument::Error::None || page < 0 || page >= document.pageCount())
    return QImage();
  // Page sizes are in points (1/72 inch).
  const QSizeF points = document.pagePointSize(page);
  // Rounded, not cut off: 595 points at 150 dpi give 1239.58, so 1240 pixels.
  const QSize pixels(static_cast<int>(std::lround(points.width() * dpi / 72.0)),
                     static_cast<int>(std::lround(points.height() * dpi / 72.0)));
  const QImage rendered = document.render(page, pixels);
  // The opaque white ground shows through wherever the rendered page is transparent.
  QImage onWhite(pixels, QImage::Format_RGB32);
  onWhite.fill(Qt::white);
  QPainter painter(&onWhite);
  painter.drawImage(0, 0, rendered);
  painter.end();
  return onWhite;
}

QString pdfPageText(const QString &path, int page) {
  QPdfDocument document;
  if (document.load(path) != QPdfDocument::Error::None || page < 0 || page >= document.pageCount())
    return QString();
  return document.getAllText(page).text();
}

QString pdfTextWithoutSpace(const QString &path) {
  // The file is read once for all its pages.
  QPdfDocument document;
  QString out;
  // An unreadable file looks like one without text here; pdfPageCount tells them apart.
  if (document.load(path) != QPdfDocument::Error::None)
    return out;
  // Pages join without a mark, so a match may span a page break.
  for (int k = 0; k < document.pageCount(); ++k)
    for (QChar c : document.getAllText(k).text())
      if (!c.isSpace())
        out += c;
  return out;
}

} // namespace quivel::test
