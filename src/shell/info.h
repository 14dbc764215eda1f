#pragma once

// The about windows: TInfoqv4 (newer look, from the main menu's "Info"), TInfo (older look,
// from the mask editor's "Info"), and the two windows both open: the notices TCopyright and the
// service window Tsoftware. None of them changes any data.

#include "platform/gui/vclwidgets.h"

class QListWidget;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::shell {

// The copyright line of the about windows.
QString CopyrightZeile();
// The lines of the notice window: our own notice and the licences of the libraries and fonts
// the program uses.
QStringList CopyrightHinweise();

class TInfoqv4 : public platform::Form {
  Q_OBJECT
public:
  explicit TInfoqv4(QWidget *parent = nullptr);
  platform::TImage *Image1 = nullptr;
  platform::TLabel *lVersion = nullptr;
  platform::TLabel *lCopyright = nullptr;
  platform::TLabel *lRechte = nullptr;
  controls::TqxBitBtn *qxBitBtn1 = nullptr; // "Copyright..."
  controls::TqxBitBtn *qxBitBtn3 = nullptr; // "Software-Service"
  controls::TqxBitBtn *qxBitBtn4 = nullptr; // "OK"

  void FormCreate();
  void BitBtn3Click();
  void BitBtn4Click();
};

class TInfo : public platform::Form {
  Q_OBJECT
public:
  explicit TInfo(QWidget *parent = nullptr);
  platform::TImage *Image1 = nullptr;
  platform::TLabel *lVersion = nullptr;
  platform::TLabel *lVorex = nullptr;
  platform::TLabel *lCopyright = nullptr;
  controls::TqxBitBtn *BitBtn1 = nullptr; // "OK"
  controls::TqxBitBtn *BitBtn3 = nullptr; // "Copyright..."
  controls::TqxBitBtn *BitBtn4 = nullptr; // "Software-Service", the default button

  void FormCreate();
  void BitBtn3Click();
  void BitBtn4Click();
};

class TCopyright : public platform::Form {
  Q_OBJECT
public:
  explicit TCopyright(QWidget *parent = nullptr);
  QListWidget *ListBox1 = nullptr;
  controls::TqxBitBtn *BitBtn1 = nullptr; // "OK"
  void FormCreate();
};

class Tsoftware : public platform::Form {
  Q_OBJECT
public:
  explicit Tsoftware(QWidget *parent = nullptr);
  platform::TPanel *Softwareservice = nullptr; // the one page
  platform::TImage *Image1 = nullptr;
  platform::TLabel *lService = nullptr;
  controls::TqxBitBtn *BitBtn1 = nullptr; // "OK"
  controls::TqxBitBtn *BitBtn2 = nullptr; // "weitere Informationen / Bestellungen"
  void BitBtn2Click();
};

// Opens the newer about window modally and frees it.
void ShowInfo(QWidget *owner);
// Opens the older about window TInfo, the mask editor's, modally and frees it.
void ShowEditorInfo(QWidget *owner);

} // namespace quivel::shell
