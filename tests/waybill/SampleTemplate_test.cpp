// The sample template of an older database: fitted at start while its user never changed it.
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/SampleTemplate.h"
#include "waybill/templates/TemplateStore.h"

#include "common/base/Base64.h"
#include "common/db/FbHelpers.h"
#include "printmodel/page/TemplateXml.h"
#include "support/ScratchDb.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString SampleId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01");

QString StoredPage()
{
    return Base64DecodeTextSafe(ReadStoredPage(SampleId).value_or(QString()));
}

// A property of an edit of the page text, by the edit's ID.
QString EditProp(const QString &xml, const char *id, const char *name)
{
    const qsizetype at = xml.indexOf(QStringLiteral("VALUE=\"%1\"").arg(QString::fromLatin1(id)));
    const qsizetype start = xml.lastIndexOf(QStringLiteral("<TQAPEdit "), at);
    const qsizetype end = xml.indexOf(QStringLiteral("</TQAPEdit>"), at);
    if (at < 0 || start < 0 || end < 0)
        return {};
    const auto m = QRegularExpression(QStringLiteral("<%1 VALUE=\"([^\"]*)\"").arg(QString::fromLatin1(name)))
                       .match(xml.mid(start, end - start));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The sample as databases were made before its edits were fitted, with the digest they got.
void StoreUnfittedSample(const QString &md5)
{
    QString xml = StoredPage();
    for (const char *id : {"SAMPLE_RECIPIENT_ADDRESS", "SAMPLE_SENDER_ADDRESS", "SAMPLE_RECIPIENT_PHONE",
                           "SAMPLE_SENDER_PHONE"}) {
        xml = SetControlPropInXml(xml, QStringLiteral("TQAPEdit"), QString::fromLatin1(id), QStringLiteral("AutoWrapble"),
                                  QStringLiteral("False"));
        xml = SetControlPropInXml(xml, QStringLiteral("TQAPEdit"), QString::fromLatin1(id), QStringLiteral("Height"),
                                  QStringLiteral("24"));
    }
    ASSERT_TRUE(ExecSql(QStringLiteral("update PP_Items set RPData = :page, Md5 = :md5 where InnerID = :id"),
                        {{QStringLiteral("page"), Base64EncodeTextSafe(xml)},
                         {QStringLiteral("md5"), md5},
                         {QStringLiteral("id"), SampleId}}))
        << FbLastError.toStdString();
}

TEST(SampleTemplate, ANewDatabaseHasItsAddressAndPhonesWrappingInTheirBoxes)
{
    ScratchDb db;
    const QString xml = StoredPage();
    ASSERT_TRUE(xml.startsWith(QStringLiteral("<?xml")));
    for (const TSampleFieldFit &f : SampleFieldFits()) {
        SCOPED_TRACE(f.Id);
        EXPECT_EQ(EditProp(xml, f.Id, "AutoWrapble"), QStringLiteral("True"));
        EXPECT_EQ(EditProp(xml, f.Id, "Width"), QString::number(f.Width));
        EXPECT_EQ(EditProp(xml, f.Id, "FontSize"), QString::number(f.FontSize));
    }
    EXPECT_EQ(FitSampleFields(xml), xml) << "fitted once";
}

// At start: the untouched sample of an older database is fitted as a new one is made; one its
// user saved (its digest changed) is kept as the user left it.
TEST(SampleTemplate, AnOlderDatabasesUntouchedSampleIsFittedAtStartAChangedOneKept)
{
    const struct
    {
        const char *Md5;
        bool Fitted;
    } cases[] = {{"7026435b6260f2470411602f1d4ae29b", true}, {"0123456789abcdef0123456789abcdef", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Md5);
        ScratchDb db;
        const QString made = StoredPage();
        StoreUnfittedSample(QString::fromLatin1(c.Md5));
        const QString before = StoredPage();
        ASSERT_EQ(EditProp(before, "SAMPLE_RECIPIENT_ADDRESS", "AutoWrapble"), QStringLiteral("False"));
        LoadStartupSettings();
        EXPECT_EQ(StoredPage(), c.Fitted ? made : before);
        LoadStartupSettings();   // a second start changes nothing more
        EXPECT_EQ(StoredPage(), c.Fitted ? made : before);
    }
}

} // namespace
