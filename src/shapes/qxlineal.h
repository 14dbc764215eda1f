#pragma once

// TQxLineal, a ruler beside the editing sheet (the editor's LinealOben and LinealLinks): a
// millimetre scale from the label outline's corner that follows the sheet's zoom, and a red
// marker at the mouse position while the outline's Fadenkreuz is on. A ruler is vertical
// when its Align is alLeft, horizontal otherwise.

#include "platform/gui/fonts.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/vclwidgets.h"

#include <QPointer>

namespace quivel::shapes {

class TQxBlatt;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TQxLineal : public platform::TPanel {
  Q_OBJECT
public:
  explicit TQxLineal(QWidget *parent = nullptr);

  TAlign Align = alTop;
  // The zoom the scale was last computed for, the step in mm and its length in pixels.
  double LetzterZoom = 0;
  double SchrittX = 0, SchrittY = 0;
  double SchrittPixelX = 0, SchrittPixelY = 0;
  QPointer<TQxBlatt> Blatt;
  // The numbers' font; the editor gives the vertical ruler one turned by 90 degrees.
  platform::TFont Font;

  bool Vertikal() const { return Align == alLeft; }
  // The marker to sheet pixel x (horizontal ruler) or y (vertical ruler); made on first use.
  void ShowMarker(int x, int y);
  platform::TShape *Marker() const { return marker_; }

  // The smallest power of ten in mm, from 0.01 mm on, whose length at the dpi and zoom is at
  // least 3 pixels. A dpi of 0 stands for the screen's.
  static double SchrittSuche(int32_t dpi, double zoom);
  // The text of the number of a numbered tick.
  static std::string Beschriftung(double mm);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void paintSkala(platform::TCanvas &canvas);

  QPointer<platform::TShape> marker_;
};

} // namespace quivel::shapes
