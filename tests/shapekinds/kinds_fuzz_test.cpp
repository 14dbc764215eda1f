// The rectangle, circle and ring records read seeded random and damaged streams without a
// finding, and damaged values (NaN, huge numbers) draw without failing.

#include "kinds_fixture.h"
#include "platform/gui/dialoghooks.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"
#include "shapes/elementkinds.h"
#include "shapes/qxdetik.h"
#include "shapes/stream_fuzz.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace quivel::shapekinds {
namespace {

// For one registered kind at a time, this writes a healthy record from a model, has the fuzz
// helper damage it, and reads each damaged copy back as a stream of letter and record pairs. The
// reads may fail; the check is that they stop within the stream's end.
TEST(KindsFuzz, DamagedRecordsReadWithoutAFinding) {
  RegisterAllKinds();
  test::TestBox box(96, 300);
  shapes::TQxBlatt blatt;
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  // The reads alternate between a plain box and a sheet, since an element's unit conversions come
  // from its container.
  QWidget *containers[] = {&box, &blatt};
  const uint32_t seed = shapes::fuzz::seed();
  // The seed is printed with a failed check, so the same damaged streams can be produced again.
  SCOPED_TRACE("QUIVEL_FUZZ_SEED=" + std::to_string(seed));
  // A damaged stream may turn into a picture whose file is missing: its question is answered
  // no.
  platform::ScopedModalHook answerNo([](QDialog &) { return 7; });
  // Every registered kind, so that a new one is read damaged too.
  for (char letter : shapes::RegisteredElementLetters()) {
    SCOPED_TRACE(std::string("kind ") + letter);
    std::unique_ptr<shapes::TQxElement> model(shapes::FindElementKind(letter)(&box));
    model->NurDruckenWenn.resize(1);
    if (auto *text = dynamic_cast<TQxPlatzhalter *>(model.get()))
      text->SetText("QQ1AA/P"); // an empty caption writes no record
    model->SetRightMM(20);
    model->SetBottomMM(10);
    shapes::fuzz::Bytes valid(60000, 0);
    shapes::ShapeWriter w(valid, 1, false);
    ASSERT_TRUE(model->WriteRecord(w));
    // Positions count from 1 and Pos is the next free byte, so a 50-byte record leaves Pos at 51
    // and the buffer is cut to 50.
    valid.resize(static_cast<std::size_t>(w.Pos - 1));
    int n = 0;
    // The assertion inside the callback returns from that callback alone, so later mutations still
    // run. The counter n lives outside it, so the alternation of containers carries on from one
    // mutation to the next.
    shapes::fuzz::mutations(valid, seed, 100, [&](const shapes::fuzz::Bytes &b, int32_t size) {
      shapes::ShapeReader r(b, 1, size);
      char l = 0;
      while (r.ReadChar(l)) {
        const shapes::ElementFactory f = shapes::FindElementKind(l);
        if (!f)
          break;
        std::unique_ptr<shapes::TQxElement> e(f(containers[n++ % 2]));
        const bool ok = e->ReadRecord(r);
        // A fully consumed stream of 10 bytes leaves Pos at 11. The clamp to 0 keeps the bound
        // meaningful for a negative size.
        ASSERT_LE(r.Pos, std::max(size, 0) + 1);
        if (!ok)
          break;
      }
    });
  }
}

// There are no assertions on the pictures: the test passes when the calls return. A finite 1e300
// matters as much as NaN, because 1e300 mm at 300 dpi is far beyond what an int32 pixel can hold.
TEST(KindsFuzz, DamagedValuesDrawWithoutFailing) {
  RegisterAllKinds();
  test::TestBox box(96, 300);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {nan, inf, -inf, 1e300, -1e300, 0.0}) {
    SCOPED_TRACE(v);
    TqxRect rect(&box, 0, 0);
    rect.SetRightMM(20);
    rect.SetBottomMM(10);
    // The 0.0 round keeps a usable radius of 3, so the rounded outline is also drawn with an
    // ordinary value. NaN compares unequal to 0 and passes through.
    rect.Rundungsradius = v == 0 ? 3 : v;
    rect.Ecken[2].x = v;
    rect.Farbverlauf = true;
    rect.FarbverlaufProzent = v;
    test::render(rect, shapes::DrawPrint, 60, 60);
    test::render(rect, shapes::DrawScreen, 60, 60);

    TqxCircle circle(&box, 0, 0);
    circle.SetRightMM(20);
    circle.SetBottomMM(10);
    circle.Bogenwinkel1 = v;
    circle.Bogenwinkel2 = 1;
    circle.Farbverlauf = true;
    circle.FarbverlaufProzent = v;
    test::render(circle, shapes::DrawPrint, 60, 60);

    TqxWelle welle(&box, 0, 0);
    welle.SetRightMM(20);
    welle.SetBottomMM(10);
    // The smallest and largest int32 take the count to both ends of its type; the second draw adds
    // a damaged start angle.
    welle.Kreisanzahl = std::numeric_limits<int32_t>::min();
    test::render(welle, shapes::DrawPrint, 60, 60);
    welle.Kreisanzahl = std::numeric_limits<int32_t>::max();
    welle.Bogenwinkel1 = v;
    test::render(welle, shapes::DrawPrint, 60, 60);
    welle.Kreisbogen = false;
    test::render(welle, shapes::DrawScreen, 60, 60);

    // A placeholder with damaged corners, sizes and spacing, upright, quarter-turned and
    // aligned every way.
    for (int32_t ausrichtung : {0x00, 0x11, 0x22}) {
      TQxPlatzhalter platz(&box, shapes::NoPosition, shapes::NoPosition);
      platz.FontName = "Arial";
      platz.FontSizeMM = 3;
      platz.SetText("Alpha Beta, Gamma");
      platz.SetBoundsMM(0, 0, 20, 10);
      platz.Ausrichtung = ausrichtung;
      platz.Corners[1].x = v;
      platz.Corners[3].y = -v;
      platz.CharSpacingMM = v;
      test::render(platz, shapes::DrawPrint, 60, 60);
      test::render(platz, shapes::DrawScreen, 60, 60);
      // With v at 0 all four corners fall on the origin, a box without area; with the other values
      // the corners are damaged or enormous.
      platz.Corners = {{{v, 0}, {v, v}, {0, v}, {0, 0}}};
      platz.FontSizeMM = v == 0 ? 3 : 1e6;
      test::render(platz, shapes::DrawPrint, 60, 60);
      // This runs while the corners, size and spacing set above are still in place, so fitting has
      // to cope with them too.
      platz.FitBoxToText();
    }
  }
}

} // namespace
} // namespace quivel::shapekinds
