#pragma once

// Reads printed PDF files back as pictures, so print output is checked by its pixels.

#include <QImage>
#include <QString>

namespace quivel::test {

// The number of pages of a PDF file; -1 when it cannot be read.
int pdfPageCount(const QString &path);

// One page (0-based) rendered at the given resolution on white; a null picture when the file
// or the page cannot be read.
QImage renderPdfPage(const QString &path, int page, int dpi);

// The text of one page (0-based) as the PDF reader extracts it; empty when it cannot be read.
QString pdfPageText(const QString &path, int page);

// The text of every page without white space, every character as printed (also those beyond
// Latin-1, such as š Ž „ ”): the reader breaks printed words into pieces, so a check compares
// the characters alone.
QString pdfTextWithoutSpace(const QString &path);

} // namespace quivel::test
