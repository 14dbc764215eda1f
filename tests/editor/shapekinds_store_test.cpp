// Rectangles, circles and rings saved into a label by the label store and loaded back: the
// reloaded mask holds the same elements with the same bytes, and a ring element with count 0
// is gone.

#include "editor/labelstore.h"
#include "logbook/keys.h"
#include "platform/gui/components.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"
#include "shapekinds/registerkinds.h"
#include "shapes/data_fixture.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/shapeshooks.h"
#include "support/editor_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::editor {
namespace {

namespace rs = quivel::recordstore;
using shapekinds::TqxCircle;
using shapekinds::TqxRect;
using shapekinds::TqxWelle;

// Each test builds a mask on panel_, saves it into the label record just added, and checks either
// the elements loaded back or a value the store has derived from them.
class KindsStoreTest : public shapes::test::DataDirFixture<quivel::test::EditorEnv> {
protected:
  void SetUp() override {
    DataDirFixture::SetUp();
    InstallLabelStoreHooks();
    ASSERT_TRUE(logbook::OpenQVLABELS());
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = 4;
    panel_->resize(600, 400);
  }
  void TearDown() override {
    // The panel owns its elements as child widgets, so it goes before the base fixture is torn
    // down.
    panel_.reset();
    DataDirFixture::TearDown();
  }

  template <class Kind> Kind *place(double l, double t, double r, double b) {
    auto *e = new Kind(panel_.get(), 0, 0);
    // The far edges are set before the near ones: a new element sits at 0, 0, so a left edge of 50
    // set first could lie beyond the right edge it still has.
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->SetLeftMM(l);
    e->SetTopMM(t);
    return e;
  }

  // Child widgets that are no elements are skipped. The order is that of Controls, and the index
  // checks on the loaded elements rely on it.
  static std::vector<shapes::TQxElement *> elementsOn(QWidget *c) {
    std::vector<shapes::TQxElement *> out;
    for (QWidget *w : platform::Controls(c))
      if (shapes::TQxElement *e = shapes::AsElement(w))
        out.push_back(e);
    return out;
  }
  // Serialises the elements into a fixed buffer and returns the used part, so two streams compare
  // equal only if both length and bytes agree.
  static std::string streamOf(const std::vector<shapes::TQxElement *> &elements) {
    std::vector<uint8_t> buf(60000);
    shapes::ShapeWriter w(buf, 1, false);
    for (shapes::TQxElement *e : elements)
      EXPECT_TRUE(e->WriteRecord(w));
    return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
  }

  std::unique_ptr<controls::TGetLabelPanel> panel_;
};

TEST_F(KindsStoreTest, SavedAndLoadedByteForByteWithoutTheEmptyRings) {
  auto *rect = place<TqxRect>(5, 5, 45, 25);
  rect->Rundungsradius = 4;
  rect->RotateBy(0.4);
  rect->RundRechteck = true;
  auto *arc = place<TqxCircle>(10, 30, 40, 50);
  arc->Bogenwinkel1 = 1;
  arc->Bogenwinkel2 = 4;
  arc->Kreisbogen = arc->Kreis = true;
  auto *rings = place<TqxWelle>(50, 5, 80, 35);
  rings->Kreisanzahl = 7;
  // The empty ring element is left out of the reference stream below, so the final comparison
  // fails if it is saved after all.
  auto *empty = place<TqxWelle>(50, 40, 70, 60);
  empty->Kreisanzahl = 0;
  const std::string saved = streamOf({rect, arc, rings});

  // SaveLabel gets no key, just the panel, so the label's record is created first: clear the
  // buffer, fill in group and name, set the length, add.
  logbook::Dateien.QVLABELS.F->ClearRecord();
  logbook::AktLabel->Gruppe = "QSL";
  logbook::AktLabel->Name = "Formen";
  logbook::Dateien.QVLABELS.F->SetVarRecLength(3317);
  logbook::Dateien.QVLABELS.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ASSERT_TRUE(SaveLabel(panel_.get()));

  controls::TGetLabelPanel back;
  // The same factor as panel_, so that a difference in scale cannot enter the byte comparison.
  back.Factor = 4;
  ASSERT_TRUE(LoadLabel(&back));
  const std::vector<shapes::TQxElement *> loaded = elementsOn(&back);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_NE(dynamic_cast<TqxRect *>(loaded[0]), nullptr);
  EXPECT_NE(dynamic_cast<TqxCircle *>(loaded[1]), nullptr);
  auto *w = dynamic_cast<TqxWelle *>(loaded[2]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Kreisanzahl, 7);
  EXPECT_EQ(streamOf(loaded), saved);
}

TEST_F(KindsStoreTest, TheHighestPlaceholderQsoNumberIsTheLabelsTableSize) {
  // The highest number comes neither first nor last, so taking the first placeholder would give 1
  // and the last 2 instead of 3.
  for (int32_t nr : {1, 3, 2}) {
    auto *p = new shapekinds::TQxPlatzhalter(panel_.get(), shapes::NoPosition, shapes::NoPosition);
    p->FontName = "Arial";
    p->FontSizeMM = 4;
    p->SetText("Call");
    p->FeldIndex = 2;
    p->DatensatzNr = nr;
    p->SetBoundsMM(0, 10.0 * nr, 30, 10.0 * nr + 5);
    p->Loading = false;
  }
  logbook::Dateien.QVLABELS.F->ClearRecord();
  logbook::AktLabel->Gruppe = "QSL";
  logbook::AktLabel->Name = "Tabelle";
  logbook::Dateien.QVLABELS.F->SetVarRecLength(3317);
  logbook::Dateien.QVLABELS.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ASSERT_TRUE(SaveLabel(panel_.get()));
  // The unary plus yields a temporary value; EXPECT_EQ takes its arguments by reference and would
  // otherwise bind to the field inside the record.
  EXPECT_EQ(+logbook::AktLabel->MaxDSNummer, 3);
}

} // namespace
} // namespace quivel::editor
