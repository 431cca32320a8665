/*
 * Keeps the settings behind one text edit and the link to the control its text comes from. Linking
 * records the source's ID here and registers this edit's ID with the source through IQAPEvent;
 * undoing takes that registration back. The wanted ID is kept even when no control answers to it,
 * so SetControlId can retry once the source takes its ID. The other setters translate between
 * properties and the edit's format, button and store type.
 */
#include "printmodel/controls/QapEditDesigned.h"

#include "common/base/LogGuard.h"
#include "printmodel/model/ControlRegistry.h"

TPEditDesigned::TPEditDesigned(TPCostomEdit *edit)
    : TQapBaseDesigned(edit), TQapTextDesignImpl(edit, QString()), FBackColor(edit->Color)
{
}

TPEditDesigned::~TPEditDesigned()
{
    // Does nothing after ReleaseLink, which has emptied the ID by then.
    UndoLink();
}

void TPEditDesigned::SetControlName(const QString &name)
{
    if (RenameControl(name))
        Edit()->SetValidText(QString());
}

void TPEditDesigned::SetControlId(const QString &id)
{
    // The new ID must be in place first, because the comparison and the lookups below work with
    // it.
    TQapTextDesignImpl::SetControlId(id);
    // Receivers loaded before their source find it now.
    const QString own = Edit()->GetID().trimmed();
    for (QWidget *control : CurrentControlList()->Controls()) {
        auto *receiver = qobject_cast<TPCostomEdit *>(control);
        if (!receiver || receiver == Edit() || receiver->Link)
            continue;
        TPEditDesigned *design = receiver->EditDesign();
        if (!design->FDateLinkId.trimmed().isEmpty()
            && design->FDateLinkId.trimmed().compare(own, Qt::CaseInsensitive) == 0)
            design->SetDateLinkId(design->FDateLinkId);
    }
}

QString TPEditDesigned::GetDateLinkId() const
{
    return Edit()->Link ? Edit()->Link->GetID() : QString();
}

// Leaves FDateLinkId as it is: SetControlId passes that very string by reference to SetDateLinkId,
// and clearing it here would lose the ID. Exceptions end here because the destructor calls this
// too.
void TPEditDesigned::UndoLink()
{
    if (FDateLinkId.isEmpty())
        return;
    try {
        QWidget *old = FindControlById(FDateLinkId);
        IQAPElment *element = ElementOf(old);
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        if (auto *events = design ? QapQuery<IQAPEvent>(design->GetDesignObject2()) : nullptr)
            events->RemoveLink(Edit()->GetID());
    } catch (...) {
        LogCurrentException(QStringLiteral("解除文字关联"));
    }
}

void TPEditDesigned::ReleaseLink()
{
    UndoLink();
    FDateLinkId.clear();
}

void TPEditDesigned::SetDateLinkId(const QString &id)
{
    // Comes before the new ID is stored, as the old source is found by the old one.
    UndoLink();
    FDateLinkId = id;
    Edit()->Link = nullptr;
    QWidget *source = FindControlById(id);
    if (!source)
        return;
    // Link is set only for a text edit. A source of another kind that offers IQAPEvent still gets
    // the ID registered, with Link left null.
    if (auto *edit = qobject_cast<TPCostomEdit *>(source))
        Edit()->Link = edit;
    IQAPElment *element = ElementOf(source);
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    if (auto *events = QapQuery<IQAPEvent>(design))
        events->AddLink(Edit()->GetID());
    else
        Edit()->Link = nullptr;
}

int TPEditDesigned::GetMaxCharLen() const
{
    const int length = Edit()->maxLength();
    // 0 stands for no limit: it is set as 32767 and read back as 0, while 20 stays 20.
    return length >= 32767 ? 0 : length;
}

void TPEditDesigned::SetMaxCharLen(int length)
{
    Edit()->setMaxLength(length <= 0 ? 32767 : length);
}

void TPEditDesigned::SetBoOnlyNum(bool on)
{
    // False changes nothing, so writing the three format flags with one of them true ends in that
    // format whatever their order.
    if (on)
        Edit()->SetDisplayFormat(dfInteger);
}

void TPEditDesigned::SetBoOnlyFloat(bool on)
{
    if (on)
        Edit()->SetDisplayFormat(dfCurrency);
}

void TPEditDesigned::SetBoOnlyFloat2(bool on)
{
    if (on)
        Edit()->SetDisplayFormat(dfDecimal);
}

void TPEditDesigned::SetBoUpperCase(bool on)
{
    if (on)
        Edit()->SetCharCase(ecUpperCase);
}

void TPEditDesigned::SetBoLowerCase(bool on)
{
    if (on)
        Edit()->SetCharCase(ecLowerCase);
}

void TPEditDesigned::SetBakcGroundColor(TColor color)
{
    FBackColor = color;
    Edit()->SetColor(color);
}

void TPEditDesigned::SetFloatValue(double value)
{
    TPCostomEdit *edit = Edit();
    // With the handler taken out the number is not pushed to linked edits. It is put back on both
    // ways out, so an exception does not cut the pushing off.
    auto handler = std::move(edit->OnChange);
    edit->OnChange = nullptr;
    try {
        if (edit->DisplayFormat() == dfDecimal)
            edit->SetValidText(PriceDecimalText(value, PriceDecimals));
        else
            edit->SetValue(value);
    } catch (...) {
        edit->OnChange = std::move(handler);
        throw;
    }
    edit->OnChange = std::move(handler);
}

bool TPEditDesigned::AcceptsValue() const
{
    return FDbStoreFlag != 90 && FDbStoreFlag != 1100 && FDbStoreFlag != 1104 && FDbStoreFlag != 4;
}

int TPEditDesigned::GetStoreType() const
{
    // Must stay in step with the switch in GetStoreValue, which fills the field that goes with
    // each code. dfDecimal falls under the default and is stored as text.
    switch (Edit()->DisplayFormat()) {
    case dfInteger: return 2;
    case dfFloat: return 4;
    case dfCurrency: return 3;
    default: return 6;
    }
}

void TPEditDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    value.TypeCode = GetStoreType();
    switch (Edit()->DisplayFormat()) {
    case dfInteger: value.IntValue = Edit()->AsInteger(); break;
    case dfFloat: value.FloatValue = Edit()->AsFloat(); break;
    case dfCurrency: value.MoneyValue = Edit()->AsCurrency(); break;
    default: value.TextValue = Edit()->text(); break;
    }
}

int TPEditDesigned::GetDbStoreFlag() const
{
    if (FDbStoreFlag == 91 || FDbStoreFlag == 92 || FDbStoreFlag == 93)
        Edit()->ShowRightQuickConfig = false;
    return FDbStoreFlag;
}

void TPEditDesigned::SetDbStoreFlag(int flag)
{
    FDbStoreFlag = flag;
    Edit()->DbStoreFlag = flag;
    // A flag of 0 or less leaves the button as it was.
    if (flag > 0)
        Edit()->SetShowRightBtn(true);
}

void TPEditDesigned::SetBindKind(int kind)
{
    FBindKind = kind;
    Edit()->BindKind = kind;
    const int f = FDbStoreFlag;
    // Uses the flag already stored, so the flag should be set before the kind. Flag 3 with kind 0
    // shows the button; flag 20 with kind 0 hides it, though SetDbStoreFlag had shown it.
    const bool lookup = (f >= 1 && f <= 7) || f == 14 || (f >= 101 && f <= 105);
    Edit()->SetShowRightBtn(kind == 1 || lookup);
}

void TPEditDesigned::SetDataSourceName(const QString &name)
{
    // Names are dropped while the kind is -1, so SetBindKind has to come first.
    if (FBindKind != -1)
        FDataSourceName = name;
}

void TPEditDesigned::SetBoundValue(const QString &value)
{
    FBoundValue = value;
    Edit()->SetValidText(value);
    // Setting the same text again emits no textChanged, so the redraw is asked for directly.
    Edit()->DrawWrappedLines();
}

QString TPEditDesigned::HelpCaption() const
{
    const QString cls = QString::fromLatin1(Edit()->metaObject()->className());
    if (cls == QLatin1String("TQAPEdit"))
        return QStringLiteral("通用文字编辑框");
    if (cls == QLatin1String("TOpSerial"))
        return QStringLiteral("操作员");
    if (cls == QLatin1String("TQapAreaEdit"))
        return QStringLiteral("大头笔");
    return QStringLiteral("产品流水号");
}
