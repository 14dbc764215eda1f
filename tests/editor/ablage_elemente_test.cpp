// The clipboard and delete commands of the real editor with each family of element: a shape and
// a picture are cut, pasted and deleted through the one element interface alike.

#include "editor/auswahl.h"
#include "editor_fixture.h"
#include "shapekinds/qxrect.h"
#include "shapes/element.h"
#include "shapes/qximage.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QImage>

#include <functional>
#include <string>

namespace quivel::editor {
namespace {

using shapes::TQxElement;

class AblageElementeTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ed = openEmailEditor();
    // The program's dispatcher hands the editor's numbers to its branch.
    befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  }

public:
  // A rectangle at sheet pixel (60, 60).
  TQxElement *rechteck() {
    auto *r = new shapekinds::TqxRect(ed->Blatt, 60, 60);
    r->SetRightMM(r->GetLeftMM() + 20);
    r->SetBottomMM(r->GetTopMM() + 10);
    return r;
  }
  // A picture placed with the picture tool at sheet pixel (60, 60).
  TQxElement *bild() {
    QImage img(40, 20, QImage::Format_RGB888);
    img.fill(Qt::red);
    const std::string datei = tmp_.path() + "/bild.bmp";
    EXPECT_TRUE(img.save(QString::fromStdString(datei)));
    ed->BildDatei = datei;
    ed->Werkzeug = wkBild;
    HandleBlattMouseDown(60, 60);
    return FindSelectedElement(ed->Blatt);
  }

  TMaskenEditorqv4 *ed = nullptr;
};

TEST_F(AblageElementeTest, ShapesAndPicturesAreCutPastedAndDeletedAlike) {
  const struct {
    const char *art;
    std::function<TQxElement *(AblageElementeTest &)> mache;
  } faelle[] = {{"rectangle", [](AblageElementeTest &t) { return t.rechteck(); }},
                {"picture", [](AblageElementeTest &t) { return t.bild(); }}};
  for (const auto &fall : faelle) {
    SCOPED_TRACE(fall.art);
    TQxElement *quelle = fall.mache(*this);
    ASSERT_NE(quelle, nullptr);
    const QPoint ort = quelle->Control()->pos();
    const std::string klasse = quelle->Control()->metaObject()->className();
    quelle->SetSelected(true);

    // Cut: the source goes, a hidden and disabled copy of its kind waits 10 pixels away.
    ed->mmAusschneiden->trigger();
    EXPECT_TRUE(GespeicherteElemente(ed->Blatt).empty());
    ASSERT_NE(shapes::AsElement(ed->Ablage), nullptr);
    EXPECT_EQ(ed->Ablage->metaObject()->className(), klasse);
    EXPECT_FALSE(ed->Ablage->isVisibleTo(ed->Blatt));
    EXPECT_FALSE(ed->Ablage->isEnabled());

    // Paste: an ordinary element of the kind, shown, enabled and selected where the copy waits.
    ed->mmEinfgen->trigger();
    TQxElement *eingefuegt = FindSelectedElement(ed->Blatt);
    ASSERT_NE(eingefuegt, nullptr);
    EXPECT_NE(eingefuegt->Control(), ed->Ablage);
    EXPECT_EQ(eingefuegt->Control()->metaObject()->className(), klasse);
    EXPECT_EQ(eingefuegt->Control()->pos(), ort + QPoint(10, 10));
    EXPECT_TRUE(eingefuegt->Control()->isVisibleTo(ed->Blatt));
    EXPECT_TRUE(eingefuegt->Control()->isEnabled());
    EXPECT_EQ(GespeicherteElemente(ed->Blatt).size(), 1u);

    // Delete: the pasted element goes; the clipboard keeps its copy for the next paste.
    QPointer<QWidget> ablage = ed->Ablage;
    ed->mmLschen->trigger();
    EXPECT_TRUE(GespeicherteElemente(ed->Blatt).empty());
    EXPECT_FALSE(ablage.isNull());
  }
}

} // namespace
} // namespace quivel::editor
