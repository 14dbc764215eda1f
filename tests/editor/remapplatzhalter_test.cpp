// Re-mapping a template's placeholders to the fields of the label's logbook, on a real record
// store with the label's logbook description in AktLabel: the fixed tables of kinds 9 and 5,
// and for other kinds the dialog "Platzhalterzuordnung" driven through its controls.

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "editor/phzuordg.h"
#include "editor/remapplatzhalter.h"
#include "logbook/datumzeit.h"
#include "logbook/logbook_fixture.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/element.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quivel::editor {
namespace {

using shapekinds::TQxPlatzhalter;

constexpr const char *kEigen = "__EigCALL__";

class RemapTest : public logbook::testing::LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    blatt_ = std::make_unique<controls::TGetLabelPanel>();
    blatt_->resize(600, 400);
    hook_ = std::make_unique<platform::ScopedModalHook>([this](QDialog &d) { return answer(d); });
  }
  void TearDown() override {
    hook_.reset();
    blatt_.reset();
    LogbookTest::TearDown();
  }

  TQxPlatzhalter *ph(int32_t feld, const std::string &format = "") {
    auto *p = new TQxPlatzhalter(blatt_.get(), shapes::NoPosition, shapes::NoPosition);
    p->FeldIndex = feld;
    p->Format = format;
    created_.emplace_back(p);
    return p;
  }

  // The field numbers of the placeholders still on the sheet, in creation order (-1: deleted).
  std::vector<int32_t> felder() const {
    std::vector<int32_t> out;
    for (const QPointer<TQxPlatzhalter> &p : created_)
      out.push_back(p ? p->FeldIndex : -1);
    return out;
  }

  // A logbook of a kind without a fixed table, with captions for columns 1, 2 and 4 to 6 (3
  // empty: the "neu" list closes the gap, and its lines from the third on stand for columns 4
  // to 6).
  void textLogbook() {
    def().Art = logbook::laTextGetrennt;
    column(1, "RUFZEICHEN", 10);
    column(2, "DATUM", 8);
    column(4, "ZEIT", 4);
    column(5, "NAME", 20);
    column(6, "RAPPORT", 3);
  }

  int answer(QDialog &d) {
    if (auto *q = dynamic_cast<controls::Tjaneinfrage *>(&d)) {
      questions_.push_back(platform::fromQString(q->Label2->Caption()));
      const bool yes = !jaNein_.empty() && jaNein_.front();
      if (!jaNein_.empty())
        jaNein_.erase(jaNein_.begin());
      return yes ? platform::mrYes : platform::mrNo;
    }
    if (auto *z = dynamic_cast<Tphzuordnung *>(&d)) {
      shownBisher_.push_back(z->Listalt->Lines());
      shownNeu_.push_back(z->Listneu->Lines());
      if (steps_.empty())
        return platform::mrCancel;
      auto step = steps_.front();
      steps_.erase(steps_.begin());
      return step(*z);
    }
    ADD_FAILURE() << "unexpected window";
    return platform::mrCancel;
  }

  // Drops the "bisher" entry at row from onto "neu" line to (0-based) at the line's centre.
  static void drop(Tphzuordnung &z, int from, int to) {
    z.show();
    QApplication::processEvents();
    z.Listalt->setCurrentRow(from);
    const QRect r = z.Listneu->visualItemRect(z.Listneu->item(to));
    const QPoint c = z.Listneu->viewport()->mapTo(z.Listneu, r.center());
    bool accept = true;
    z.ListneuDragOver(z.Listneu, z.Listalt, c.x(), c.y(), platform::dsDragMove, accept);
    ASSERT_TRUE(accept);
    z.ListneuDragDrop(z.Listneu, z.Listalt, c.x(), c.y());
  }
  static int clickOk(Tphzuordnung &z) {
    z.btnendejq4->Click();
    return z.result();
  }
  static int clickCancel(Tphzuordnung &z) {
    z.btnabbruchjq4->Click();
    return z.result();
  }

  std::unique_ptr<controls::TGetLabelPanel> blatt_;
  std::unique_ptr<platform::ScopedModalHook> hook_;
  std::vector<QPointer<TQxPlatzhalter>> created_;
  std::vector<std::function<int(Tphzuordnung &)>> steps_;
  std::vector<bool> jaNein_;
  std::vector<std::string> questions_;
  std::vector<std::vector<std::string>> shownBisher_, shownNeu_;
};

TEST(RemapTables, TemplateFieldsAndFixedTables) {
  EXPECT_EQ(VorlageFeldName(1), "CALL");
  EXPECT_EQ(VorlageFeldName(16), "OGRIDSQUARE");
  EXPECT_EQ(VorlageFeldName(19), "QSLCOMMENT");
  EXPECT_EQ(VorlageFeldName(0), "");
  EXPECT_EQ(VorlageFeldName(20), "");
  EXPECT_EQ(BisherEintrag(19), "QSLCOMMENT[19]");
  EXPECT_EQ(VorlageFeldKind9(3), 28);
  EXPECT_EQ(VorlageFeldKind5(8), 21);
  EXPECT_EQ(VorlageFeldKind9(20), 0);
}

TEST(RemapTables, EveryEntryOfALineIsRead) {
  struct Case {
    std::string line;
    std::vector<int32_t> felder;
  } cases[] = {
      {"Datum", {}},
      {"Datum(QSO_DATE[2])", {2}},
      {"Datum(QSO_DATE[2])(TIME_ON[3])", {2, 3}},
      {"Feld [x](CALL[1])", {1}},
      {"Kaputt[12", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EintraegeDerZeile(c.line), c.felder) << c.line;
  const auto z = ZuordnungAusListe({"Call(CALL[1])", "Datum", "Zeit(NAME[7])(QSO_DATE[2])"});
  EXPECT_EQ(z, (std::map<int32_t, int32_t>{{1, 1}, {2, 3}, {7, 3}}));
}

TEST_F(RemapTest, Kind9TableChangesEachPlaceholderOnce) {
  def().Art = logbook::laZentrellaLogbuch;
  ph(1);
  ph(2);
  ph(19);
  ph(20);
  ph(0);
  ph(25, kEigen);
  ph(0, kEigen);
  RemapPlatzhalter(blatt_.get(), nullptr);
  EXPECT_EQ(felder(), (std::vector<int32_t>{2, 1, 29, -1, -1, 25, 0}));
  EXPECT_TRUE(questions_.empty());
}

TEST_F(RemapTest, Kind5TableChangesEachPlaceholderOnce) {
  def().Art = logbook::laDatenbank;
  ph(4);
  ph(11);
  ph(21);
  ph(1, kEigen);
  RemapPlatzhalter(blatt_.get(), nullptr);
  // The table treats an own-station placeholder's number like any other.
  EXPECT_EQ(felder(), (std::vector<int32_t>{11, 5, -1, 1}));
}

TEST_F(RemapTest, DialogListsAndDropsAssignTheFieldOfTheLine) {
  textLogbook();
  ph(7);
  ph(2);
  ph(1);
  ph(2);
  ph(3, kEigen);
  ph(12);
  steps_.push_back([](Tphzuordnung &z) {
    EXPECT_EQ(z.windowTitle(), QStringLiteral("Platzhalterzuordnung"));
    EXPECT_EQ(z.size(), QSize(459, 386));
    EXPECT_FALSE(z.btnendejq3->isVisibleTo(&z));
    EXPECT_TRUE(z.btnendejq4->isVisibleTo(&z));
    // QSO_DATE[2] on the third line, then NAME[7] and QSL_SENT[12] both on the first line.
    drop(z, 1, 2);
    EXPECT_EQ(z.Listalt->Lines(), (std::vector<std::string>{"CALL[1]", "NAME[7]", "QSL_SENT[12]"}));
    drop(z, 1, 0);
    drop(z, 1, 0);
    EXPECT_EQ(z.Listneu->Lines()[0], "Rufzeichen(NAME[7])(QSL_SENT[12])");
    EXPECT_EQ(z.Listneu->Lines()[2], "Zeit(QSO_DATE[2])");
    // A drop below the last line does nothing.
    z.Listalt->setCurrentRow(0);
    z.ListneuDragDrop(z.Listneu, z.Listalt, 10, z.Listneu->height() - 6);
    EXPECT_EQ(z.Listalt->count(), 1);
    // Drops from anywhere else are refused.
    bool accept = true;
    z.ListneuDragOver(z.Listneu, z.Listneu, 5, 5, platform::dsDragMove, accept);
    EXPECT_FALSE(accept);
    z.ListaltDragOver(z.Listalt, z.Listalt, 5, 5, platform::dsDragMove, accept);
    EXPECT_FALSE(accept);
    QImage shot = z.grab().toImage();
    shot.save(QString::fromStdString(quivel::test::testOutputDir() + "/platzhalterzuordnung.png"));
    return clickOk(z); // CALL[1] left: "no" to going on
  });
  jaNein_ = {false};
  RemapPlatzhalter(blatt_.get(), nullptr);
  ASSERT_EQ(shownBisher_.size(), 1u);
  EXPECT_EQ(shownBisher_[0],
            (std::vector<std::string>{"CALL[1]", "QSO_DATE[2]", "NAME[7]", "QSL_SENT[12]"}));
  EXPECT_EQ(shownNeu_[0],
            (std::vector<std::string>{"Rufzeichen", "Datum", "Zeit", "Name", "Rapport"}));
  EXPECT_EQ(questions_, (std::vector<std::string>{
                            "Es wurden nicht alle Platzhalter zugeordnet. Zuordnung fortsetzen?"}));
  // Both date placeholders on line 3, which shows column 4 ("Zeit"), both entries of line 1
  // mapped, CALL deleted, the own-station placeholder untouched.
  EXPECT_EQ(felder(), (std::vector<int32_t>{1, 4, -1, 4, 3, 1}));
}

// A column read as a date with its time of day has a line for its date and one for its time:
// the template's start and end times dropped on the time line take the column and keep their
// time masks, a placeholder whose mask prints no time gets "hh:mm" there, the date on the date
// line keeps its own; the line after them stands for its own column.
TEST_F(RemapTest, TheTimeOfADateWithItsTimeOfDayHasALineOfItsOwn) {
  def().Art = logbook::laTextGetrennt;
  column(1, "CALL", 10);
  column(2, "ZEITPUNKT", 20, 'd', std::string(logbook::kDatumZeitFormat));
  column(3, "NAME", 20);
  TQxPlatzhalter *call = ph(1);
  TQxPlatzhalter *datum = ph(2, "dd.mm.yyyy");
  TQxPlatzhalter *zeit = ph(3, "hh:mm");
  TQxPlatzhalter *ende = ph(4, "hh:mm:ss");
  TQxPlatzhalter *name = ph(7);
  TQxPlatzhalter *notiz = ph(19);
  steps_.push_back([](Tphzuordnung &z) {
    // "bisher": CALL[1], QSO_DATE[2], TIME_ON[3], TIME_OFF[4], NAME[7], QSLCOMMENT[19].
    drop(z, 0, 0); // CALL on "Call"
    drop(z, 0, 1); // QSO_DATE on "Zeitpunkt"
    drop(z, 0, 2); // TIME_ON on "Zeitpunkt (Uhrzeit)"
    drop(z, 0, 2); // TIME_OFF there too
    drop(z, 0, 3); // NAME on "Name"
    drop(z, 0, 2); // QSLCOMMENT on the time line as well
    return clickOk(z);
  });
  RemapPlatzhalter(blatt_.get(), nullptr);
  ASSERT_EQ(shownNeu_.size(), 1u);
  EXPECT_EQ(shownNeu_[0],
            (std::vector<std::string>{"Call", "Zeitpunkt", "Zeitpunkt (Uhrzeit)", "Name"}));
  EXPECT_EQ(felder(), (std::vector<int32_t>{1, 2, 2, 2, 3, 2}));
  EXPECT_EQ(call->Format, "");
  EXPECT_EQ(datum->Format, "dd.mm.yyyy");
  EXPECT_EQ(zeit->Format, "hh:mm");
  EXPECT_EQ(ende->Format, "hh:mm:ss");
  EXPECT_EQ(name->Format, "");
  EXPECT_EQ(notiz->Format, "hh:mm");
}

TEST_F(RemapTest, UndoAndDeclinedCancelReopenTheFirstLists) {
  textLogbook();
  ph(1);
  ph(7, kEigen);
  ph(2);
  steps_.push_back([](Tphzuordnung &z) {
    drop(z, 0, 1);
    z.btnZurueck->click();
    return z.result();
  });
  steps_.push_back([](Tphzuordnung &z) {
    drop(z, 0, 1);
    return clickCancel(z);
  });
  steps_.push_back([](Tphzuordnung &z) {
    drop(z, 0, 0);
    drop(z, 0, 3);
    return clickOk(z);
  });
  // The cancel's own question "no" closes the dialog; "no" to "Alle Platzhalter löschen?"
  // then reopens it.
  jaNein_ = {false, false};
  RemapPlatzhalter(blatt_.get(), nullptr);
  ASSERT_EQ(shownBisher_.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shownBisher_[i], shownBisher_[0]);
    EXPECT_EQ(shownNeu_[i], shownNeu_[0]) << i;
  }
  EXPECT_EQ(shownBisher_[0], (std::vector<std::string>{"CALL[1]", "QSO_DATE[2]"}));
  EXPECT_EQ(questions_,
            (std::vector<std::string>{
                "Bei Abbruch werden alle Platzhalter gel\xF6scht. Zuordnung fortsetzen?",
                "Alle Platzhalter l\xF6schen?"}));
  EXPECT_EQ(felder(), (std::vector<int32_t>{1, 7, 5})); // line 4 shows column 5 ("Name")
}

TEST_F(RemapTest, ConfirmedCancelKeepsOnlyOwnStation) {
  textLogbook();
  ph(1);
  ph(2, kEigen);
  ph(7);
  steps_.push_back([](Tphzuordnung &z) {
    drop(z, 0, 0);
    return clickCancel(z); // one entry left: "no" to going on
  });
  jaNein_ = {false, true};
  RemapPlatzhalter(blatt_.get(), nullptr);
  EXPECT_EQ(felder(), (std::vector<int32_t>{-1, 2, -1}));
}

TEST_F(RemapTest, NoPlaceholdersNoDialog) {
  textLogbook();
  RemapPlatzhalter(blatt_.get(), nullptr);
  EXPECT_TRUE(shownBisher_.empty());
  // Only own-station placeholders: the dialog shows an empty "bisher" list, they all stay.
  ph(1, kEigen);
  steps_.push_back([](Tphzuordnung &z) { return clickOk(z); });
  RemapPlatzhalter(blatt_.get(), nullptr);
  ASSERT_EQ(shownBisher_.size(), 1u);
  EXPECT_TRUE(shownBisher_[0].empty());
  EXPECT_EQ(felder(), (std::vector<int32_t>{1}));
}

// Mouse events as the window system delivers them, so that Qt routes them to the widget under
// the pointer.
void remapSendMouse(QWidget *window, QEvent::Type type, QPoint pos) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, QPointF(pos), QPointF(pos), window->mapToGlobal(QPointF(pos)),
                    Qt::LeftButton, held, Qt::NoModifier);
  QGuiApplication::sendEvent(window->windowHandle(), &event);
}

TEST(Phzuordnung, AMouseDragMovesAnEntryOntoALine) {
  Tphzuordnung z;
  z.Listalt->SetLines({"CALL[1]", "NAME[7]"});
  z.Listneu->SetLines({"Call", "Name", "Datum"});
  z.show();
  QApplication::processEvents();
  const auto centre = [&z](TListBox *list, int row) {
    return list->viewport()->mapTo(&z, list->visualItemRect(list->item(row)).center());
  };
  const QPoint from = centre(z.Listalt, 1);
  const QPoint to = centre(z.Listneu, 1);
  remapSendMouse(&z, QEvent::MouseButtonPress, from);
  remapSendMouse(&z, QEvent::MouseMove, from + QPoint(20, 0));
  remapSendMouse(&z, QEvent::MouseMove, to);
  remapSendMouse(&z, QEvent::MouseButtonRelease, to);
  EXPECT_EQ(z.Listneu->Lines(), (std::vector<std::string>{"Call", "Name(NAME[7])", "Datum"}));
  EXPECT_EQ(z.Listalt->Lines(), (std::vector<std::string>{"CALL[1]"}));
  // Dropping back onto "bisher" is refused.
  const QPoint back = centre(z.Listalt, 0) + QPoint(0, 40);
  remapSendMouse(&z, QEvent::MouseButtonPress, centre(z.Listalt, 0));
  remapSendMouse(&z, QEvent::MouseMove, back);
  remapSendMouse(&z, QEvent::MouseButtonRelease, back);
  EXPECT_EQ(z.Listalt->Lines(), (std::vector<std::string>{"CALL[1]"}));
}

} // namespace
} // namespace quivel::editor
