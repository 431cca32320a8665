#include "StartupSupport.h"

#include "waybill/settings/SchemaUpgrade.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"

#include "common/ui/ScriptedMessageService.h"
#include "common/ui/MyLinkEx.h"
#include "support/ScratchDb.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(GoodsTriggers, AnExistingDatabaseGetsThemAtStart)
{
    ScratchDb db;
    Exec({QStringLiteral("drop trigger PP_GOODS_IN_HISTROY_AI"), QStringLiteral("drop trigger PP_GOODS_STD_BI")});
    ASSERT_FALSE(TSchemaUpgrade::TriggerExists(QStringLiteral("PP_GOODS_IN_HISTROY_AI")));
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0);
    EXPECT_TRUE(TSchemaUpgrade::TriggerExists(QStringLiteral("PP_GOODS_IN_HISTROY_AI")));
    EXPECT_TRUE(TSchemaUpgrade::TriggerExists(QStringLiteral("PP_GOODS_STD_BI")));
    // A stock-in row makes the goods row with its ID.
    Exec({QStringLiteral("insert into PP_GOODS_IN_HISTROY (SID, ID, GOODSNAME, APPID, STATUS, AMOUNTF) "
                         "values (-1, 321, '样品', 2, 0, 0)")});
    EXPECT_EQ(Scalar(QStringLiteral("select SID || '/' || GOODSNAME || '/' || APPID || '/' || STATUS from PP_GOODS_STD "
                                    "where ID = 321"))
                  .toString(),
              QStringLiteral("321/样品/2/0"));
    // A second check finds them and changes nothing.
    EXPECT_TRUE(TSchemaUpgrade::EnsureGoodsTriggers());
}

TEST(RecordCommands, TheMainWindowOpensTheRecordWindows)
{
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, true), 0);
    TFrmMain *window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    const QList<QPair<const char *, QString>> commands = {
        {"PNGButton8", QStringLiteral("加入QQ群")},  {"PNGButton17", QStringLiteral("数据字典")},
        {"PNGButton12", QStringLiteral("用户管理")}, {"PNGButton15", QStringLiteral("商品管理")},
        {"PNGButton19", QStringLiteral("客户信息")}, {"PNGButton9", QStringLiteral("供应商")},
    };
    for (const auto &c : commands) {
        TCommandButton *button = window->Button(QString::fromLatin1(c.first));
        ASSERT_NE(button, nullptr) << c.first;
        EXPECT_TRUE(button->isEnabled()) << c.first;
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->windowTitle();
                modal->close();
            }
        });
        emit button->clicked();
        EXPECT_EQ(opened, c.second) << c.first;
    }
    // The group link of the template list opens the group box too.
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    emit window->WebLink_3->clicked();
    EXPECT_EQ(opened, QStringLiteral("加入QQ群"));
    EXPECT_TRUE(shell.Urls.isEmpty());  // no group page address set
}
