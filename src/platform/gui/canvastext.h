#pragma once

// Text drawn piece by piece: the text element and the placeholder place every character of a
// spaced line on its own, and setting the painter up once for the whole line keeps that from
// costing a painter state per character.

#include "platform/gui/canvas.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace quivel::platform {

// TextOut of each piece at its own point in the canvas's font and brush, as many calls of
// TextOut would draw them.
void TextOutEach(TCanvas &canvas, const std::vector<QPoint> &at,
                 const std::vector<QString> &pieces);

} // namespace quivel::platform
