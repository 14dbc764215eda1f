#pragma once

// The picture loader of the picture element: one routine that reads a picture file into a
// TGraphic, either a bitmap (JPEG through libjpeg; BMP, ICO, PNG, GIF and the other raster
// formats through QImageReader) or a metafile (EMF through libemf2svg, WMF through libwmf, both
// drawn through Qt SVG as vectors).
//
// Picture file names come from stored labels and are not trusted: only regular files are
// opened (never a FIFO or a device, never blocking), files are read whole into memory first,
// decoding is capped at MaxPicturePixels (header sizes checked before any pixel is decoded),
// and a decoder error never ends the process: it gives an empty graphic and the reason.

#include "platform/optionalhook.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class QPainter;
class QSvgRenderer;

namespace quivel::platform {

// The largest picture decoded: 64 megapixels.
inline constexpr int64_t MaxPicturePixels = int64_t{64} * 1000 * 1000;
// The largest picture file read.
inline constexpr int64_t MaxPictureFileBytes = int64_t{256} * 1024 * 1024;

// A loaded picture: a bitmap, a metafile, or nothing.
class TGraphic {
public:
  TGraphic() = default;
  explicit TGraphic(QImage bitmap);

  bool Empty() const;
  bool IsMetafile() const { return renderer_ != nullptr; }
  // Pixels of a bitmap; a metafile's size at the screen's 96 dpi.
  QSize Size() const;
  // A metafile's size in 0.01 mm (its frame); an empty size for bitmaps.
  QSize MetafileSize01mm() const { return size01mm_; }
  // The bitmap (a null image for metafiles and empty graphics).
  const QImage &Bitmap() const { return bitmap_; }

  // Draws the graphic stretched into the rectangle: a bitmap without smoothing, a metafile
  // as vectors.
  void Draw(QPainter &painter, const QRectF &target) const;
  // A 24-bit copy of the graphic's size (a metafile rendered on white); null when empty.
  QImage ToBitmap24() const;

  // A metafile from SVG data (what the EMF and WMF converters produce).
  static TGraphic FromSvg(const QByteArray &svg, QSize size01mm);

private:
  QImage bitmap_;
  std::shared_ptr<QSvgRenderer> renderer_;
  QSize size01mm_;
};

// Loads a picture file. On failure the graphic is empty and *reason (when given) says why, in
// German for the message the caller shows.
TGraphic LoadPicture(const std::string &path, std::string *reason = nullptr);

// Decoders on bytes already read (tests feed damaged data through them).
TGraphic DecodePicture(const QByteArray &data, std::string *reason = nullptr);

// Writes the picture as a JPEG file of the quality (0..100) through libjpeg, with the same
// error manager as the decoder: a write error (a full disk) gives false and libjpeg's text in
// reason, never the end of the process.
bool WriteJpegFile(const QImage &image, const std::string &path, int quality, std::string &reason);

// The message of a picture that could not be loaded: shown through the hook, once per file
// until ResetPictureMessages (the print run calls it when it starts, so a page full of labels
// with one broken picture says so once).
struct PictureHooks {
  // Shows the text; empty: a message box runs through execModal.
  OptionalHook<void(const std::string &text)> message;
  void reset();
};
PictureHooks &pictureHooks();
// "Bilddatei <file> kann nicht geladen werden: <reason>", once per file.
void ReportPictureError(const std::string &path, const std::string &reason);
void ResetPictureMessages();

} // namespace quivel::platform
