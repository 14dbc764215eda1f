#include "controls/qxbuttons.h"
#include "editor/egitter.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "editor_fixture.h"
#include "platform/gui/modalresult.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlineal.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quivel::editor {
namespace {

class GitterEditorTest : public test::EditorTest {};

// The editor's Extras item runs the dialog once installed; the rulers' panel follows the
// rulers and the editor's marks and switches follow the result.
TEST_F(GitterEditorTest, TheExtrasItemRunsTheDialogOnTheOpenEditor) {
  TMaskenEditorqv4 *ed = openEmailEditor();
  ASSERT_TRUE(ed->Bereit);
  ed->mmExtrasOptionen->trigger(); // not installed yet: nothing
  int shown = 0;
  onModal = [&](QDialog &d) {
    auto *dlg = dynamic_cast<TEingabeGitter *>(&d);
    if (dlg == nullptr)
      return platform::mrCancel;
    ++shown;
    EXPECT_EQ(dlg->parentWidget(), ed);
    EXPECT_EQ(dlg->eLineal->isChecked(), !ed->LinealOben->isHidden());
    dlg->eLineal->setChecked(false);
    dlg->eGitter->setChecked(!ed->LabelBlatt->Gitter);
    dlg->btnOK->Click();
    return dlg->ModalResult();
  };
  EXPECT_EQ(shown, 0);
  InstallGitterOptionen();
  const bool gitter = ed->LabelBlatt->Gitter;
  ed->mmExtrasOptionen->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(ed->LinealOben->isHidden());
  EXPECT_TRUE(ed->LinealLinks->isHidden());
  EXPECT_TRUE(ed->panelLinealOben->isHidden());
  EXPECT_FALSE(ed->mmLineale->isChecked());
  EXPECT_FALSE(ed->btnlineal->isChecked());
  EXPECT_EQ(ed->LabelBlatt->Gitter, !gitter);
  EXPECT_EQ(ed->mmGitter->isChecked(), !gitter);
  EXPECT_EQ(ed->btngitter->isChecked(), !gitter);

  // The editor's own switch shows them again; the dialog then sees them shown.
  ed->ToggleLineale();
  onModal = [&](QDialog &d) {
    auto &dlg = dynamic_cast<TEingabeGitter &>(d);
    EXPECT_TRUE(dlg.eLineal->isChecked());
    dlg.btnAbbrechen->Click();
    return dlg.ModalResult();
  };
  ed->mmExtrasOptionen->trigger();
  EXPECT_TRUE(ed->mmLineale->isChecked());
}

} // namespace
} // namespace quivel::editor
