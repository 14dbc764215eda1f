#pragma once

// The one editing sheet of the label design's tests: the mask editor (a fake host, see
// fake_editor.h) with its sheet, the backdrop and the outline as the editor lays them out, and
// on request the two rulers, the status bar and the position labels. SheetFixture holds it
// beside the test environment of the test's folder, which is built first and goes last.

#include "fake_editor.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlineal.h"
#include "support/shapes_env.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quivel::shapes::test {

// Where the sheet and its parts lie. The default is the editor's at 96 dpi and zoom 100: the
// backdrop at the sheet's origin, a 105.8 x 79.4 mm outline (400 x 300 pixels) at (20, 30).
struct SheetLayout {
  QSize editor{800, 600};          // empty: the editor keeps the size it was made with
  QRect sheet{0, 0, 700, 500};     // the sheet in the editor
  int dpi = 96;                    // both axes
  QRect backdrop{0, 0, 690, 490};  // null: the backdrop keeps its own bounds
  QRect outline{20, 30, 400, 300}; // null: the outline keeps its own bounds
  double outlineWidthMM = 105.8;   // 0: the outline keeps its own size in mm
  double outlineHeightMM = 79.4;
};

class EditingSheet {
public:
  explicit EditingSheet(const SheetLayout &layout = {})
      : editor(std::make_unique<FakeEditor>()), blatt(new TQxBlatt(editor.get())) {
    if (!layout.editor.isEmpty())
      editor->resize(layout.editor);
    const QRect &s = layout.sheet;
    blatt->SetBounds(s.x(), s.y(), s.width(), s.height());
    blatt->dpiX = blatt->dpiY = layout.dpi;
    blatt->Zoom = 100;
    blatt->Untergrund = new TQxPuli(blatt);
    if (const QRect &b = layout.backdrop; !b.isNull())
      blatt->Untergrund->SetBounds(b.x(), b.y(), b.width(), b.height());
    blatt->Umriss = new TQxEtik(blatt);
    if (const QRect &o = layout.outline; !o.isNull())
      blatt->Umriss->SetBounds(o.x(), o.y(), o.width(), o.height());
    if (layout.outlineWidthMM > 0)
      blatt->Umriss->WidthMM = layout.outlineWidthMM;
    if (layout.outlineHeightMM > 0)
      blatt->Umriss->HeightMM = layout.outlineHeightMM;
    editor->Blatt = blatt;
  }

  // The top and the left ruler in the editor, bound to the sheet; their place is the test's.
  void addRulers() {
    oben = new TQxLineal(editor.get());
    links = new TQxLineal(editor.get());
    links->Align = alLeft;
    for (TQxLineal *l : {oben, links})
      l->Blatt = blatt;
    blatt->LinealOben = oben;
    blatt->LinealLinks = links;
  }

  // The status bar, while which is shown the sheet writes the pointer's position.
  void addStatusBar() { editor->Statuszeile = new QWidget(editor.get()); }

  std::unique_ptr<FakeEditor> editor;
  TQxBlatt *blatt;
  TQxLineal *oben = nullptr;
  TQxLineal *links = nullptr;
};

// A test fixture over the editing sheet. Env is the test environment of the test's folder
// (shapes_env.h and those above it); SetUp makes the default sheet, a fixture that wants
// another calls makeSheet itself (after any hook the sheet reads as it is made).
template <class Env = quivel::test::ShapesEnv> class SheetFixture : public ::testing::Test {
protected:
  void SetUp() override { makeSheet(); }

  void makeSheet(const SheetLayout &layout = {}) {
    sheet_.emplace(layout);
    editor_ = sheet_->editor.get();
    blatt_ = sheet_->blatt;
  }

  Env env_;
  std::optional<EditingSheet> sheet_;
  FakeEditor *editor_ = nullptr;
  TQxBlatt *blatt_ = nullptr;
};

} // namespace quivel::shapes::test
