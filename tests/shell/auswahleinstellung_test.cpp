// The named selections of QVAUSW: save, overwrite by the first 20 characters keeping the
// stored name, load by the list's selection, delete without a question, an empty name.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "shell/auswahleinstellung.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <string>

namespace quivel::shell {
namespace {

using lb_test = quivel::logbook::testing::LogbookTest;

class AuswahlEinstellungTest : public lb_test {
protected:
  static AuswahlBlock blockWith(uint8_t feld, const std::string &wert) {
    AuswahlBlock b{};
    b[0] = feld;
    b[8] = static_cast<uint8_t>(wert.size());
    std::copy(wert.begin(), wert.end(), b.begin() + 9);
    return b;
  }
  int save(const std::string &name, const std::string &bem, const AuswahlBlock &b) {
    TAuswahlEinstellung d(nullptr, TAuswahlEinstellung::Modus::Speichern);
    d.block = b;
    d.eName->setText(QString::fromStdString(name));
    d.eBem->setPlainText(QString::fromStdString(bem));
    if (d.btnSpeichernjq4->isEnabled())
      d.btnSpeichernjq4->click();
    else // an empty name leaves the button off until a list item is chosen
      d.btnSpeichernjq3Click();
    return d.result();
  }
  static QStringList names(TAuswahlEinstellung &d) {
    QStringList out;
    for (int i = 0; i < d.Liste->count(); ++i)
      out << d.Liste->item(i)->text();
    return out;
  }
};

TEST_F(AuswahlEinstellungTest, SaveOverwriteLoadAndDelete) {
  const std::string k40 = "QQ1AAA,QQ1BBB,QQ1CCC,QQ1DDD,QQ1EEE,QQ1FF";
  EXPECT_EQ(save("Nur CW ohne QQ1 Stationen", "erste", blockWith(2, k40)), 1);
  EXPECT_EQ(save("Contest", "zweite", blockWith(1, "X")), 1);
  // Same first 20 characters: remark and block replaced, the stored name kept.
  EXPECT_EQ(save("Nur CW ohne QQ1 Stat", "neu", blockWith(3, k40)), 1);
  // An empty name closes with 1 and stores nothing.
  EXPECT_EQ(save("   ", "leer", blockWith(4, "Y")), 1);

  TAuswahlEinstellung d(nullptr, TAuswahlEinstellung::Modus::Laden);
  EXPECT_TRUE(d.btnSpeichernjq4->isHidden());
  EXPECT_FALSE(d.btnLadenjq4->isEnabled());
  EXPECT_TRUE(d.eName->isReadOnly());
  EXPECT_EQ(names(d), (QStringList{"Contest", "Nur CW ohne QQ1 Stationen"}));
  // Loading takes the list's selection, not the name field's text.
  d.Liste->setCurrentRow(1);
  d.ListeClick();
  EXPECT_EQ(d.eBem->toPlainText(), "neu");
  d.eName->setText("Contest");
  d.btnLadenjq4->click();
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.block, blockWith(3, k40));

  TAuswahlEinstellung del(nullptr, TAuswahlEinstellung::Modus::Laden);
  del.Liste->setCurrentRow(0);
  del.ListeClick();
  del.btnLoeschenjq4->click();
  EXPECT_EQ(names(del), QStringList{"Nur CW ohne QQ1 Stationen"});
  EXPECT_TRUE(del.eName->text().isEmpty());
}

} // namespace
} // namespace quivel::shell
