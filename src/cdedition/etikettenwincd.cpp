#include "cdedition/etikettenwincd.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/gui/modalresult.h"

#include <QPushButton>

#include <algorithm>
#include <exception>

namespace quivel::cdedition {

TEtikettenWinCD::TEtikettenWinCD(QWidget *parent) : output::TEtikettenWin(parent) {
  setObjectName(QStringLiteral("EtikettenWinCD"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TEtikettenWinCD::FormCreate() {
  output::TEtikettenWin::FormCreate();
  if (SchliessenAngefordert())
    return;
  btnNeuFormat->show();
  btnaendernformat->show();
  Label2->hide();
  Label3->hide();
  Label4->hide();
  eMarken->expandAll();
}

void TEtikettenWinCD::EnableFormatFelder(bool enable) {
  output::TEtikettenWin::EnableFormatFelder(enable && Bearbeiten());
}

void TEtikettenWinCD::eMarkenChange(QTreeWidgetItem *node) {
  if (!Bereit())
    return;
  btnaendernformat->setEnabled(false);
  output::TEtikettenWin::eMarkenChange(node);
  // A stored own format: chosen as it stands, or changed after "Etikettenformat ändern".
  const bool eigenes = node != nullptr && node->parent() != nullptr && !AktName().empty() &&
                       output::TrimBlanks(AktMarke()) == output::EigeneMarke;
  if (!eigenes)
    return;
  Waehlen().setEnabled(!Bearbeiten());
  Loeschen().setEnabled(Bearbeiten());
  Speichern().setEnabled(Bearbeiten());
  btnaendernformat->setEnabled(true);
}

void TEtikettenWinCD::btnUebernahmejq3Click() {
  double idm = 0;
  eIDM->GetValue(idm);
  if (!(idm > 0))
    return;
  output::TEtikettenWin::btnUebernahmejq3Click();
}

void TEtikettenWinCD::btnNeuFormatClick() {
  // The buttons come back also when the second window failed.
  MitDeaktiviertenKnoepfen([this] {
    try {
      std::string unused;
      ChooseEtikettenformatCD(true, unused, 30);
      FillMarken();
      eMarkenClick();
    } catch (const std::exception &) {
    }
  });
}

bool ChooseEtikettenformatCD(bool manage, std::string &sheet, int maxLength) {
  try {
    TEtikettenWinCD window;
    window.FormCreate();
    if (window.SchliessenAngefordert())
      return false;
    window.PrepareForMode(manage);
    if (manage) {
      window.btnNeuFormat->hide();
      window.btnaendernformat->hide();
    } else {
      const std::string name =
          output::TrimBlanks(sheet.size() > 10 ? sheet.substr(10, 20) : std::string());
      window.SelectFormatNode(name);
      window.EnableFormatFelder(false);
      window.eMarken->setFocus();
    }
    if (window.ShowModal() != platform::mrOk)
      return false;
    sheet = window.Ergebnis().substr(0, static_cast<std::size_t>(std::max(0, maxLength)));
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

} // namespace quivel::cdedition
