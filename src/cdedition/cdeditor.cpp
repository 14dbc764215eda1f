/*
 * Looks up a label's sheet format to derive the CD outline from it, and strips an already built
 * mask editor of controls. The look-up opens one of two format files, searches by the padded sheet
 * key and closes the file again. The editor set-up works on the window alone and shares no state
 * with it.
 */
#include "cdedition/cdeditor.h"

#include "editor/maskeditqv4.h"
#include "logbook/catalogue.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

#include <cstring>

namespace quivel::cdedition {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

std::optional<editor::UmrissMasse> CDUmrissVonFormat(const lb::TLabelRec &label) {
  const std::string sheet = label.Etikettenformat.str();
  if (sheet.empty())
    return std::nullopt;
  // Sheet keys beginning with "Eigene" are looked up in KEVA1EE1, all others in KEVA1001; the
  // matching open and close functions are chosen together with the file.
  const bool eigene = sheet.compare(0, 6, "Eigene") == 0;
  bool (*open)() = eigene ? lb::OpenKEVA1EE1 : lb::OpenKEVA1001;
  void (*close)() = eigene ? lb::CloseKEVA1EE1 : lb::CloseKEVA1001;
  lb::DateiEintrag &e = eigene ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
  if (!open())
    return std::nullopt;
  std::optional<editor::UmrissMasse> out;
  if (e.isOpen()) {
    // The search key is padded to 30 characters, and IfdErrorClass tells afterwards whether a
    // record was found.
    e.F->SearchRecord(1, text::PadStr(sheet, 30));
    if (rs::IfdErrorClass == 0) {
      lb::TEtikettenformatRec r;
      std::memcpy(&r, e.Buf, sizeof r);
      editor::UmrissMasse m = editor::UmrissVonEtikettenformat(r);
      m.CDArt = static_cast<uint8_t>(r.BlattFormat + 1);
      // The record's measure times 10 gives millimetres: 1.5 becomes 15.
      m.CDInnenMM = r.Innendurchmesser * 10;
      out = m;
    }
  }
  // Reached whether or not the record was found, so that each successful open is matched by a
  // close.
  close();
  return out;
}

void CDEditorAufbau(editor::TMaskenEditorqv4 &ed) {
  ed.KeyPreview = true;
  ed.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if (ed.PageControl1 != nullptr && ed.tabOptionen != nullptr) {
    const int i = ed.PageControl1->indexOf(ed.tabOptionen);
    if (i >= 0)
      ed.PageControl1->setTabVisible(i, false);
  }
  const std::initializer_list<QWidget *> verborgen = {ed.btnautovorschau, ed.comboqso,
                                                      ed.btnqsoauswahl, ed.PlatzhToolB};
  for (QWidget *w : verborgen)
    if (w != nullptr)
      w->hide();
  for (QAction *a : {ed.mmInfo, ed.mmLogbuchZuordnen, ed.mmVorlageeinfuegen})
    if (a != nullptr)
      a->setVisible(false);
}

} // namespace quivel::cdedition
