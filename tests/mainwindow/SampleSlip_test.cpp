// The sample template filled through the window as a clerk fills it: a long address and two
// phones print inside their boxes on the form and as the screen shows them; the memo says only
// what the records could not keep.
#include "../waybill/PrintSupport.h"
#include "StartupSupport.h"

#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/runpanel/RunPanel.h"

#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace {

const QString Address = QStringLiteral("内蒙古自治区鄂尔多斯市康巴什区康巴什新区北区鄂尔多斯国际会展中心东侧二号楼三单元1201室前台收件处");
const QString Phones = QStringLiteral("冯涛 13611112222 15833334444");

TQAPEdit *SampleEdit(const char *id)
{
    for (QWidget *control : RunControlList().Controls())
        if (auto *edit = qobject_cast<TQAPEdit *>(control); edit && edit->GetID().trimmed() == QLatin1String(id))
            return edit;
    return nullptr;
}

// A click into the field, then the text as an input method commits it, word by word.
void Type(TQAPEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    edit->selectAll();
    for (const QString &word : text.split(QLatin1Char(' '))) {
        QInputMethodEvent commit;
        commit.setCommitString(word == text.section(QLatin1Char(' '), -1) ? word : word + QLatin1Char(' '));
        QApplication::sendEvent(edit, &commit);
    }
}

class SampleSlip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPrintControls();
        ASSERT_EQ(program.Start({}, true), 0);
        window = program.MainWindow();
        ASSERT_NE(CurrentPage, nullptr) << "the sample template opens at start";
        QApplication::setActiveWindow(window);
    }
    void QuickPrint() { emit window->Button(QStringLiteral("PNGButton2"))->clicked(); }
    // The printed lines of an edit, from the last print's job: the items at its left edge.
    static QStringList PrintedLines(const TQAPEdit *edit)
    {
        QStringList lines;
        if (const auto job = LoadLastPrintJob())
            for (int i = 0; i < job->ItemCount(); ++i) {
                const TPrintItemView item = job->Item(i);
                const TPrintRect r = item.DesignRect();
                if (item.Kind() == pikText && r.Left == edit->x() && r.Top >= edit->y() && r.Top < edit->y() + 100)
                    lines << GetPrintItemText(item);
            }
        return lines;
    }

    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    PdfPrinters printers{db.dir()};
    TQapLetterProgram program;
    TFrmMain *window = nullptr;
};

TEST_F(SampleSlip, ALongAddressAndTwoPhonesPrintInsideTheirBoxesAsTheScreenShowsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    TQAPEdit *address = SampleEdit("SAMPLE_RECIPIENT_ADDRESS");
    TQAPEdit *phones = SampleEdit("SAMPLE_RECIPIENT_PHONE");
    ASSERT_TRUE(address && phones);
    ASSERT_EQ(Address.size(), 50);
    Type(address, Address);
    Type(phones, Phones);
    ASSERT_EQ(address->text(), Address);
    ASSERT_EQ(phones->text(), Phones);
    QuickPrint();
    ASSERT_EQ(printers.Written().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->RunPanel->MessageLines().isEmpty()) << window->RunPanel->MessageLines().join(u'|').toStdString();

    constexpr int dpi = 200;
    const QImage page = RenderPdf(printers.Written().first(), dpi, db.dir());
    ASSERT_FALSE(page.isNull());
    const TEditPanels &form = *CurrentPage;
    const double mmX = double(form.RealWidth) / form.GetPageWidth();
    const double mmY = double(form.RealHeight) / form.GetPageHeight();
    ASSERT_EQ(form.PrintLeft, 0);
    ASSERT_EQ(form.PrintTop, 0);
    // Design pixels of the form to pixels of the rendered page.
    const auto onPage = [&](QPoint a, QPoint b) {
        return QRect(QPoint(qRound(a.x() * mmX / 25.4 * dpi), qRound(a.y() * mmY / 25.4 * dpi)),
                     QPoint(qRound(b.x() * mmX / 25.4 * dpi), qRound(b.y() * mmY / 25.4 * dpi)));
    };
    const struct
    {
        const char *What;
        TQAPEdit *Edit;
        QString Text;
        QRect Box;       // the form's printed box
        QRect Around;    // where its text could go: nothing else prints there
        int Lines;
    } fields[] = {
        {"address", address, Address, onPage({436, 156}, {862, 228}), onPage({436, 150}, {form.GetPageWidth(), 236}), 3},
        {"phones", phones, Phones, onPage({668, 84}, {862, 120}), onPage({640, 62}, {form.GetPageWidth(), 150}), 2},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.What);
        const QStringList printed = PrintedLines(f.Edit);
        EXPECT_EQ(printed.join(QString()), f.Text) << printed.join(u'|').toStdString();
        EXPECT_EQ(printed.size(), f.Lines);
        // The screen shows the first line in the edit and the others below it, as printed.
        EXPECT_EQ(f.Edit->DrawnWrappedLines(), printed.mid(1));
        const QRect ink = DarkBox(page, f.Around);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(f.Box.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                         << ink.height() << " box " << f.Box.x() << "," << f.Box.y() << " "
                                         << f.Box.width() << "x" << f.Box.height();
    }
    EXPECT_EQ(PrintedLines(phones).value(1), QStringLiteral("15833334444")) << "each number whole on its line";
}

// After the 50 characters the memo stays empty; a value longer than its column is named with
// its field and slip, and the next print clears it.
TEST_F(SampleSlip, TheMemoSaysOnlyWhatTheRecordsCouldNotKeep)
{
    TQAPEdit *address = SampleEdit("SAMPLE_RECIPIENT_ADDRESS");
    ASSERT_TRUE(address);
    Type(address, Address);
    QuickPrint();
    ASSERT_EQ(printers.Written().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->RunPanel->MessageLines().isEmpty()) << window->RunPanel->MessageLines().join(u'|').toStdString();

    QApplication::clipboard()->setText(QString(301, QChar(0x5730)));
    address->setFocus();
    address->selectAll();
    QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(address->text().size(), 301);
    QuickPrint();
    ASSERT_EQ(printers.Written().size(), 2) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    const QString number =
        Scalar(QStringLiteral("select first 1 VALUE_31 from PP_EXT_LETTER where ITYPE = 1 order by ID desc")).toString().trimmed();
    const QString slip = number.isEmpty() ? QStringLiteral("模板“通用快递单(示例)”") : QStringLiteral("运单") + number;
    // The text runs over the boxes below it, too.
    EXPECT_EQ(window->RunPanel->MessageLines(),
              (QStringList{QStringLiteral("“收件人--地址”的文字超出了打印框，打印不全"),
                           slip + QStringLiteral("的“收件人--地址”长度超过300，允许最大的数据长度为300，"
                                                "超出部分的数据未能以文本文件方式保存到历史记录中...")}));
    EXPECT_EQ(Scalar(QStringLiteral("select first 1 char_length(VALUE_4) from PP_EXT_LETTER where ITYPE = 1 order by ID desc")).toInt(),
              300);

    Type(address, Address);
    QuickPrint();
    ASSERT_EQ(printers.Written().size(), 3);
    EXPECT_TRUE(window->RunPanel->MessageLines().isEmpty()) << window->RunPanel->MessageLines().join(u'|').toStdString();
}

} // namespace
