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
  // The inner diameter takes the row the first of them stood in; both go where the field
  // buttons stand, which the choose window (the only one that shows them) hides.
  btnNeuFormat->move(btnNeuFormat->x(), btnNeujq4->y());
  btnaendernformat->move(btnaendernformat->x(), btnNeujq4->y() + btnNeujq4->height() + 4);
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

void TEtikettenWinCD::PrepareForModeCD(bool manage, const std::string &sheet) {
  PrepareForMode(manage);
  if (manage) {
    btnNeuFormat->hide();
    btnaendernformat->hide();
    return;
  }
  // The brand part of the key is not compared: the first node of that name is taken.
  SelectFormatNode(output::TrimBlanks(sheet.size() > 10 ? sheet.substr(10, 20) : std::string()));
  EnableFormatFelder(false);
  eMarken->setFocus();
}

bool ChooseEtikettenformatCD(bool manage, std::string &sheet, int maxLength) {
  // The mode's preparation reads the key before the window's result replaces it.
  return output::ZeigeFormatFenster<TEtikettenWinCD>(
      sheet, maxLength,
      [manage, &sheet](TEtikettenWinCD &window) { window.PrepareForModeCD(manage, sheet); });
}

} // namespace quivel::cdedition
