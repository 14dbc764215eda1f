#pragma once

// The fill dialog of the mask editor ("Farbverlauf"): a plain fill colour or a colour
// gradient from a start to an end colour over a share of the width, with a live preview of
// the element. The property bar's fill-colour button sets it up and takes its result
// (FarbverlaufWaehlen).

#include "platform/gui/colors.h"
#include "platform/gui/vclwidgets.h"

#include <QPointer>

class QRadioButton;
class QSlider;

namespace quivel::controls {
class TqxBitBtn;
class TGetLabelPanel;
} // namespace quivel::controls

namespace quivel::platform {
class TSRGradient;
}

namespace quivel::shapes {
class TQxShape;
}

namespace quivel::editor {

class TEingabeFarbverlauf : public platform::Form {
  Q_OBJECT
public:
  explicit TEingabeFarbverlauf(QWidget *owner = nullptr);

  platform::TPanel *paneloben = nullptr;
  controls::TGetLabelPanel *panelobjekt = nullptr; // holds the preview element
  platform::TPanel *panelunten = nullptr;          // the controls and the buttons
  QRadioButton *rvollfarbe = nullptr;              // "Füllfarbe:" (preset)
  QRadioButton *rfarbverlauf = nullptr;            // "Farbverlauf"
  platform::TPanel *PanelFarbeVoll = nullptr;
  controls::TqxBitBtn *btnFarbeVoll = nullptr;
  platform::TPanel *PanelFarbe1 = nullptr;
  controls::TqxBitBtn *BtnFarbe1 = nullptr;
  platform::TPanel *PanelFarbe2 = nullptr;
  controls::TqxBitBtn *BtnFarbe2 = nullptr;
  QSlider *slider = nullptr; // 0 to 100, ticks every 10, preset 100
  platform::TPanel *panelgradient = nullptr;
  platform::TSRGradient *gradient = nullptr;
  controls::TqxBitBtn *BitBtnOK = nullptr, *BitBtnAbbruch = nullptr;
  controls::TqxBitBtn *btnOK = nullptr, *btnAbbrechen = nullptr;

  // The preview element: a copy of the edited element inside panelobjekt, owned by the
  // caller; none while no preview was given.
  QPointer<shapes::TQxShape> Vorschau;

  void FormCreate();
  // From btnFarbeVoll (vonBtnFarbe1 = false) or BtnFarbe1 (true).
  void btnFarbeVollClick(bool vonBtnFarbe1);
  void BtnFarbe2Click();
  void sliderChange();
  void rvollfarbeClick();
  // Sizes the dialog around the preview element: scaled down to at most 500 x 300 pixels,
  // framed by 10 pixels and centred. Nothing without a preview.
  void PlaceVorschau();

private:
  void repaintVorschau();
};

// Runs the dialog for an element as the property bar's fill-colour button does: a preview
// copy in panelobjekt, the controls from the element, and on OK the brush colour, end colour,
// extent and gradient flag taken back. True on OK.
bool FarbverlaufWaehlen(QWidget *owner, shapes::TQxShape &element);

} // namespace quivel::editor
