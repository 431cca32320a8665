/*
 * Places the address and phone edits of the built-in sample template at fixed positions with
 * wrapping on, and applies this to a database that still holds the unfitted sample.
 * FitOlderSampleTemplate compares the stored digest, then reads the page, decodes it, passes it
 * through FitSampleFields and saves it encoded again.
 */
#include "waybill/templates/SampleTemplate.h"

#include "waybill/templates/TemplateStore.h"

#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "printmodel/page/TemplateXml.h"

namespace {

const QString SampleTemplateId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01");
// The digest of the sample's page as databases were made with it before its edits were fitted.
const char *const UnfittedSampleMd5 = "7026435b6260f2470411602f1d4ae29b";

} // namespace

// The numbers are left, top, width, height and font size. Within a party both edits end at the
// same right edge: 274 + 142 and 60 + 356 both give 416. The recipient's edits are the sender's
// moved right by 426.
const QList<TSampleFieldFit> &SampleFieldFits()
{
    static const QList<TSampleFieldFit> fits = {
        {"SAMPLE_SENDER_PHONE", 274, 85, 142, 18, 9},
        {"SAMPLE_SENDER_ADDRESS", 60, 160, 356, 22, 11},
        {"SAMPLE_RECIPIENT_PHONE", 700, 85, 142, 18, 9},
        {"SAMPLE_RECIPIENT_ADDRESS", 486, 160, 356, 22, 11},
    };
    return fits;
}

QString FitSampleFields(const QString &pageXml)
{
    QString xml = pageXml;
    const QString edit = QStringLiteral("TQAPEdit");
    for (const TSampleFieldFit &f : SampleFieldFits()) {
        const QString id = QString::fromLatin1(f.Id);
        const std::pair<const char *, QString> values[] = {
            {"Left", QString::number(f.Left)},         {"Top", QString::number(f.Top)},
            {"Width", QString::number(f.Width)},       {"Height", QString::number(f.Height)},
            {"FontSize", QString::number(f.FontSize)}, {"AutoWrapble", QStringLiteral("True")},
        };
        // Each call works on the result of the one before, so the properties add up in one text.
        for (const auto &[name, value] : values)
            xml = SetControlPropInXml(xml, edit, id, QString::fromLatin1(name), value);
    }
    return xml;
}

bool FitOlderSampleTemplate()
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, QStringLiteral("select Md5 from PP_Items where Trim(InnerID) = :id"),
                      {{QStringLiteral("id"), SampleTemplateId}})) {
        LogError(QStringLiteral("示例模板未能读取: ") + FbLastError);
        return false;
    }
    // A database without the sample has nothing to fit, which counts as success.
    if (q.Query->RecordCount() == 0)
        return true;
    q.Query->First();
    // Only the Md5 column is compared, so a changed template is left before its page is read.
    if (q.Query->FieldAsString(QStringLiteral("Md5")).trimmed() != QLatin1String(UnfittedSampleMd5))
        return true;
    q.Query->RunClose();
    const std::optional<QString> stored = ReadStoredPage(SampleTemplateId);
    if (!stored) {
        LogError(QStringLiteral("示例模板未能读取: ") + FbLastError);
        return false;
    }
    const QString fitted = Base64EncodeTextSafe(FitSampleFields(Base64DecodeTextSafe(*stored)));
    if (!SaveTemplateData(fitted, SampleTemplateId))
        return false;
    LogInfo(QStringLiteral("示例模板的地址和电话框已改为自动换行"));
    return true;
}
