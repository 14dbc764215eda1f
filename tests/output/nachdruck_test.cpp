// After printing: the repeat question with its texts and results, and the check list of the
// printed QSOs that sets the QSL-sent marks.

#include "logbook/logbook_fixture.h"
#include "output/frageww.h"
#include "output/listegedruckt.h"
#include "platform/gui/dialoghooks.h"
#include "recordstore/dates.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using lb::testing::putLong;
using lb::testing::putStr;

// Checks the window twice: first its buttons directly, then through FrageWiederholung(), which
// sets texts and buttons by page and passes the window's result on to its caller.
TEST(Fragewiederholung, TextsAndResults) {
  TFragewiederholung frage;
  EXPECT_EQ(frage.windowTitle(), "Druck Label");
  EXPECT_EQ(frage.lFrage->text(), "Druck fortsetzen?");
  EXPECT_TRUE(frage.btnOK->isDefault());
  struct Case {
    QPushButton *TFragewiederholung::*button;
    int result;
  };
  // The results tell the caller what to do: 7 goes on, 1 repeats, 2 ends.
  for (const Case c : {Case{&TFragewiederholung::btnOK, 7}, Case{&TFragewiederholung::btnww, 1},
                       Case{&TFragewiederholung::btnabbruch, 2}}) {
    // A button that ends the dialog also hides it, so it is shown again for the next one.
    frage.show();
    (frage.*c.button)->click();
    EXPECT_EQ(frage.result(), c.result);
  }

  // Middle page: go on with the next one; last page: repeat or end.
  struct Seite {
    // k is the page just printed, out of seiten. Page 1 of 3 asks about page 2, that is k + 1; on
    // the last page, 3 of 3 or 1 of 1, the question names k itself, since there is nothing to go
    // on with.
    int k, seiten;
    const char *text;
    bool ok;
    const char *abbruch;
  };
  for (const Seite s : {Seite{1, 3, "Druck mit Seite 2 von 3 fortsetzen?", true, "Abbrechen"},
                        Seite{3, 3, "Druck Seite 3 von 3 wiederholen?", false, "Beenden"},
                        Seite{1, 1, "Druck Seite 1 von 1 wiederholen?", false, "Beenden"}}) {
    // The hook lives for one pass of the loop and is gone before the next case sets its own.
    platform::ScopedModalHook hook([&](QDialog &d) {
      auto &f = dynamic_cast<TFragewiederholung &>(d);
      EXPECT_EQ(f.lFrage->text(), s.text);
      // isVisibleTo asks whether the button would show together with the window, so the answer
      // does not depend on the window being on the screen.
      EXPECT_EQ(f.btnOK->isVisibleTo(&f), s.ok);
      EXPECT_EQ(f.btnabbruch->text(), s.abbruch);
      // With the continue button hidden, Enter must fall on another button: the one that ends
      // becomes the default.
      EXPECT_EQ(f.btnabbruch->isDefault(), !s.ok);
      f.btnww->click();
      return f.result();
    });
    EXPECT_EQ(FrageWiederholung(nullptr, s.k, s.seiten), 1);
  }
}

// Kind 9 has one choice more than kind 5. Its choice 3 gives key 8, and 16 and 1 follow at 4 and
// 5; for kind 5 choice 3 already gives 16 and choice 4 gives 1. Choices 0 and 1 share key 2.
TEST(ListeGedruckt, NavigationKeyBySortChoiceAndKind) {
  const struct {
    uint8_t s, art;
    uint32_t key;
  } cases[] = {{0, 5, 2},  {1, 5, 2},  {2, 9, 4}, {3, 9, 8},
               {3, 5, 16}, {4, 9, 16}, {4, 5, 1}, {5, 9, 1}};
  // The bytes are turned into int for the message, since a stream would print them as characters.
  for (const auto &c : cases)
    EXPECT_EQ(ListeGedrucktSortSchluessel(c.s, c.art), c.key) << int(c.s) << "/" << int(c.art);
}

// Two QSOs of a sibling logbook, both in the selection.
class ListeGedrucktTest : public lb::testing::LogbookTest {
protected:
  // Builds the logbook file by hand, opens it as logbook 2 and copies its QSOs into the selection.
  // The tests then compare both sides after the check list has run.
  void SetUp() override {
    LogbookTest::SetUp();
    rs::TIFDFile *f =
        createFile(dir.file("LOG2000.DAT"), 293,
                   lb::testing::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength,
                                              lb::Kqso2000Key, 293));
    ASSERT_NE(f, nullptr);
    // The time is stored in seconds of the day: 9 * 3600 = 32400 for the first QSO and 36000 for
    // the second, so the two records differ in time as well as in call.
    int hour = 9;
    for (const char *call : {"QQ1AA", "QQ2BB"}) {
      f->ClearRecord();
      putStr(f->Buffer, 4, call);
      putLong(f->Buffer, 40, rs::DMYToDate(1, 3, 2024));
      putLong(f->Buffer, 44, hour++ * 3600);
      putStr(f->Buffer, 71, "SSB");
      // The QSL-sent mark. Both QSOs start with N, so an S found later can only come from the
      // check list.
      f->Buffer[168] = 'N';
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    def().Art = lb::laDatenbank;
    def().Programm = "ZENTRELLA";
    def().Datei = dir.file("LOG2000.DAT");
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    // CopyQSOToAuswahl takes the QSO the logbook stands on, so the walk through the logbook
    // decides what is copied.
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch))
      ASSERT_TRUE(lb::CopyQSOToAuswahl(2, true));
  }

  // call:QSL-sent of every logbook QSO, and the calls of the selection.
  std::vector<std::string> logbuch() {
    // Walks by key 1, which puts QQ1AA before QQ2BB, so the results can be compared as ordered
    // lists. The walk moves the current position of the logbook.
    std::vector<std::string> out;
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch))
      out.push_back(feld(lb::lfCall) + ":" + lb::GetQSLSentStatus());
    return out;
  }
  std::vector<std::string> auswahl() {
    std::vector<std::string> out;
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl))
      out.push_back(feld(lb::lfCall, lb::lsAuswahl));
    return out;
  }
};

TEST_F(ListeGedrucktTest, TickedQsoIsMarkedAndLeavesTheSelection) {
  using Strings = std::vector<std::string>;
  // The list is filled when the form is created, so the selection has to be complete by then.
  Tlistegedrucktform form;
  EXPECT_EQ(form.windowTitle(), "Ergebnis des Drucks");
  EXPECT_EQ(form.qxEdit1->text(), "S");
  EXPECT_EQ(form.qxEdit2->text(), "J");
  EXPECT_EQ(form.btnsuche->text(), "");
  ASSERT_EQ(form.liste->count(), 2);
  for (int i = 0; i < 2; ++i) {
    const QString line = form.liste->item(i)->text();
    EXPECT_TRUE(line.startsWith(QString::number(i + 1) + ")")) << line.toStdString();
    EXPECT_TRUE(line.contains(i == 0 ? "QQ1AA" : "QQ2BB")) << line.toStdString();
    // The QSO's values only: its key, which holds bytes no text shows, travels beside the line.
    EXPECT_FALSE(line.contains('[')) << line.toStdString();
    for (const QChar c : line)
      EXPECT_TRUE(c.isPrint()) << line.toStdString();
    // The key is read as bytes with their length, not as text, and its 22 bytes lead back from a
    // line to its QSO.
    EXPECT_EQ(form.liste->item(i)->data(Tlistegedrucktform::KeyRolle).toByteArray().size(), 22);
    EXPECT_EQ(form.liste->item(i)->checkState(), Qt::Checked);
  }
  // Search: case-insensitive, from the line after the current one, wrapping to the top.
  form.esuche->setText("qq2");
  form.btnsuche->click();
  EXPECT_EQ(form.liste->currentRow(), 1);
  // Both lines contain "qq". From row 1 the search wraps to row 0, and the next click finds row 1
  // again.
  form.esuche->setText("qq");
  form.btnsuche->click();
  EXPECT_EQ(form.liste->currentRow(), 0);
  form.btnsuche->click();
  EXPECT_EQ(form.liste->currentRow(), 1);

  form.lalleabwaehlenClick();
  EXPECT_EQ(form.liste->item(0)->checkState(), Qt::Unchecked);
  // Ticks both lines and takes the second tick away, so the two QSOs end differently.
  form.lalleauswaehlenClick();
  form.liste->item(1)->setCheckState(Qt::Unchecked);
  // The text of this field is what the ticked QSO gets as its mark, hence "QQ1AA:S" below.
  form.qxEdit1->setText("S");
  form.btnEndeJq4->click();
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(logbuch(), (Strings{"QQ1AA:S", "QQ2BB:N"}));
  // The unticked QSO stays in the selection and can be printed again.
  EXPECT_EQ(auswahl(), (Strings{"QQ2BB"}));
}

TEST_F(ListeGedrucktTest, CancelChangesNothing) {
  // ShowListeGedruckt() creates its window itself, so the test reaches it through the hook. The
  // cast to a reference throws if another window comes up.
  platform::ScopedModalHook hook([](QDialog &d) {
    auto &form = dynamic_cast<Tlistegedrucktform &>(d);
    EXPECT_EQ(form.btnabbruchjq4->text(), "&Abbrechen und \nQSLsent nicht setzen");
    form.btnabbruchjq4->click();
    return form.result();
  });
  // The result of the cancel button comes back as the return value, and both the marks and the
  // selection are as SetUp left them.
  EXPECT_EQ(ShowListeGedruckt(), 2);
  EXPECT_EQ(logbuch(), (std::vector<std::string>{"QQ1AA:N", "QQ2BB:N"}));
  EXPECT_EQ(auswahl(), (std::vector<std::string>{"QQ1AA", "QQ2BB"}));
}

} // namespace
} // namespace quivel::output
