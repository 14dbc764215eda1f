#include "shapes/element.h"

namespace quivel::shapes {

bool TQxElement::WriteRecord(ShapeWriter &w) {
  const int32_t start = w.Pos;
  const bool skippedBefore = w.Skipped;
  w.Skipped = false;
  WriteFields(w);
  if (w.Skipped && !w.CountOnly) {
    // A half element would make every later record unreadable: take it back.
    w.Pos = start;
    return false;
  }
  w.Skipped = skippedBefore;
  return true;
}

TQxElement *AsElement(QObject *control) {
  return dynamic_cast<TQxElement *>(control);
}

} // namespace quivel::shapes
