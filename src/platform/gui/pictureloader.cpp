/*
 * Turns picture files into TGraphic values, which hold either a bitmap or an SVG renderer with a
 * size in 0.01 mm. LoadPicture reads the file's bytes and passes them to DecodePicture, which
 * picks the decoder by the leading bytes and not by the file's extension. JPEG goes through
 * libjpeg, EMF and WMF are converted to SVG, and the remaining formats are left to Qt. Decoders
 * report failure as an empty result with a German reason text, which ReportPictureError can show
 * once per path. Pictures decoded last are kept in a small cache shared by the whole process.
 */
#include "platform/gui/pictureloader.h"

#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QSvgRenderer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

// libjpeg's header needs stdio first; it is C.
#include <jpeglib.h>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <emf2svg.h>
}

namespace quivel::platform {

namespace {

// Little-endian reads from a byte array, 0 outside it.
uint32_t le32(const QByteArray &d, qsizetype at) {
  // A header field past the end reads as 0, so the signature checks below need no length check of
  // their own.
  if (at < 0 || at + 4 > d.size())
    return 0;
  uint32_t v = 0;
  // memcpy, because the offset need not be aligned for a 32-bit read.
  std::memcpy(&v, d.constData() + at, 4);
  return v;
}
int32_t les32(const QByteArray &d, qsizetype at) {
  // Frame coordinates can be negative: the bits FFFFFFFF mean -1.
  return static_cast<int32_t>(le32(d, at));
}
uint16_t le16(const QByteArray &d, qsizetype at) {
  if (at < 0 || at + 2 > d.size())
    return 0;
  uint16_t v = 0;
  std::memcpy(&v, d.constData() + at, 2);
  return v;
}

// Each side is bounded before the two are multiplied. Empty and negative sizes count as too large
// as well, so a caller that wants another message for them must test them first.
bool tooLarge(int64_t w, int64_t h) {
  return w <= 0 || h <= 0 || w > MaxPicturePixels || h > MaxPicturePixels ||
         w * h > MaxPicturePixels;
}

// ---- JPEG -------------------------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: libjpeg knows only this part, and jpegErrorExit casts its address
  // back to the whole struct.
  jpeg_error_mgr mgr;
  // Has to be filled by setjmp before the first libjpeg call that can fail.
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// libjpeg ends the process in its default error exit; ours jumps back to the decoder.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
  auto *err = reinterpret_cast<JpegError *>(info->err);
  (*info->err->format_message)(info, err->text);
  // libjpeg does not expect its error exit to return. The 1 makes setjmp return non-zero, which
  // leads into the coder's cleanup branch.
  std::longjmp(err->jump, 1);
}
// Drops warnings and trace output; data that gives rise to warnings alone is still decoded.
void jpegSilent(j_common_ptr, int) {}

// The error manager of a coder: failures jump back to the coder's setjmp with the text.
jpeg_error_mgr *jpegFehlerManager(JpegError &err) {
  // Fills in every default handler, so our own have to be set after it.
  jpeg_error_mgr *mgr = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegSilent;
  // An empty text marks that no message was formatted; jpegFehlerText then gives its general one.
  err.text[0] = 0;
  return mgr;
}

std::string jpegFehlerText(const JpegError &err) {
  return err.text[0] != 0 ? err.text : "JPEG-Fehler";
}

// Decodes into the caller's image; false with the decoder's text in reason. Nothing with a
// destructor lives in the frame that longjmp leaves, except what was made before setjmp.
bool decodeJpeg(const QByteArray &data, QImage &out, std::string &reason) {
  jpeg_decompress_struct info;
  JpegError err;
  // If the create call fails early, the cleanup branch destroys this struct; zeroed, it shows that
  // there is nothing to free yet.
  std::memset(&info, 0, sizeof info);
  info.err = jpegFehlerManager(err);
  // Returns 0 when set up and 1 after a failure in a later libjpeg call. The image may be half
  // filled by then, so it is emptied.
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&info);
    out = QImage();
    reason = jpegFehlerText(err);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  // The header is enough to know the size, so an oversized picture is refused before memory is
  // taken for its pixels.
  if (tooLarge(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    reason = "Bild zu groß";
    return false;
  }
  // Must lie between reading the header, which sets a default, and the start. Grey and YCbCr
  // pictures then also arrive as three bytes per pixel, as the RGB888 image below needs.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    reason = "JPEG-Farbraum nicht unterstützt";
    return false;
  }
  out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
               QImage::Format_RGB888);
  if (out.isNull()) {
    jpeg_destroy_decompress(&info);
    reason = "zu wenig Speicher";
    return false;
  }
  // jpeg_read_scanlines moves output_scanline on. Each row is addressed through scanLine because
  // QImage pads rows to 4 bytes: 5 pixels take 15 bytes but 16 in memory.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

} // namespace

bool WriteJpegFile(const QImage &image, const std::string &path, int quality, std::string &reason) {
  // Converted before setjmp, so that a jump back does not skip its destructor, and before the file
  // is opened, so that a null image leaves an existing file as it was.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) {
    reason = "kein Bild";
    return false;
  }
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  jpeg_compress_struct info;
  JpegError err;
  std::memset(&info, 0, sizeof info);
  info.err = jpegFehlerManager(err);
  // Set after the file was opened, so the branch can close it along with the encoder.
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::fclose(file);
    reason = jpegFehlerText(err);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = JDIMENSION(rgb.width());
  info.image_height = JDIMENSION(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, which is therefore set before, and they include a
  // quality, so the caller's quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, but the encoder just reads the row; constScanLine avoids a
    // deep copy of shared pixels.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The last bytes may reach the disk only here, so a full disk can show as late as the close.
  if (std::fclose(file) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// ---- Metafiles --------------------------------------------------------------------------------

// The EMF header: record type 1, the signature " EMF" at byte 40, the frame in 0.01 mm at 24.
bool isEmf(const QByteArray &d) {
  // 0x464D4520 is " EMF" read as a little-endian number: the bytes 20 45 4D 46.
  return le32(d, 0) == 1 && le32(d, 40) == 0x464D4520;
}

// A placeable WMF starts with its key; a plain one with type 1 or 2 and a 9-word header.
bool isPlaceableWmf(const QByteArray &d) {
  return le32(d, 0) == 0x9AC6CDD7;
}
bool isWmf(const QByteArray &d) {
  if (isPlaceableWmf(d))
    return true;
  const uint16_t type = le16(d, 0);
  return (type == 1 || type == 2) && le16(d, 2) == 9;
}

// Takes the size from the header's frame and the drawing from the converted SVG. An empty result
// comes with a reason.
TGraphic decodeEmf(const QByteArray &data, std::string &reason) {
  // 88 bytes is the basic EMF header, which covers the fields read below.
  if (data.size() < 88) {
    reason = "EMF-Datei beschädigt";
    return {};
  }
  // Widened before subtracting, since right minus left of two 32-bit values can overflow 32 bits.
  // A frame 2540 wide is one inch and gives 96 pixels.
  const int64_t w01 = int64_t{les32(data, 32)} - les32(data, 24);
  const int64_t h01 = int64_t{les32(data, 36)} - les32(data, 28);
  // The frame at 96 dpi decides the size of every bitmap made from it.
  if (w01 <= 0 || h01 <= 0 || w01 > 100000000 || h01 > 100000000 ||
      tooLarge(w01 * 96 / 2540 + 1, h01 * 96 / 2540 + 1)) {
    reason = w01 <= 0 || h01 <= 0 ? "EMF-Rahmen leer" : "Bild zu groß";
    return {};
  }
  QByteArray copy = data; // the converter takes a mutable buffer
  generatorOptions options{};
  char ns[] = "";
  options.nameSpace = ns;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  options.imgWidth = static_cast<double>(w01) * 96 / 2540;
  options.imgHeight = static_cast<double>(h01) * 96 / 2540;
  char *svg = nullptr;
  size_t svgLength = 0;
  const int ok = emf2svg(copy.data(), static_cast<size_t>(copy.size()), &svg, &svgLength, &options);
  QByteArray svgData;
  if (svg != nullptr) {
    // The converter's buffer is from malloc: it is copied and freed here even when the conversion
    // reported failure.
    svgData = QByteArray(svg, static_cast<qsizetype>(svgLength));
    std::free(svg);
  }
  if (ok == 0 || svgData.isEmpty()) {
    reason = "EMF-Datei beschädigt";
    return {};
  }
  // The casts fit, as both sides were limited to 100000000 above.
  TGraphic g = TGraphic::FromSvg(svgData, QSize(static_cast<int>(w01), static_cast<int>(h01)));
  if (g.Empty())
    reason = "EMF-Datei beschädigt";
  return g;
}

// Plays the metafile into libwmf's SVG device. The size in 0.01 mm comes from the placeable header
// or, without one, from what libwmf measures.
TGraphic decodeWmf(const QByteArray &data, std::string &reason) {
  // The size: a placeable header gives its box in units per inch; otherwise libwmf's scan.
  int64_t w01 = 0, h01 = 0;
  if (isPlaceableWmf(data)) {
    const int16_t l = static_cast<int16_t>(le16(data, 6)), t = static_cast<int16_t>(le16(data, 8));
    const int16_t r = static_cast<int16_t>(le16(data, 10)),
                  b = static_cast<int16_t>(le16(data, 12));
    const uint16_t inch = le16(data, 14);
    // Checked because the size is divided by it below.
    if (inch == 0) {
      reason = "WMF-Datei beschädigt";
      return {};
    }
    // abs, because the corners may be stored in either order. A box 1440 wide at 1440 units per
    // inch gives 2540, later 72 points and 96 pixels.
    w01 = std::abs(int64_t{r} - l) * 2540 / inch;
    h01 = std::abs(int64_t{b} - t) * 2540 / inch;
  }

  // libwmf measures text with the standard PostScript faces; the metric-compatible Liberation
  // faces stand in for them (without any face it refuses to start).
  static char fontDir[] = "/usr/share/fonts/truetype/liberation2";
  static char *fontDirs[] = {fontDir, nullptr};
  static char names[][32] = {
      "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
      "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
      "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique"};
  static char files[][40] = {"LiberationSerif-Regular.ttf", "LiberationSerif-Italic.ttf",
                             "LiberationSerif-Bold.ttf",    "LiberationSerif-BoldItalic.ttf",
                             "LiberationSans-Regular.ttf",  "LiberationSans-Italic.ttf",
                             "LiberationSans-Bold.ttf",     "LiberationSans-BoldItalic.ttf",
                             "LiberationMono-Regular.ttf",  "LiberationMono-Italic.ttf",
                             "LiberationMono-Bold.ttf",     "LiberationMono-BoldItalic.ttf"};
  // Twelve faces and one entry left zero, which ends the list for libwmf.
  static wmfMapping psMap[13] = {};
  for (int i = 0; i < 12; ++i)
    psMap[i] = wmfMapping{names[i], files[i], FT_ENCODING_NONE};

  wmfAPI *api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  options.fontdirs = fontDirs;
  options.font.ps = psMap;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                              WMF_OPT_NO_DEBUG | WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    // The api object can exist even though its creation reported an error.
    if (api != nullptr)
      wmf_api_destroy(api);
    reason = "WMF-Leser nicht verfügbar";
    return {};
  }
  QByteArray copy = data;
  QByteArray svgData;
  wmfD_Rect bbox{};
  bool ok = wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()),
                         static_cast<long>(copy.size())) == wmf_E_None &&
            wmf_scan(api, 0, &bbox) == wmf_E_None;
  unsigned int dw = 0, dh = 0;
  if (ok && w01 > 0 && h01 > 0) {
    // A placeable file shows its whole box (in points), not only what it draws.
    bbox.TL.x = 0;
    bbox.TL.y = 0;
    bbox.BR.x = static_cast<float>(w01 * 72.0 / 2540);
    bbox.BR.y = static_cast<float>(h01 * 72.0 / 2540);
    dw = static_cast<unsigned int>(std::min<int64_t>(w01 * 96 / 2540, UINT32_MAX));
    dh = static_cast<unsigned int>(std::min<int64_t>(h01 * 96 / 2540, UINT32_MAX));
  } else if (ok) {
    // Without a placeable header libwmf gives the size in pixels at 96 dpi, which is turned back
    // into 0.01 mm: 96 pixels give 2540.
    ok = wmf_display_size(api, &dw, &dh, 96, 96) == wmf_E_None;
    w01 = int64_t{dw} * 2540 / 96;
    h01 = int64_t{dh} * 2540 / 96;
  }
  // The added 1 lets a box narrower than one pixel pass, where dw is 0; TGraphic::Size later
  // counts it as 1.
  if (ok && tooLarge(int64_t{dw} + 1, int64_t{dh} + 1)) {
    ok = false;
    reason = "Bild zu groß";
  }
  if (ok) {
    wmf_svg_t *dev = WMF_SVG_GetData(api);
    // The device writes its SVG into this stream, so it must be set before wmf_play.
    dev->out = wmf_stream_create(api, nullptr);
    dev->Description = nullptr;
    dev->bbox = bbox;
    dev->width = dw;
    dev->height = dh;
    ok = dev->out != nullptr && wmf_play(api, 0, &bbox) == wmf_E_None;
    char *buf = nullptr;
    unsigned long len = 0;
    // Closing the stream yields its buffer, so this is done after a failed play too; the buffer
    // belongs to the api's memory and is freed through it before the api goes.
    if (dev->out != nullptr)
      wmf_stream_destroy(api, dev->out, &buf, &len);
    if (buf != nullptr) {
      svgData = QByteArray(buf, static_cast<qsizetype>(len));
      wmf_free(api, buf);
    }
  }
  wmf_mem_close(api);
  wmf_api_destroy(api);
  if (!ok || svgData.isEmpty() || w01 <= 0 || h01 <= 0) {
    // Keeps the more exact reason set above, such as the one for an oversized picture.
    if (reason.empty())
      reason = "WMF-Datei beschädigt";
    return {};
  }
  TGraphic g =
      TGraphic::FromSvg(svgData, QSize(static_cast<int>(std::min<int64_t>(w01, INT32_MAX)),
                                       static_cast<int>(std::min<int64_t>(h01, INT32_MAX))));
  if (g.Empty())
    reason = "WMF-Datei beschädigt";
  return g;
}

// ---- Raster formats through Qt ------------------------------------------------------------------

TGraphic decodeRaster(const QByteArray &data, std::string &reason) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Qt's own cap in MB of decoded pixels, in case a header lies about its size.
  reader.setAllocationLimit(static_cast<int>(MaxPicturePixels * 4 / (1024 * 1024)));
  // Read from the header before decoding. Some formats do not tell their size there; for them the
  // check after decoding decides.
  const QSize size = reader.size();
  if (size.isValid() && tooLarge(size.width(), size.height())) {
    reason = "Bild zu groß";
    return {};
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    reason = reader.errorString().toStdString();
    if (reason.empty())
      reason = "unbekanntes Bildformat";
    return {};
  }
  if (tooLarge(image.width(), image.height())) {
    reason = "Bild zu groß";
    return {};
  }
  return TGraphic(image);
}

// Reads a regular file whole; never opens a FIFO, socket or device (O_NONBLOCK keeps the open
// itself from waiting for a writer).
bool readRegularFile(const std::string &path, QByteArray &out, std::string &reason) {
  std::string local = path;
  // Stored paths may use Windows separators.
  std::replace(local.begin(), local.end(), '\\', '/');
  const QByteArray name = QFile::encodeName(platform::toQString(local));
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = "Datei kann nicht geöffnet werden";
    return false;
  }
  struct stat st {};
  // Asks the open descriptor and not the path, so the file that was checked is the one that is
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "keine gewöhnliche Datei";
    return false;
  }
  if (st.st_size > MaxPictureFileBytes) {
    ::close(fd);
    reason = "Datei zu groß";
    return false;
  }
  out.resize(static_cast<qsizetype>(st.st_size));
  qsizetype got = 0;
  // A read may return less than asked for, so it goes on until the size is reached; EINTR just
  // repeats it. If the file has shrunk meanwhile, the resize below cuts the buffer to what came.
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(out.size() - got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    got += n;
  }
  ::close(fd);
  out.resize(got);
  return true;
}

std::set<std::string> &reportedFiles() {
  static std::set<std::string> files;
  return files;
}

} // namespace

// ---- TGraphic -----------------------------------------------------------------------------------

TGraphic::TGraphic(QImage bitmap) : bitmap_(std::move(bitmap)) {}

bool TGraphic::Empty() const {
  return bitmap_.isNull() && renderer_ == nullptr;
}

QSize TGraphic::Size() const {
  // The size comes from the metafile's own frame, not from the SVG: 2540 gives 96 pixels, and 10
  // gives 0, raised to 1 so that a bitmap can be made from it.
  if (renderer_ != nullptr)
    return QSize(std::max(1, static_cast<int>(int64_t{size01mm_.width()} * 96 / 2540)),
                 std::max(1, static_cast<int>(int64_t{size01mm_.height()} * 96 / 2540)));
  return bitmap_.size();
}

// A metafile is rendered afresh at the target's size; a bitmap is scaled without smoothing. save
// and restore keep that setting from staying on the caller's painter.
void TGraphic::Draw(QPainter &painter, const QRectF &target) const {
  if (renderer_ != nullptr) {
    renderer_->render(&painter, target);
  } else if (!bitmap_.isNull()) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, bitmap_);
    painter.restore();
  }
}

QImage TGraphic::ToBitmap24() const {
  if (Empty())
    return {};
  if (renderer_ == nullptr)
    return bitmap_.convertToFormat(QImage::Format_RGB888);
  const QSize s = Size();
  QImage out(s, QImage::Format_RGB888);
  if (out.isNull())
    return {};
  // A new QImage holds undefined pixels, and RGB888 has no alpha, so the places the metafile
  // leaves open need a colour first.
  out.fill(Qt::white);
  QPainter p(&out);
  Draw(p, QRectF(0, 0, s.width(), s.height()));
  return out;
}

// Copies of the result share one renderer. SVG data that Qt cannot read gives an empty graphic,
// for which the callers set the reason.
TGraphic TGraphic::FromSvg(const QByteArray &svg, QSize size01mm) {
  auto renderer = std::make_shared<QSvgRenderer>(svg);
  TGraphic g;
  if (!renderer->isValid())
    return g;
  g.renderer_ = std::move(renderer);
  g.size01mm_ = size01mm;
  return g;
}

// ---- Loading ------------------------------------------------------------------------------------

TGraphic DecodePicture(const QByteArray &data, std::string *reason) {
  // Qt's reader comes last as the catch-all. Data that begins like a JPEG or metafile but fails in
  // its decoder is not tried again with Qt.
  std::string why;
  TGraphic g;
  if (data.isEmpty()) {
    why = "Datei ist leer";
  } else if (data.size() >= 2 && static_cast<uint8_t>(data[0]) == 0xFF &&
             static_cast<uint8_t>(data[1]) == 0xD8) {
    QImage image;
    if (decodeJpeg(data, image, why))
      g = TGraphic(std::move(image));
  } else if (isEmf(data)) {
    g = decodeEmf(data, why);
  } else if (isWmf(data)) {
    g = decodeWmf(data, why);
  } else {
    g = decodeRaster(data, why);
  }
  if (g.Empty() && why.empty())
    why = "unbekanntes Bildformat";
  if (reason != nullptr)
    *reason = g.Empty() ? why : std::string();
  return g;
}

// The file is read on every call, so a changed file is noticed; a cache hit saves the decoding
// alone. The path is not part of the comparison, so equal files under two names share one entry.
TGraphic LoadPicture(const std::string &path, std::string *reason) {
  QByteArray data;
  std::string why;
  if (!readRegularFile(path, data, why)) {
    if (reason != nullptr)
      *reason = why;
    return {};
  }
  // A print run loads the same picture file for every label. Decoding depends on nothing but
  // the file's bytes, so the pictures of the last few files read are kept with their bytes and
  // handed out again (sharing their pixels) while the bytes are the same.
  struct Decoded {
    QByteArray data;
    TGraphic graphic;
  };
  // Created once and not destroyed at exit, so its pictures do not outlive Qt's own cleanup just
  // to be freed after it.
  static std::deque<Decoded> &decoded = *new std::deque<Decoded>();
  for (const Decoded &d : decoded)
    if (d.data == data)
      return d.graphic;
  TGraphic graphic = DecodePicture(data, reason);
  // Failures are not kept and are decoded again next time. With eight entries the one added first
  // goes, even if it was used a moment ago.
  if (!graphic.Empty()) {
    if (decoded.size() >= 8)
      decoded.pop_front();
    decoded.push_back(Decoded{data, graphic});
  }
  return graphic;
}

// Assigning a fresh object puts every hook back to its default.
void PictureHooks::reset() {
  *this = PictureHooks{};
}

PictureHooks &pictureHooks() {
  static PictureHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("platform/gui", PictureHooks, pictureHooks, message);

void ReportPictureError(const std::string &path, const std::string &reason) {
  // insert tells whether the path is new. A second failure of the same path stays silent, even
  // with another reason, until ResetPictureMessages.
  if (!reportedFiles().insert(path).second)
    return;
  // The path is stored text (Windows-1252); the reasons are ours, written in UTF-8.
  const std::string text = "Bilddatei " + path + " kann nicht geladen werden: " +
                           platform::fromQString(QString::fromUtf8(reason));
  // An installed hook takes the place of the message box, so nothing waits for the user.
  if (pictureHooks().message) {
    pictureHooks().message(text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, QString(), platform::toQString(text), QMessageBox::Ok);
  execModal(box);
}

// Lets paths that were already reported be reported again.
void ResetPictureMessages() {
  reportedFiles().clear();
}

} // namespace quivel::platform
