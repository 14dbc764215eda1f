// The way the pages of a direct run go out. This body is the stand-in until the printer output
// takes over: it draws every page onto the current printer's target and journals each page the
// target took.

#include "logbook/catalogue.h"
#include "output/druckvorschau.h"
#include "output/seitenrender.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "shapes/qxdetik.h"

namespace quivel::output {

namespace lb = quivel::logbook;

namespace {

shapes::DruckerMetrik AlsDruckerMetrik(const platform::PrinterMetrics &m) {
  shapes::DruckerMetrik d;
  d.LogPixelsX = m.LogPixelsX;
  d.LogPixelsY = m.LogPixelsY;
  d.PhysicalWidth = m.PhysicalWidth;
  d.PhysicalHeight = m.PhysicalHeight;
  d.PrintableWidth = m.PrintableWidth;
  d.PrintableHeight = m.PrintableHeight;
  d.PhysicalOffsetX = m.PhysicalOffsetX;
  d.PhysicalOffsetY = m.PhysicalOffsetY;
  d.Querformat = m.Orientation == platform::poLandscape;
  return d;
}

} // namespace

void TDruckvorschau::PrintSeiten() {
  std::unique_ptr<platform::PrintTarget> ziel = druckvorschauHooks().DruckZiel
                                                    ? druckvorschauHooks().DruckZiel()
                                                    : platform::Printer().CreateTarget();
  if (ziel == nullptr || Seiten.empty())
    return;
  platform::PrintJobOptions job;
  if (lb::AktLabel != nullptr)
    job.title = platform::toQString(lb::AktLabel->Name.str());
  job.orientation = platform::Printer().Orientation();
  if (!ziel->BeginDoc(job))
    return;
  const shapes::DruckerMetrik metrik = AlsDruckerMetrik(ziel->Metrics());
  SetzeDruckerCanvas(&ziel->Canvas());
  // A page counts as gone out once the target took its end: at the next page or at the end of
  // the job. Pages after a failure are dropped and never journaled.
  bool ok = true;
  for (std::size_t i = 0; i < Seiten.size(); ++i) {
    if (i > 0) {
      if (!ziel->NewPage()) {
        ok = false;
        break;
      }
      SeiteAusgegeben(i - 1);
    }
    shapes::TQxDEtik *d = Seiten[i].Seite.data();
    if (d != nullptr && ziel->painter() != nullptr)
      RenderSeite(*d, *ziel->painter(), metrik);
  }
  SetzeDruckerCanvas(nullptr);
  if (!ok) {
    ziel->Abort();
    return;
  }
  if (ziel->EndDoc())
    SeiteAusgegeben(Seiten.size() - 1);
}

} // namespace quivel::output
