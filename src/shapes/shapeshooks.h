#pragma once

// Services of higher folders that the label design calls. The output folder installs the print
// preview's, the shell the rest; tests install their own and call reset() between cases.
// Print offsets are in printoffset.h; the print conditions (logbook::CheckBedingungen) and
// the format files are called directly.

#include "platform/gui/control.h"
#include "platform/optionalhook.h"
#include "shapes/konvert.h"

#include <functional>

class QObject;
class QWidget;

namespace quivel::platform {
class TCanvas;
}

namespace quivel::shapes {

struct ShapesHooks {
  // The print preview's mouse-down handler (TDruckvorschau.LabelBlattMouseDown): every
  // element created on a label area gets it.
  platform::TMouseEvent LabelBlattMouseDown;
  // Whether an owner is the print preview window (the label store asks it of a label area's
  // owner before it runs the print-time prompts).
  std::function<bool(const QObject *owner)> IstDruckVorschau;
  // The canvas of the printer's current page while a print run prints (the class library's
  // Printer.Canvas). Nil: elements printing to the printer draw nothing.
  std::function<platform::TCanvas *()> DruckerCanvas;
  // The current printer's device capabilities (the label area takes them at creation, the
  // sheet converts its test print with them). A test seam: tests fill it with a printer of their
  // own. Empty: the platform's current printer.
  platform::OptionalHook<DruckerMetrik()> DruckerMetrikHook;

  // Everything empty, as before the start-up installs it.
  void reset();
};

ShapesHooks &shapesHooks();

// The current printer's capabilities: the hook's when installed, else the platform's.
DruckerMetrik AktuelleDruckerMetrik();

} // namespace quivel::shapes
