#pragma once

// Services of higher folders that the label design calls. The output folder installs the print
// preview's, the shell the rest; tests install their own and call reset() between cases.
// Print offsets are in printoffset.h; the print conditions (logbook::CheckBedingungen) and
// the format files are called directly.

#include <Qt>

#include <functional>

class QObject;
class QWidget;

namespace quivel::shapes {

struct ShapesHooks {
  // The print preview's mouse-down handler (TDruckvorschau.LabelBlattMouseDown): every
  // element created on a label area gets it. Unset: presses on such elements do nothing.
  std::function<void(QWidget *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                     int y)>
      LabelBlattMouseDown;
  // Whether an owner is the print preview window (the label store asks it of a label area's
  // owner before it runs the print-time prompts). Unset: never.
  std::function<bool(const QObject *owner)> IstDruckVorschau;
  // Applies the links of a container's elements so that linked elements follow a moved one
  // (the label store's ApplyVerknuepfungen). Unset: nothing follows.
  std::function<void(QWidget *container)> ApplyVerknuepfungen;

  // Everything unset.
  void reset();
};

ShapesHooks &shapesHooks();

} // namespace quivel::shapes
