/*
 * Shows a modal window in which the user drags entries of one list onto lines of another, so that
 * the pairing can be read back from the second list's text. TListBox hands its mouse events to the
 * program's drag manager, whose drag-over and drop calls reach Tphzuordnung through the handlers
 * set in the constructor. A drop moves the entry: its text is appended to the target line and its
 * row leaves Listalt, so what remains in Listalt is unassigned. The OK and cancel handlers look at
 * that remainder and may withdraw the modal result, which keeps the window open.
 */
#include "editor/phzuordg.h"

#include "controls/formbuilders.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"

#include <QMouseEvent>
#include <QPushButton>

namespace quivel::editor {

// ---- TListBox -------------------------------------------------------------------------------

TListBox::TListBox(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The line texts are the result and are parsed for their bracketed numbers later, so the user
  // must not be able to type in them.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own drag and drop stays off: dragging runs through the program's drag manager.
  setDragEnabled(false);
}

int TListBox::ItemAtPos(int X, int Y) const {
  // itemAt counts from the viewport, while X and Y count from the list's outer corner, frame
  // included. Points on the frame or a scroll bar lie outside the viewport and give -1.
  const QPoint inViewport = viewport()->mapFrom(this, QPoint(X, Y));
  if (!viewport()->rect().contains(inViewport))
    return -1;
  const QListWidgetItem *found = itemAt(inViewport);
  return found != nullptr ? row(found) : -1;
}

// Row order matters to the reader: ZuordnungAusListe takes the position of a line, plus one, as
// its number.
std::vector<std::string> TListBox::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i)
    lines.push_back(platform::fromQString(item(i)->text()));
  return lines;
}

// Replaces all rows, and clear() deletes the old items, so no QListWidgetItem pointer may be kept
// across this call.
void TListBox::SetLines(const std::vector<std::string> &lines) {
  clear();
  for (const std::string &line : lines)
    addItem(platform::toQString(line));
}

// The press first selects the line under the pointer (the drop reads the selected line),
// then goes to the drag manager, which starts a drag in automatic drag mode.
void TListBox::mousePressEvent(QMouseEvent *event) {
  QListWidget::mousePressEvent(event);
  controlMousePress(event);
}

// During a drag Qt's own move handling is left out, since it could move the selection while the
// button is down and the drop would then take a different line from the one pressed.
void TListBox::mouseMoveEvent(QMouseEvent *event) {
  if (!Dragging())
    QListWidget::mouseMoveEvent(event);
  controlMouseMove(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent *event) {
  QListWidget::mouseReleaseEvent(event);
  controlMouseRelease(event);
}

// ---- Tphzuordnung ---------------------------------------------------------------------------

namespace {} // namespace

Tphzuordnung::Tphzuordnung(QWidget *owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("phzuordnung"));
  setWindowTitle(QStringLiteral("Platzhalterzuordnung"));
  setClientSize(459, 386);
  // The instructions are laid out for a small dialog face; this keeps them inside the window.
  QFont face(QStringLiteral("Arial"));
  face.setPixelSize(11);
  setFont(face);

  Label3 = controls::MakeLabel(
      this,
      platform::toQString(
          "Durch die \xC4nderung der Datendatei m\xFCssen die Platzhalter neu zugeordnet werden."),
      {8, 8});
  Label4 = controls::MakeLabel(
      this,
      platform::toQString(
          "Klicken Sie nacheinander auf einen Platzhalter der 'bisher'-Liste und ziehen Sie ihn"),
      {8, 28});
  // The literal is split after \xFC because a hex escape takes every hex digit that follows, and
  // the "c" of "ckter" is one. Label6 splits before "end" for the same reason.
  Label5 = controls::MakeLabel(
      this,
      platform::toQString(
          "bei gedr\xFC"
          "ckter linker Maustaste auf den entsprechenden Platzhalter in der 'neu'-Liste."),
      {8, 42});
  Label6 = controls::MakeLabel(
      this,
      platform::toQString(
          "Platzhalter aus der 'bisher'-Liste, die nicht zugeordnet werden, werden anschlie\xDF"
          "end"),
      {8, 56});
  Label7 = controls::MakeLabel(this, platform::toQString("aus dem Label gel\xF6scht."), {8, 70});
  Label1 = controls::MakeLabel(this, platform::toQString("bisher"), {8, 86}, {.bold = true});
  Label2 = controls::MakeLabel(this, platform::toQString("neu"), {184, 86}, {.bold = true});

  Listalt = new TListBox(this);
  Listalt->setObjectName(QStringLiteral("Listalt"));
  Listalt->setGeometry(8, 104, 137, 225);
  Listalt->setDragMode(platform::dmAutomatic);
  Listneu = new TListBox(this);
  Listneu->setObjectName(QStringLiteral("Listneu"));
  Listneu->setGeometry(184, 104, 257, 225);

  btnZurueck = new QPushButton(QStringLiteral("\u00C4nderungen r\u00FCckg\u00E4ngig"), this);
  btnZurueck->setGeometry(8, 344, 161, 25);
  btnendejq4 = new controls::TqxBitBtn(this);
  btnendejq4->setCaption(QStringLiteral("&OK"));
  btnendejq4->setDefault(true);
  btnendejq4->setGeometry(264, 344, 85, 25);
  btnabbruchjq4 = new controls::TqxBitBtn(this);
  btnabbruchjq4->setCaption(QStringLiteral("&Abbrechen"));
  btnabbruchjq4->setCancel(true);
  btnabbruchjq4->setGeometry(356, 344, 85, 25);
  // These plain buttons lie exactly where the bitmap buttons are; FormCreate hides them, so one
  // pair shows.
  btnendejq3 = new QPushButton(QStringLiteral("OK"), this);
  btnendejq3->setGeometry(264, 344, 85, 25);
  btnabbruchjq3 = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnabbruchjq3->setGeometry(356, 344, 85, 25);

  Listalt->OnDragOver = [this](QObject *s, QObject *src, int x, int y, platform::TDragState st,
                               bool &a) { ListaltDragOver(s, src, x, y, st, a); };
  Listneu->OnDragOver = [this](QObject *s, QObject *src, int x, int y, platform::TDragState st,
                               bool &a) { ListneuDragOver(s, src, x, y, st, a); };
  Listneu->OnDragDrop = [this](QObject *s, QObject *src, int x, int y) {
    ListneuDragDrop(s, src, x, y);
  };
  // Closes at once without a question; runDialog answers this result by filling both lists afresh
  // and showing the window again.
  connect(btnZurueck, &QPushButton::clicked, this, [this] { done(mrZurueck); });
  // The bitmap buttons set the window's modal result before OnClick and close it afterwards
  // unless the handler set it back to none; the plain buttons close it here.
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  btnabbruchjq4->OnClick = [this] { btnabbruchjq3Click(); };
  const auto closeWithResult = [this] {
    if (ModalResult() != platform::mrNone)
      done(ModalResult());
  };
  connect(btnendejq3, &QPushButton::clicked, this, [this, closeWithResult] {
    btnendejq3Click();
    closeWithResult();
  });
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this, closeWithResult] {
    btnabbruchjq3Click();
    closeWithResult();
  });
  // Has to come last, as FormCreate uses all four OK and cancel buttons.
  FormCreate();
}

void Tphzuordnung::FormCreate() {
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnendejq4->show();
  btnabbruchjq4->show();
}

void Tphzuordnung::ListaltDragOver(QObject *, QObject *, int, int, platform::TDragState,
                                   bool &Accept) {
  Accept = false;
}

void Tphzuordnung::ListneuDragOver(QObject *, QObject *Source, int, int, platform::TDragState,
                                   bool &Accept) {
  Accept = Source == Listalt;
}

// A drop off any line, or with nothing selected, returns before anything changes, so the entry
// stays in Listalt.
void Tphzuordnung::ListneuDragDrop(QObject *, QObject *Source, int X, int Y) {
  if (Source != Listalt)
    return;
  const int a = Listneu->ItemAtPos(X, Y);
  const int selected = Listalt->currentRow();
  if (a < 0 || selected < 0)
    return;
  QListWidgetItem *target = Listneu->item(a);
  // Entries accumulate on a line: "Name" becomes "Name(NAME[7])", and a further drop makes it
  // "Name(NAME[7])(QTH[8])".
  target->setText(target->text() + '(' + Listalt->item(selected)->text() + ')');
  // takeItem passes ownership to the caller, hence the delete; the text has to be read before it.
  delete Listalt->takeItem(selected);
}

// The result is set first and taken back to mrNone on a "yes". With Listalt empty nothing is asked
// and the window closes.
void Tphzuordnung::btnendejq3Click() {
  setModalResult(platform::mrOk);
  if (Listalt->count() > 0 && controls::AskJaNein("", "", FrageUnvollstaendig, false))
    setModalResult(platform::mrNone);
}

void Tphzuordnung::btnabbruchjq3Click() {
  setModalResult(platform::mrCancel);
  if (Listalt->count() > 0 && controls::AskJaNein("", "", FrageAbbruch, false))
    setModalResult(platform::mrNone);
}

} // namespace quivel::editor
