/*
 * Shows the label records as a two-level tree, groups at the top and their labels below, and finds
 * a label's node again. A label node carries its data only as fixed-width text, so the function
 * that builds the text and those that cut it must agree on the column widths. Filling and
 * selecting both work through the one record buffer of QVLABELS, and end by reading a given label
 * back into it.
 */
#include "output/labelbaum.h"

#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QTreeWidget>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

std::string spalte(const std::string &s, std::size_t breite) {
  return text::PadStr(s.substr(0, breite), static_cast<uint8_t>(breite));
}

std::string trimmed(const std::string &s) {
  const std::size_t first = s.find_first_not_of(' ');
  // All blanks or empty gives npos, which substr would answer with an exception. Otherwise "  ab "
  // has its first character at 2 and its last at 3, so 2 characters are taken.
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Reads the main record of the label into the buffer; false when there is none.
bool sucheLabel(const std::string &gruppe, const std::string &name) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr)
    return false;
  e.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  return rs::IfdErrorClass == 0;
}

} // namespace

std::string LabelKnotenText(const lb::TLabelRec &label) {
  // Name at 0 to 20, program at 21 to 35; longer values are cut so that the later columns stay in
  // place.
  return spalte(label.Name.str(), 21) + spalte(label.Logbuch.Programm.str(), 15) + " " +
         label.Logbuch.Datei.str();
}

std::string LabelKnotenName(const std::string &knoten) {
  return text::PadStr(knoten.substr(0, 20), 20);
}

std::string LabelKnotenProgramm(const std::string &knoten) {
  // The size test matters because substr throws when it starts beyond the end of a shorter text.
  return knoten.size() > 21 ? knoten.substr(21, 15) : std::string();
}

std::string LabelKnotenDatei(const std::string &knoten) {
  return knoten.size() > 36 ? knoten.substr(36) : std::string();
}

std::string LabelBaumText(const QTreeWidgetItem *node) {
  return node ? platform::fromQString(node->text(0)) : std::string();
}

bool IstGruppenKnoten(const QTreeWidgetItem *node) {
  return node != nullptr && node->parent() == nullptr;
}

bool ReloadLabel(const std::string &gruppe, const std::string &name) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr)
    return false;
  if (sucheLabel(gruppe, name))
    return true;
  e.F->ClearRecord();
  return false;
}

void FillLabelBaum(QTreeWidget *tree, bool &bereit, bool nurEMail) {
  bereit = false;
  tree->clear();
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr || lb::AktLabel == nullptr) {
    bereit = true;
    return;
  }
  // Copied before the walk, since each record read overwrites the buffer AktLabel points to.
  const std::string gruppe = lb::AktLabel->Gruppe.str();
  const std::string name = lb::AktLabel->Name.str();
  QTreeWidgetItem *gruppenKnoten = nullptr;
  std::string letzteGruppe;
  // An empty group ends the whole walk rather than being skipped.
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0 && lb::AktLabel->Gruppe.len > 0;
       e.F->NextRecord(1)) {
    const lb::TLabelRec &r = *lb::AktLabel;
    // Skipped before the group node is made, so a group with no matching label doesn't appear.
    if (r.Folge != 0 || (nurEMail && r.EMailArt == 0))
      continue;
    // Byte for byte, so groups differing only in letter case stay apart.
    if (gruppenKnoten == nullptr || r.Gruppe.str() != letzteGruppe) {
      letzteGruppe = r.Gruppe.str();
      gruppenKnoten = new QTreeWidgetItem(tree, QStringList{platform::toQString(letzteGruppe)});
    }
    new QTreeWidgetItem(gruppenKnoten, QStringList{platform::toQString(LabelKnotenText(r))});
  }
  ReloadLabel(gruppe, name);
  bereit = true;
}

void SelectLabelNode(const std::string &gruppe, const std::string &name, QTreeWidget *tree) {
  if (name.empty() || gruppe.empty())
    return;
  if (!sucheLabel(gruppe, name)) {
    lb::Dateien.QVLABELS.F->ClearRecord();
    return;
  }
  // Display order from the top item; a group node whose text happens to equal the name is
  // passed over by the parent test.
  bool gefunden = false;
  for (int i = 0; i < tree->topLevelItemCount() && !gefunden; ++i) {
    QTreeWidgetItem *root = tree->topLevelItem(i);
    if (LabelBaumText(root) != gruppe)
      continue;
    for (int j = 0; j < root->childCount(); ++j) {
      QTreeWidgetItem *node = root->child(j);
      if (trimmed(LabelBaumText(node).substr(0, 20)) == name) {
        tree->setCurrentItem(node);
        node->setSelected(true);
        tree->scrollToItem(node);
        gefunden = true;
        break;
      }
    }
  }
  // Selecting emits tree signals whose handlers may read another record, so the label is fetched
  // again.
  ReloadLabel(gruppe, name);
}

} // namespace quivel::output
