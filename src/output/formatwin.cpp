#include "output/formatwin.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

#include <QMouseEvent>

#include <algorithm>

namespace quivel::output {

namespace rs = quivel::recordstore;

QString FormatText(const char *utf8) {
  return QString::fromUtf8(utf8);
}

std::string FormatSchluessel(const std::string &marke, const std::string &name) {
  return text::PadStr(marke, 10) + text::PadStr(name, 20);
}

std::string TrimBlanks(const std::string &s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

MaxTypedLength::MaxTypedLength(int maxLength, QLineEdit *edit)
    : QValidator(edit), maxLength_(maxLength), edit_(edit) {}

QValidator::State MaxTypedLength::validate(QString &input, int &) const {
  // A text the window put there may be longer; typing never makes a text longer than both.
  return input.size() <= std::max<qsizetype>(maxLength_, edit_->text().size()) ? Acceptable
                                                                               : Invalid;
}

// ---- TFormatTree ----------------------------------------------------------------------------

TFormatTree::TFormatTree(QWidget *parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (OnChange)
      OnChange(Selected());
  });
}

QTreeWidgetItem *TFormatTree::Selected() const {
  const QList<QTreeWidgetItem *> items = selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

void TFormatTree::Select(QTreeWidgetItem *node) {
  if (node == nullptr) {
    clearSelection();
    return;
  }
  setCurrentItem(node);
  node->setSelected(true);
  scrollToItem(node);
}

std::string TFormatTree::NodeText(const QTreeWidgetItem *node) {
  return node ? platform::fromQString(node->text(0)) : std::string();
}

std::vector<QTreeWidgetItem *> TFormatTree::AllNodes() const {
  std::vector<QTreeWidgetItem *> nodes;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem *root = topLevelItem(i);
    nodes.push_back(root);
    for (int j = 0; j < root->childCount(); ++j)
      nodes.push_back(root->child(j));
  }
  return nodes;
}

QTreeWidgetItem *TFormatTree::RootNode(const std::string &text) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (NodeText(topLevelItem(i)) == text)
      return topLevelItem(i);
  return nullptr;
}

void TFormatTree::mouseReleaseEvent(QMouseEvent *event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && OnClick)
    OnClick();
}

void TFormatTree::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && OnDblClick)
    OnDblClick();
}

void TFormatTree::focusInEvent(QFocusEvent *event) {
  QTreeWidget::focusInEvent(event);
  if (OnEnter)
    OnEnter();
}

void TFormatTree::focusOutEvent(QFocusEvent *event) {
  QTreeWidget::focusOutEvent(event);
  if (OnExit)
    OnExit();
}

// ---- ButtonTwin -------------------------------------------------------------------------------

void ButtonTwin::setEnabled(bool on) const {
  jq3->setEnabled(on);
  jq4->setEnabled(on);
}

// ---- TFormatWin -------------------------------------------------------------------------------

TFormatWin::TFormatWin(QWidget *parent) : platform::Form(parent) {}

void TFormatWin::FillTree(const logbook::DateiEintrag &standard,
                          const logbook::DateiEintrag &eigene, uint16_t keyNr,
                          const RecordText &text) {
  bereit_ = false;
  tree_->clear();
  QTreeWidgetItem *brandNode = nullptr;
  std::string lastBrand;
  std::string marke;
  std::string name;
  if (standard.isOpen()) {
    for (standard.F->FirstRecord(keyNr); rs::IfdErrorClass == 0; standard.F->NextRecord(keyNr)) {
      text(standard.Buf, marke, name);
      if (marke.empty())
        break;
      if (brandNode == nullptr || marke != lastBrand) {
        brandNode = new QTreeWidgetItem(tree_, brandNode);
        brandNode->setText(0, platform::toQString(marke));
        lastBrand = marke;
      }
      auto *child = new QTreeWidgetItem(brandNode, brandNode->child(brandNode->childCount() - 1));
      child->setText(0, platform::toQString(name));
    }
  }
  auto *own = new QTreeWidgetItem(tree_, brandNode);
  own->setText(0, platform::toQString(EigeneMarke));
  if (eigene.isOpen()) {
    for (eigene.F->FirstRecord(keyNr); rs::IfdErrorClass == 0; eigene.F->NextRecord(keyNr)) {
      text(eigene.Buf, marke, name);
      auto *child = new QTreeWidgetItem(own, own->child(own->childCount() - 1));
      child->setText(0, platform::toQString(name));
    }
  }
}

void TFormatWin::SelectFormatNode(const std::string &name) {
  if (name.empty())
    return;
  for (QTreeWidgetItem *node : tree_->AllNodes()) {
    if (TFormatTree::NodeText(node) == name) {
      tree_->Select(node);
      return;
    }
  }
}

void TFormatWin::SelectEigeneNode(const std::string &name) {
  if (name.empty())
    return;
  QTreeWidgetItem *own = tree_->topLevelItemCount() > 0
                             ? tree_->topLevelItem(tree_->topLevelItemCount() - 1)
                             : nullptr;
  if (own == nullptr)
    return;
  for (int i = 0; i < own->childCount(); ++i) {
    if (TFormatTree::NodeText(own->child(i)) == name) {
      tree_->Select(own->child(i));
      return;
    }
  }
}

bool TFormatWin::IsEigeneNode(const QTreeWidgetItem *node) const {
  return node != nullptr && node->parent() != nullptr &&
         tree_->indexOfTopLevelItem(node->parent()) == tree_->topLevelItemCount() - 1 &&
         TrimBlanks(TFormatTree::NodeText(node->parent())) == EigeneMarke;
}

void TFormatWin::MitDeaktiviertenKnoepfen(const std::function<void()> &message) {
  controls::DisableButtons(this);
  if (buttonPanel_ != nullptr)
    controls::DisableButtons(buttonPanel_);
  message();
  controls::EnableButtons(this);
  if (buttonPanel_ != nullptr)
    controls::EnableButtons(buttonPanel_);
}

void TFormatWin::PlaceAndColour() {
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbeNeu);
}

} // namespace quivel::output
