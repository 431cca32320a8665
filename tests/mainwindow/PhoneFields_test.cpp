// Phone fields on the run panel typed in full width, as an input method's full-width mode types
// them: stored, printed and found as ASCII.
#include "PageSupport.h"

#include "waybill/PrintSupport.h"

#include "records/letters/LetterRecords.h"
#include "support/LetterCatalogue.h"
#include "waybill/templates/WaybillFields.h"

#include "common/base/CommFun.h"
#include "printmodel/job/PrinterUnits.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

namespace {

class PhoneFields : public TemplateFixture
{
protected:
    ~PhoneFields() override
    {
        PrintRoad() = TPrintRoad();
        AppSettings = TProgramSettings();
    }
};

// Each character as a key press with its text, the way a full-width key reaches the edit.
void TypeWide(QWidget *edit, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

// Text an input method commits at once.
void CommitWide(QWidget *edit, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

TEST_F(PhoneFields, AFullWidthMobileIsStoredPrintedAndFoundAsAscii)
{
    ASSERT_TRUE(OpenMadePage(*manager, {{"TQAPEdit", "NAME", 2},
                                        {"TQAPEdit", "TEL", 14},
                                        {"TQAPEdit", "LANDLINE", 6},
                                        {"TQAPEdit", "NOTE", 78},
                                        {"TQAPEdit", "AREA", 5},
                                        {"TQAPEdit", "MOBILE", 7},
                                        {"TQAPEdit", "SENDERTEL", 103},
                                        {"TQAPEdit", "SHOPTEL", 65},
                                        {"TQAPEdit", "SENDERCITY", 102}}));
    auto *tel = Control<TQAPEdit>("TEL");
    auto *landline = Control<TQAPEdit>("LANDLINE");
    auto *note = Control<TQAPEdit>("NOTE");
    ASSERT_TRUE(tel && landline && note);
    Control<TQAPEdit>("NAME")->setText(QStringLiteral("张三"));
    box.show();

    TypeWide(tel, QStringLiteral("１３８"));
    CommitWide(tel, QStringLiteral("１２３４"));
    TypeWide(tel, QStringLiteral("５６７８"));
    EXPECT_EQ(tel->text(), QStringLiteral("13812345678"));
    QApplication::clipboard()->setText(QStringLiteral("（０５７１）－６５１２３４５６"));
    QTest::keyClick(landline, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(landline->text(), QStringLiteral("(0571)-65123456"));
    TypeWide(note, QStringLiteral("１号"));   // not a phone: kept as typed
    EXPECT_EQ(note->text(), QStringLiteral("１号"));
    // The other phone fields: the area code, the mobile, the sender's and the shop's phone; the
    // sender's city beside them is no phone.
    for (const char *name : {"AREA", "MOBILE", "SENDERTEL", "SHOPTEL", "SENDERCITY"}) {
        auto *edit = Control<TQAPEdit>(name);
        ASSERT_TRUE(edit) << name;
        TypeWide(edit, QStringLiteral("０５７１"));
        EXPECT_EQ(edit->text(), QString::fromLatin1(name) == "SENDERCITY" ? QStringLiteral("０５７１") : QStringLiteral("0571"))
            << name;
    }

    PdfPrinters printers(db.dir());
    PrintRoad() = TPrintRoad();
    PrintRoad().DesktopAlert = [](const QString &, int) {};
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    QStringList printed;
    if (const auto job = LoadLastPrintJob())
        for (int i = 0; i < job->ItemCount(); ++i)
            if (job->Item(i).Kind() == pikText)
                printed << GetPrintItemText(job->Item(i));
    EXPECT_TRUE(printed.contains(QStringLiteral("13812345678"))) << printed.join(u'|').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("(0571)-65123456"))) << printed.join(u'|').toStdString();

    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_14, VALUE_6 from PP_EXT_LETTER where ITYPE = 1")));
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldAsString(QStringLiteral("VALUE_14")).trimmed(), QStringLiteral("13812345678"));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("VALUE_6")).trimmed(), QStringLiteral("(0571)-65123456"));

    // 查询统计 by the phone, typed in either width.
    TLetterRecordBrowser records;
    TLetterSearch s;
    s.Basic = true;
    s.ByDate = false;
    s.FieldIndex = CatalogueIndex(QStringLiteral("收件人--座机/手机"));
    for (const QString &typed : {QStringLiteral("1381234"), QStringLiteral("１３８１２３４")}) {
        s.Text = typed;
        ASSERT_TRUE(records.Search(s));
        records.Model().FetchAll();
        EXPECT_EQ(records.Model().RowCount(), 1) << typed.toStdString();
    }
}

// Every phone field folds what is typed in full width; the fields beside them keep it.
TEST_F(PhoneFields, EveryPhoneFieldFoldsAndNoOtherDoes)
{
    const struct
    {
        const char *name;
        int code;
        bool folds;
    } rows[] = {{"AREA", 5, true},           {"LANDLINE", 6, true},         {"MOBILE", 7, true},
                {"TEL", 14, true},           {"SHOPTEL", 65, true},         {"SENDERTEL", 103, true},
                {"SENDERCITY", 102, false},  {"SENDERADDR", 104, false},    {"NOTE", 78, false}};
    QList<TPageControl> controls;
    for (const auto &row : rows)
        controls.append({"TQAPEdit", row.name, row.code});
    ASSERT_TRUE(OpenMadePage(*manager, controls));
    box.show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *edit = Control<TQAPEdit>(row.name);
        ASSERT_NE(edit, nullptr);
        TypeWide(edit, QStringLiteral("０５７１"));
        EXPECT_EQ(edit->text(), row.folds ? QStringLiteral("0571") : QStringLiteral("０５７１"));
    }
}

} // namespace
