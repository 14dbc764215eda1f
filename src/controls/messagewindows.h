#pragma once

// The program's four message windows and the six wrappers through which the rest of the
// program opens them. Every window shows an icon, a bold headline and the message text,
// sizes itself to the text and runs modally through platform::execModal (so headless tests
// answer it through the modal hook). Each wrapper builds its window, shows it and frees it
// before it returns.
//
// The wrappers take Windows-1252 texts as the layers below the GUI hold them; an empty
// caption or headline keeps the designed one. Line breaks in the text are CR LF pairs (a
// lone CR breaks a line too).

#include "platform/gui/vclwidgets.h"

#include <string>

namespace quivel::controls {

class TqxBitBtn;

// The layout the four windows share.
class TMessageWindow : public platform::Form {
  Q_OBJECT
public:
  platform::TPanel *Panel1 = nullptr;
  platform::TImage *Image1 = nullptr;
  platform::TLabel *Label1 = nullptr; // the headline
  platform::TLabel *Label2 = nullptr; // the message text
  platform::TPanel *Panel2 = nullptr; // the button panel at the bottom
  platform::TBevel *Bevel1 = nullptr;

  // The window font's size in points divided by 9 (1.0 with the designed font at 96 dpi).
  double Scale() const;
  // Sizes Label2, the panels and the window to the current text (and places the buttons).
  void SizeToText();

protected:
  TMessageWindow(const QString &caption, const QString &headline, const QImage &icon);
  // Places the buttons whenever Panel2 changes its size.
  virtual void Panel2Resize() = 0;

private:
  // Keeps Panel2 along the bottom of Panel1 and runs Panel2Resize.
  void alignPanels();
};

// The question with yes and no.
class Tjaneinfrage : public TMessageWindow {
  Q_OBJECT
public:
  Tjaneinfrage();
  TqxBitBtn *qxBitBtn1 = nullptr; // yes
  TqxBitBtn *qxBitBtn2 = nullptr; // no

protected:
  void Panel2Resize() override;
};

// The hint.
class Thinweis : public TMessageWindow {
  Q_OBJECT
public:
  Thinweis();
  TqxBitBtn *qxBitBtn1 = nullptr;

protected:
  void Panel2Resize() override;
};

// The warning.
class Tachtung : public TMessageWindow {
  Q_OBJECT
public:
  Tachtung();
  TqxBitBtn *qxBitBtn1 = nullptr;

protected:
  void Panel2Resize() override;
};

// The error.
class Tfehler : public TMessageWindow {
  Q_OBJECT
public:
  Tfehler();
  TqxBitBtn *qxBitBtn1 = nullptr;

protected:
  void Panel2Resize() override;
};

// The texts of the message windows below are Windows-1252, as stored text is: a literal with
// umlauts is written with escapes ("\xE4"), never as UTF-8.
//
// Asks a yes/no question; true when it was answered yes (modal result 6). Closing the window
// by its frame or with the no button gives false. With yesIsDefault false the no button is
// the default button and has the focus, so Enter answers no.
bool AskJaNein(const std::string &caption, const std::string &headline, const std::string &text,
               bool yesIsDefault);
// The same question with a text that names characters beyond Windows-1252 (the letters the
// program's character set lacks), which the Windows-1252 text cannot carry.
bool AskJaNeinUnicode(const std::string &caption, const std::string &headline, const QString &text,
                      bool yesIsDefault);
// A hint with the close button.
void ShowHinweis(const std::string &caption, const std::string &headline, const std::string &text);
// A hint whose button is the continue button (Escape does not close it).
void ShowHinweisWeiter(const std::string &caption, const std::string &headline,
                       const std::string &text);
// A hint with the designed caption.
void ShowHinweisText(const std::string &headline, const std::string &text);
// A warning (Escape does not close it).
void ShowAchtung(const std::string &headline, const std::string &text);
// The same warning with a text that names characters beyond Windows-1252.
void ShowAchtungUnicode(const std::string &headline, const QString &text);
// An error with the designed caption and headline.
void ShowFehler(const std::string &text);

// Makes the message windows the record store's and the browse grid's way of reporting errors
// and notices and of asking their questions (AskJaNein with yes preselected; the record
// store's with the designed caption and headline).
void InstallControlsHooks();

} // namespace quivel::controls
