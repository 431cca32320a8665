#include "records/dialogs/AutoDelFrm.h"
#include "records/info/InfoFrm.h"

#include "common/base/IniFile.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/NumEdit.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(AutoDelFrm, AllDisablesTheRangeAndOnlyOkConfirms)
{
    TAutoDel_Frm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("批量删除"));
    EXPECT_TRUE(dialog.AllChecked());
    EXPECT_FALSE(dialog.EditFrom->isEnabled());
    EXPECT_EQ(dialog.EditFrom->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.EditTo->maxLength(), 9);
    dialog.CheckAll->click();
    EXPECT_TRUE(dialog.EditFrom->isEnabled());
    EXPECT_TRUE(dialog.EditTo->isEnabled());
    dialog.EditFrom->setText(QStringLiteral("3"));
    dialog.EditTo->setText(QStringLiteral("7"));
    EXPECT_EQ(dialog.FromId(), 3);
    EXPECT_EQ(dialog.ToId(), 7);
    dialog.CheckAll->click();
    EXPECT_FALSE(dialog.EditFrom->isEnabled());

    // Closing by the frame cancels; "确定" confirms.
    dialog.show();
    dialog.close();
    EXPECT_FALSE(dialog.Confirmed());
    dialog.show();
    dialog.BtnOk->click();
    EXPECT_TRUE(dialog.Confirmed());
}

TEST(InfoFrm, TheGroupPageOpensOnlyWithAnAddress)
{
    TempAppDir dir;
    QStringList opened;
    {
        TInfoFrm box;
        box.OpenUrl = [&](const QString &url) { opened << url; return true; };
        EXPECT_EQ(box.windowTitle(), QStringLiteral("加入QQ群"));
        box.WebLink_3->clicked();
        box.show();
        box.close();
        EXPECT_TRUE(opened.isEmpty());
    }
    ConfigIni().WriteString(QStringLiteral("Maker"), QStringLiteral("QQGroupNumber"), QStringLiteral("123456789"));
    ConfigIni().WriteString(QStringLiteral("Maker"), QStringLiteral("QQGroupPageUrl"), QStringLiteral("http://example.test/"));
    TInfoFrm box;
    box.OpenUrl = [&](const QString &url) { opened << url; return true; };
    EXPECT_EQ(box.XEdit1->text(), QStringLiteral("123456789"));
    box.cySpeedButton3->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123456789"));
    box.WebLink_3->clicked();
    box.show();
    box.cySpeedButton1->click();
    EXPECT_EQ(opened, QStringList(2, QStringLiteral("http://example.test/qqgroup.php?123456789")));
}
