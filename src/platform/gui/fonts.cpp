/*
 * Keeps a locked, process-wide table from handle numbers to font records, turns a record into a
 * QFont, and carries the state of TFont. A TFont either holds the record of a handle it was given
 * or builds one from its own fields. The setters for name, height, style and pitch leave the first
 * state and run changed(), which frees the font's own handle before it calls OnChange. Handle()
 * then registers a new one when it is next asked for.
 */
#include "platform/gui/fonts.h"

#include "platform/gui/qtext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>

#include <cmath>
#include <map>
#include <mutex>

namespace quivel::platform {

namespace {

// Font handles live on the GUI thread, but a mutex keeps the table sound if a measuring
// helper ever runs elsewhere.
struct HandleTable {
  std::mutex mutex;
  std::map<HFONT, LOGFONT> fonts;
  // Starts at 1 because 0 means no handle.
  HFONT next = 1;
};

HandleTable &handles() {
  static HandleTable table;
  return table;
}

// The ratio of cell height (ascent + descent) to em size of a face, measured once per face and
// style: a positive LOGFONT height is a cell height, Qt sizes fonts by their em.
double cellToEmRatio(const QFont &probe) {
  static QHash<QString, double> cache;
  const QString key = probe.family() + QLatin1Char('/') + QString::number(probe.weight()) +
                      (probe.italic() ? QStringLiteral("i") : QString());
  auto it = cache.constFind(key);
  if (it != cache.constEnd())
    return *it;
  QFont big = probe;
  // A large size keeps rounding out of the ratio, which is then used for every size of the face.
  big.setPixelSize(1000);
  QFontMetricsF metrics(big);
  double ratio = (metrics.ascent() + metrics.descent()) / 1000.0;
  // Written as a negation so that a NaN also falls back to 1.0.
  if (!(ratio > 0.1 && ratio < 10.0))
    ratio = 1.0;
  cache.insert(key, ratio);
  return ratio;
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT &font) {
  HandleTable &table = handles();
  std::lock_guard lock(table.mutex);
  const HFONT handle = table.next++;
  table.fonts.emplace(handle, font);
  return handle;
}

bool DeleteObject(HFONT handle) {
  HandleTable &table = handles();
  std::lock_guard lock(table.mutex);
  return table.fonts.erase(handle) > 0;
}

bool GetObject(HFONT handle, LOGFONT &out) {
  HandleTable &table = handles();
  std::lock_guard lock(table.mutex);
  auto it = table.fonts.find(handle);
  if (it == table.fonts.end())
    return false;
  out = it->second;
  return true;
}

int liveFontHandleCount() {
  HandleTable &table = handles();
  std::lock_guard lock(table.mutex);
  return static_cast<int>(table.fonts.size());
}

// Compares trimmed names without regard to case. The default TFont name, MS Sans Serif, is among
// the mapped ones.
QString substituteFace(const QString &face) {
  const QString name = face.trimmed();
  if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Serif");
  if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  return name;
}

QFont qFontFromLogFont(const LOGFONT &font, const QPaintDevice *) {
  QFont result(substituteFace(toQString(font.lfFaceName.substr(0, 31))));
  const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp(font.lfWeight, 100, 900);
  result.setWeight(static_cast<QFont::Weight>(weight));
  result.setItalic(font.lfItalic != 0);
  result.setUnderline(font.lfUnderline != 0);
  result.setStrikeOut(font.lfStrikeOut != 0);
  // The low two bits hold the pitch; the rest of the byte is masked off.
  if ((font.lfPitchAndFamily & 3) == FIXED_PITCH)
    result.setFixedPitch(true);
  // Screen text is drawn the way the printer draws it: hard pixels, no kerning, and outlines
  // that do not snap to the grid, so widths come out the same on every machine.
  result.setStyleStrategy(QFont::NoAntialias);
  result.setKerning(false);
  result.setHintingPreference(QFont::PreferNoHinting);
  // Needs the family, weight and italic set above, since cellToEmRatio() measures with them.
  // Height -11 gives 11 pixels; height 16 with a ratio of 1.15 gives 13.9, so 14; height 0 gives
  // 12.
  int em;
  if (font.lfHeight < 0)
    em = -font.lfHeight;
  else if (font.lfHeight > 0)
    em = static_cast<int>(std::lround(font.lfHeight / cellToEmRatio(result)));
  else
    em = 12;
  result.setPixelSize(std::max(1, em));
  return result;
}

// ---- TFont -----------------------------------------------------------------------------

TFont::TFont(const TFont &other) {
  Assign(other);
  OnChange = nullptr;
}

// The target keeps its own OnChange, and Assign() calls it.
TFont &TFont::operator=(const TFont &other) {
  Assign(other);
  return *this;
}

TFont::~TFont() {
  releaseOwnHandle();
}

void TFont::Assign(const TFont &other) {
  if (this == &other)
    return;
  // The own handle is not copied from the other font: each font deletes its own, so a shared one
  // would be freed twice.
  releaseOwnHandle();
  name_ = other.name_;
  height_ = other.height_;
  pixelsPerInch_ = other.pixelsPerInch_;
  style_ = other.style_;
  pitch_ = other.pitch_;
  color_ = other.color_;
  logFont_ = other.logFont_;
  // Must be copied before changed() runs, which clears the record and the given handle when this
  // is false.
  takenOver_ = other.takenOver_;
  givenHandle_ = other.givenHandle_;
  changed();
}

void TFont::setName(const QString &name) {
  // Ends the hold on a given handle, so changed() wipes its record: the escapement returns to 0
  // and the weight to plain normal or bold.
  takenOver_ = false;
  name_ = name;
  changed();
}

void TFont::setHeight(int height) {
  takenOver_ = false;
  height_ = height;
  changed();
}

// The sign is turned because an em height is negative: -11 at 96 dpi is 8.25, so 8 points.
int TFont::Size() const {
  return static_cast<int>(std::lround(-height_ * 72.0 / pixelsPerInch_));
}

void TFont::setSize(int points) {
  // 8 points at 96 dpi are 10.67 pixels, stored as height -11.
  setHeight(-static_cast<int>(std::lround(points * pixelsPerInch_ / 72.0)));
}

void TFont::setStyle(TFontStyles style) {
  takenOver_ = false;
  style_ = style;
  changed();
}

void TFont::setPitch(TFontPitch pitch) {
  takenOver_ = false;
  pitch_ = pitch;
  changed();
}

void TFont::setColor(TColor color) {
  // The colour is not part of a font handle: a taken-over handle stays.
  color_ = color;
  if (OnChange)
    OnChange();
}

HFONT TFont::Handle() const {
  // The given handle may have been deleted by its owner. In that case an own handle is made from
  // the kept record, so the font looks the same.
  if (takenOver_ && givenHandle_ != 0) {
    LOGFONT probe;
    if (GetObject(givenHandle_, probe))
      return givenHandle_;
  }
  if (ownHandle_ == 0)
    ownHandle_ = CreateFontIndirect(logFont());
  return ownHandle_;
}

void TFont::setHandle(HFONT handle) {
  LOGFONT font;
  if (!GetObject(handle, font))
    return;
  // The record is copied out before this, because the handle passed in may be the font's own and
  // is deleted here.
  releaseOwnHandle();
  logFont_ = font;
  takenOver_ = true;
  givenHandle_ = handle;
  name_ = toQString(font.lfFaceName);
  height_ = font.lfHeight;
  // Weights from 600 up count as bold here, but the exact weight stays in logFont_ while the
  // handle is held.
  style_ = static_cast<TFontStyles>(
      (font.lfWeight >= 600 ? fsBold : 0) | (font.lfItalic ? fsItalic : 0) |
      (font.lfUnderline ? fsUnderline : 0) | (font.lfStrikeOut ? fsStrikeOut : 0));
  const int pitch = font.lfPitchAndFamily & 3;
  pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  if (OnChange)
    OnChange();
}

LOGFONT TFont::logFont() const {
  if (takenOver_)
    return logFont_;
  LOGFONT font;
  font.lfHeight = height_;
  font.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (style_ & fsItalic) ? 1 : 0;
  font.lfUnderline = (style_ & fsUnderline) ? 1 : 0;
  font.lfStrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = pitch_ == fpFixed      ? FIXED_PITCH
                          : pitch_ == fpVariable ? VARIABLE_PITCH
                                                 : DEFAULT_PITCH;
  font.lfFaceName = fromQString(name_);
  return font;
}

// Callers set takenOver_ first, as it decides whether the record survives. A number read earlier
// from the font's own handle is dead afterwards.
void TFont::changed() {
  releaseOwnHandle();
  if (!takenOver_) {
    logFont_ = LOGFONT();
    givenHandle_ = 0;
  }
  if (OnChange)
    OnChange();
}

void TFont::releaseOwnHandle() const {
  if (ownHandle_ != 0) {
    DeleteObject(ownHandle_);
    ownHandle_ = 0;
  }
}

} // namespace quivel::platform
