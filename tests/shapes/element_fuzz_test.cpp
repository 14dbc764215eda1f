// Every registered element kind reads seeded random and damaged streams without a finding:
// each kind's own record (written by a fresh element) is mutated and read into fresh elements
// on a label area, a sheet and a preview panel. Later kinds join by registering.

#include "fake_editor.h"
#include "platform/gui/dialoghooks.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxshape.h"
#include "stream_fuzz.h"
#include "test_kind.h"

#include <gtest/gtest.h>

#include <memory>

namespace quivel::shapes {
namespace {

TEST(ElementFuzz, EveryRegisteredKindReadsDamagedStreams) {
  test::RegisterTestKind();
  RegisterShapeKinds();
  // Damaged picture records name files that do not exist: every question is answered no.
  platform::ScopedModalHook noToQuestions([](QDialog &) { return 7; });
  TQxBlatt blatt;
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  TQxDEtik area;
  area.Massstab = 3;
  controls::TGetLabelPanel panel;
  panel.Factor = 2;
  QWidget *containers[] = {&blatt, &area, &panel};

  const uint32_t seed = fuzz::seed();
  SCOPED_TRACE("QUIVEL_FUZZ_SEED=" + std::to_string(seed));
  const std::string letters = RegisteredElementLetters();
  ASSERT_FALSE(letters.empty());
  for (char letter : letters) {
    SCOPED_TRACE(std::string("kind ") + letter);
    const ElementFactory make = FindElementKind(letter);
    // A valid record of the kind, with conditions and a text so that every primitive occurs.
    std::unique_ptr<TQxElement> model(make(&area));
    model->NurDruckenWenn.resize(2);
    model->NichtDruckenWenn.resize(1);
    model->SetLeftMM(1);
    model->SetRightMM(20);
    if (auto *shape = dynamic_cast<TQxShape *>(model.get()))
      shape->SetText("Fuzz 0|"); // texts write nothing while empty
    fuzz::Bytes valid(60000, 0);
    ShapeWriter w(valid, 1, false);
    ASSERT_TRUE(model->WriteRecord(w));
    valid.resize(static_cast<std::size_t>(w.Pos - 1));
    ASSERT_EQ(static_cast<char>(valid.at(0)), letter);

    int n = 0;
    fuzz::mutations(valid, seed, 100, [&](const fuzz::Bytes &b, int32_t size) {
      QWidget *container = containers[n++ % 3];
      ShapeReader r(b, 1, size);
      char l = 0;
      // Like a loader: known letters are read one after another until one fails.
      while (r.ReadChar(l)) {
        const ElementFactory f = FindElementKind(l);
        if (!f)
          break;
        std::unique_ptr<TQxElement> e(f(container));
        const bool ok = e->ReadRecord(r);
        ASSERT_LE(r.Pos, std::max(size, 0) + 1);
        if (!ok)
          break;
      }
    });
  }
  UnregisterElementKind(test::TestKindLetter);
}

} // namespace
} // namespace quivel::shapes
