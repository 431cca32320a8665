#include "StartupSupport.h"

#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/templates/TemplateManager.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressPanel.h"

#include "common/base/AppFolder.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"
#include "support/ScratchDb.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <ostream>

// Failures show texts, not their bytes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class MainWindowAddress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPrintControls();   // as the program's entry point does
        ASSERT_EQ(program.Start({}, true), 0);
        window = program.MainWindow();
        ASSERT_NE(window, nullptr);
        window->Templates->OpenSelectedTemplate();
        ASSERT_NE(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")), nullptr);
    }
    QString FieldText(const char *id)
    {
        auto *edit = qobject_cast<QLineEdit *>(FindControlById(QString::fromLatin1(id)));
        return edit ? edit->text() : QStringLiteral("<missing>");
    }
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    TFrmMain *window = nullptr;
};

TEST_F(MainWindowAddress, StartFillsTheListsAndStartsThePoll)
{
    EXPECT_EQ(ProvinceList().Count(), 68);
    EXPECT_EQ(SurnameList().Count(), 1071);
    ASSERT_NE(window->AddressPanel, nullptr);
    EXPECT_EQ(window->AddressPanel->parentWidget(), window->TaddrPanel);
    EXPECT_TRUE(window->AddressPanel->Timer2->isActive());
    EXPECT_EQ(window->AddressPanel->Timer2->interval(), 300);
    EXPECT_TRUE(bool(window->Templates->Hooks.AddressChanged));
    for (const char *name : {"PNGButton30", "PNGButton33", "PNGButton34", "PNGButton35"})
        EXPECT_TRUE(window->Button(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(MainWindowAddress, ToolbarCommandRecognisesTheClipboardIntoTheOpenTemplate)
{
    QApplication::clipboard()->setText(QString());
    emit window->Button(QStringLiteral("PNGButton30"))->clicked();
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("请将地址拷贝到粘贴板！")});

    QApplication::clipboard()->setText(QStringLiteral("张三，0571-65123456，13812345678，浙江省杭州市西湖区文三路100号，310000"));
    window->PNGButton30Click();
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_NAME"), QStringLiteral("张三"));
    // The sample template has no area-code field, so the landline keeps its area code.
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_PHONE"), QStringLiteral("0571-65123456/13812345678"));
    // The recipient's zip boxes are marked for the parser and take the zip code; the landline is
    // placed in the phone field, so it is no leftover.
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_ADDRESS"), QStringLiteral("浙江省杭州市西湖区文三路100号"));
    auto *zip = dynamic_cast<TPCustomZipCodeEdit *>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_ZIP")));
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("310000"));
    EXPECT_EQ(FieldText("SAMPLE_SENDER_NAME"), QString());
}

// A recognised address longer than its field shows its start, where a clerk reads it.
TEST_F(MainWindowAddress, ALongRecognisedAddressShowsItsStart)
{
    window->show();
    const QString address = QStringLiteral("内蒙古自治区鄂尔多斯市康巴什区康巴什新区鄂尔多斯国际会展中心东侧北路一号楼三单元七层七零一");
    QApplication::clipboard()->setText(QStringLiteral("冯涛 13611112222 ") + address);
    window->PNGButton30Click();
    auto *edit = qobject_cast<QLineEdit *>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_ADDRESS")));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->text(), address);
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(address), edit->width()) << "longer than its field";
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 4) << "the start is in view";
}

TEST_F(MainWindowAddress, HandedOverAddressIsRecognisedOnTheTimer)
{
    QFile text(AppFilePath(QStringLiteral("Addr.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("\xEF\xBB\xBF") + QStringLiteral("李四 13912345678 江苏省南京市鼓楼区中山路1号").toUtf8());
    text.close();
    QFile ini(AppFilePath(QStringLiteral("addr.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[addr]\r\nflag=1\r\n");
    ini.close();
    // The main window's poll picks it up within a few ticks.
    for (int i = 0; i < 30 && FieldText("SAMPLE_RECIPIENT_NAME") != QStringLiteral("李四"); ++i)
        QTest::qWait(100);
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_NAME"), QStringLiteral("李四"));
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_ADDRESS"), QStringLiteral("江苏省南京市鼓楼区中山路1号"));
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_PHONE"), QStringLiteral("13912345678"));
    EXPECT_EQ(window->AddressPanel->AddMemo->toPlainText(), QStringLiteral("李四 13912345678 江苏省南京市鼓楼区中山路1号"));
}

// Labels without a colon, a company label, pictures as labels, a mobile in groups with a note, a
// landline in full-width brackets with its extension, 收 after a name, an order number: each read
// into the sample template's fields through the toolbar command.
TEST_F(MainWindowAddress, PastedFormsFillTheSampleTemplatesFields)
{
    struct TRow
    {
        const char *Text, *Company, *Name, *Phone, *Address;
    };
    const TRow rows[] = {
        {"收件人 李明 13800001111 浙江省杭州市西湖区文三路100号", "", "李明", "13800001111",
         "浙江省杭州市西湖区文三路100号"},
        {"收货人：洪七公\n公司：丐帮物流有限公司\n手机：13800001111\n地址：江苏省常州市武进区湖塘镇人民路1号",
         "丐帮物流有限公司", "洪七公", "13800001111", "江苏省常州市武进区湖塘镇人民路1号"},
        {"👤司徒明\n📞16910792906\n🏠浙江省杭州市西湖区文三路100号", "", "司徒明", "16910792906",
         "浙江省杭州市西湖区文三路100号"},
        {"张三收 1381 2345 678（微信同号） （0571）87654321转802 浙江省杭州市西湖区文三路100号\n订单号：7372009691314662813", "",
         "张三", "(0571)87654321转802/13812345678", "浙江省杭州市西湖区文三路100号"},
        {"【备注：周末不收货】丁怡锐 19882118636 绍兴柯桥润泽大院8-1314", "", "丁怡锐", "19882118636",
         "【备注周末不收货】绍兴柯桥润泽大院8-1314"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Text);
        QApplication::clipboard()->setText(QString::fromUtf8(row.Text));
        emit window->Button(QStringLiteral("PNGButton30"))->clicked();
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_COMPANY"), QString::fromUtf8(row.Company));
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_NAME"), QString::fromUtf8(row.Name));
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_PHONE"), QString::fromUtf8(row.Phone));
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_ADDRESS"), QString::fromUtf8(row.Address));
    }
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(u'|').toStdString();
}

// Two orders copied at once through the toolbar's 地址识别 on the sample template: the first
// recipient fills the slip, and the box shown after the fields are filled names the second, or a
// dropped identity number.
TEST_F(MainWindowAddress, TwoRecipientsFillTheFirstAndTheBoxNamesTheOther)
{
    const struct { const char *Text, *Notice; } cases[] = {
        {"张三 13812345678 浙江省杭州市西湖区文三路100号\n李四 13912345678 江苏省南京市鼓楼区中山路1号",
         "文本中有2个收件人，只填写了第1个：张三 13812345678\r\n没有填写：李四 13912345678 江苏省南京市鼓楼区中山路1号"},
        {"收件人：张三\n电话：13812345678\n地址：浙江省杭州市西湖区文三路100号\n\n收件人：李四\n电话：13912345678\n"
         "地址：江苏省南京市鼓楼区中山路1号",
         "文本中有2个收件人，只填写了第1个：张三 13812345678\r\n"
         "没有填写：收件人:李四 电话:13912345678 地址:江苏省南京市鼓楼区中山路1号"},
        {"张三 13812345678 身份证330102199001011234 浙江省杭州市西湖区文三路100号", "身份证号码没有填写：330102199001011234"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        boxes.Calls.clear();
        QApplication::clipboard()->setText(QString::fromUtf8(c.Text));
        emit window->Button(QStringLiteral("PNGButton30"))->clicked();
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_NAME"), QStringLiteral("张三"));
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_PHONE"), QStringLiteral("13812345678"));
        EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_ADDRESS"), QStringLiteral("浙江省杭州市西湖区文三路100号"));
        EXPECT_EQ(boxes.BoxTexts(), QStringList{QString::fromUtf8(c.Notice)});
    }
    boxes.Calls.clear();
    QApplication::clipboard()->setText(QStringLiteral("李四 13912345678 江苏省南京市鼓楼区中山路1号"));
    window->PNGButton30Click();
    EXPECT_EQ(FieldText("SAMPLE_RECIPIENT_NAME"), QStringLiteral("李四"));
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());
}

} // namespace
