#pragma once

// Tphzuordnung ("Platzhalterzuordnung"): the user assigns the template fields of a mask's
// placeholders (the "bisher" list) to the fields of the label's logbook (the "neu" list) by
// dragging an entry of the first list onto a line of the second. The caller fills both lists,
// shows the window modally and reads the "neu" lines afterwards: each line is the logbook
// caption followed by the dropped entries in parentheses, "Name(NAME[7])".
//
// Modal results: 1 OK, 2 cancel, 4 "Änderungen rückgängig" (the caller starts again).

#include "platform/gui/control.h"
#include "platform/gui/vclwidgets.h"

#include <QListWidget>

#include <string>

class QPushButton;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::editor {

// The class library's list box: a list of text lines that takes part in the program's own
// drag manager (a left press on a list with automatic drag mode starts dragging the list;
// drag-over and drop arrive in the list's own coordinates).
class TListBox : public QListWidget, public platform::TControl {
  Q_OBJECT
public:
  explicit TListBox(QWidget *parent = nullptr);
  QWidget *controlWidget() override { return this; }

  // The item at (X, Y) in the list's own coordinates; -1 below the last item or outside.
  int ItemAtPos(int X, int Y) const;
  // The lines as they stand.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string> &lines);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
};

class Tphzuordnung : public platform::Form {
  Q_OBJECT
public:
  // The modal result of "Änderungen rückgängig".
  static constexpr int mrZurueck = 4;

  explicit Tphzuordnung(QWidget *owner = nullptr);

  platform::TLabel *Label1 = nullptr; // "bisher"
  platform::TLabel *Label2 = nullptr; // "neu"
  platform::TLabel *Label3 = nullptr;
  platform::TLabel *Label4 = nullptr;
  platform::TLabel *Label5 = nullptr;
  platform::TLabel *Label6 = nullptr;
  platform::TLabel *Label7 = nullptr;
  TListBox *Listalt = nullptr;
  TListBox *Listneu = nullptr;
  QPushButton *btnZurueck = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  QPushButton *btnendejq3 = nullptr;
  QPushButton *btnabbruchjq3 = nullptr;
  // The questions at OK with entries left in "bisher" and at cancel. A caller whose assignment
  // reaches beyond the design (a label's e-mail text and address column) says so in them.
  std::string FrageUnvollstaendig =
      "Es wurden nicht alle Platzhalter zugeordnet. Zuordnung fortsetzen?";
  std::string FrageAbbruch =
      "Bei Abbruch werden alle Platzhalter gel\xF6scht. Zuordnung fortsetzen?";

  void FormCreate();
  void ListaltDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                       bool &Accept);
  void ListneuDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                       bool &Accept);
  // Appends the selected "bisher" entry in parentheses to the "neu" line at (X, Y) and takes
  // it out of "bisher"; a drop below the last line does nothing.
  void ListneuDragDrop(QObject *Sender, QObject *Source, int X, int Y);
  // OK: with fields still unassigned, a "yes" to going on keeps the window open.
  void btnendejq3Click();
  // Cancel: with fields still unassigned, a "yes" to going on keeps the window open.
  void btnabbruchjq3Click();
};

} // namespace quivel::editor
