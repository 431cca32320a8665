/*
 * Builds an operator number from a shared operator code and a dictionary entry picked at run time.
 * BuildRunSettings loads the entries of the bound category into a radio group, and a choice there
 * leads to ChooseEntry, which writes the code and the entry's data into the edit. The code is read
 * at the moment of choosing, so changing it later leaves a number already shown as it is.
 */
#include "printmodel/controls/OpSerial.h"

#include "printmodel/model/QapHelpers.h"

#include "common/db/FbHelpers.h"

// One value shared by all operator-number controls in the process.
QString OpSerialOperatorCode;

void ResetOpSerialOperatorCode()
{
    OpSerialOperatorCode.clear();
}

namespace {

// Operator codes longer than this come from broken settings and are not padded to.
constexpr int MaxOpidPad = 100;

}   // namespace

TCustomOpSerial::TCustomOpSerial(QWidget *owner) : TPCostomEdit(owner)
{
    SetValidText(QString());
    // Blocks typing by the user; ChooseEntry still sets the text from code.
    setReadOnly(true);
}

std::unique_ptr<TPEditDesigned> TCustomOpSerial::NewDesign()
{
    return std::make_unique<TOpSerialDesigned>(this);
}

void TOpSerialDesigned::ChooseEntry(const QString &dictData)
{
    // With length 3, code "7" and data "AB" give "007AB". A length below 1 adds no padding, and
    // one of 500 is cut to 100.
    const QString code = FMaxOpidLen < 1
                             ? OpSerialOperatorCode
                             : PadLeftText(OpSerialOperatorCode, std::min(FMaxOpidLen, MaxOpidPad), QStringLiteral("0"));
    Edit()->SetValidText(code + dictData);
}

void TOpSerialDesigned::BuildRunSettings(QWidget *parent, int, QString &caption)
{
    caption = FSerialName.trimmed().isEmpty() ? GetHelpText() : FSerialName;
    int height = 20;
    // Without a parent or with another bind kind no query runs; the caller still gets the caption,
    // and the height stays 20.
    if (parent && GetBindKind() == 1) {
        const QString dir = GetDataSourceName().trimmed();
        TScopedQuery query;

        // Both sides of the comparison are trimmed, so padding blanks in the stored ID do not
        // prevent a match.
        query->SetSqlText(QStringLiteral("select INNERID, TITLE from PP_DICTDIR where Trim(INNERID) = :Dir"));
        query->ParamByName(QStringLiteral("Dir"), dir);
        query->RunOpen();
        const QString title = query->RecordCount() > 0 ? query->FieldAsString(QStringLiteral("TITLE")).trimmed()
                                                       : QString();

        query->SetSqlText(QStringLiteral("select ID, TITLE, DICTDATA from PP_DictDetail where Trim(DirId) = :Dir order by ID"));
        query->ParamByName(QStringLiteral("Dir"), dir);
        query->RunOpen();
        QStringList titles, data;
        QList<qint64> ids;
        // The three lists grow in the same pass, which keeps position k pointing at one entry in
        // each of them.
        for (query->First(); !query->Eof(); query->Next()) {
            titles << query->FieldAsString(QStringLiteral("TITLE"));
            data << query->FieldAsString(QStringLiteral("DICTDATA"));
            ids << query->FieldAsInt64(QStringLiteral("ID"));
        }

        auto *group = new TOpRadioGroup(parent);
        group->setTitle(title);
        QFont f = group->font();
        f.setPointSize(10);
        group->setFont(f);
        group->SetItems(titles);
        group->DictData = data;
        group->EntryIds = ids;
        // Four entries give a height of 150, so the dialog part below becomes 170 and the outer
        // window 220.
        group->setGeometry(10, 20, 120, 30 * int(titles.size()) + 30);
        // Connected after the items are set, so filling the group cannot trigger a choice. The
        // bounds test skips an index of -1 or one past the data.
        connect(group, &TXRadioGroup::ItemIndexChanged, this, [this, group](int index) {
            if (index >= 0 && index < group->DictData.size())
                ChooseEntry(group->DictData.at(index));
        });
        FGroup = group;
        height = group->height() + 20;
    }
    // The window to resize sits two levels above the parent; if either level is absent, nothing is
    // resized. Its width is kept.
    if (parent)
        if (QWidget *outer = parent->parentWidget())
            if (QWidget *grand = outer->parentWidget())
                grand->resize(grand->width(), height + 50);
}
