#pragma once

// The main window's progress display while a print run lasts: the status panel's notice gives
// way to "Druckvorschau" and the bar, and comes back however the run ends.

#include "controls/mainwindowparts.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cstdint>

namespace quivel::output {

class DruckFortschritt {
public:
  explicit DruckFortschritt(int32_t maximum) {
    controls::MainWindowParts &p = controls::mainWindowParts();
    if (p.noticeLabel != nullptr)
      p.noticeLabel->hide();
    if (p.eFortschrittlabel != nullptr) {
      p.eFortschrittlabel->setText(QStringLiteral("Druckvorschau"));
      p.eFortschrittlabel->show();
    }
    if (p.eFortschritt != nullptr) {
      p.eFortschritt->setRange(0, maximum);
      p.eFortschritt->show();
    }
  }
  ~DruckFortschritt() {
    controls::MainWindowParts &p = controls::mainWindowParts();
    if (p.eFortschrittlabel != nullptr) {
      p.eFortschrittlabel->clear();
      p.eFortschrittlabel->hide();
    }
    if (p.eFortschritt != nullptr)
      p.eFortschritt->hide();
    if (p.noticeLabel != nullptr)
      p.noticeLabel->show();
  }
  void setze(int32_t wert) {
    if (QProgressBar *b = controls::mainWindowParts().eFortschritt)
      b->setValue(std::min(wert, b->maximum()));
  }
  DruckFortschritt(const DruckFortschritt &) = delete;
  DruckFortschritt &operator=(const DruckFortschritt &) = delete;
};

} // namespace quivel::output
