#include "printmodel/controls/CurrencyLabel.h"

#include "common/base/Log.h"
#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

QString MoneyFiguresText(int64_t amount, bool thousands, bool twoDecimals)
{
    if (!thousands && !twoDecimals)
        return MoneyToPlainText(amount);
    const bool negative = amount < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
    const uint64_t cents = (magnitude + 50) / 100;   // halves away from zero
    QString whole = QString::number(cents / 100);
    if (thousands)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    const QString text = whole + QStringLiteral(".%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return negative && cents ? u'-' + text : text;
}

TPCostomCurrencyLabel::TPCostomCurrencyLabel(QWidget *owner) : TCustomQAPCurrencyLabel(owner), TQapElementBase(this)
{
    SetTextStyle(1);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(12);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    resize(120, height());
}

TPCostomCurrencyLabel::~TPCostomCurrencyLabel()
{
    if (auto *edit = qobject_cast<TPCostomCurrencyEdit *>(FindControlById(LinkedEditId)))
        if (edit->GetLink() == this)
            edit->SetLink(nullptr);
    if (FDesigned)
        FDesigned->Unlink();
}

void TPCostomCurrencyLabel::SetTextStyle(int style)
{
    FTextStyle = style;
    Qt::Alignment h = Qt::AlignRight;
    if (style == 1)
        h = Qt::AlignLeft;
    else if (style == 2)
        h = Qt::AlignHCenter;
    setAlignment(h | Qt::AlignBottom);
    Reshow();
}

int TPCostomCurrencyLabel::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomCurrencyLabel::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

void TPCostomCurrencyLabel::SetMomey(qint64 amount)
{
    Amount = amount;
    if (amount != 0)
        DebugLog(QStringLiteral("Label.SetMomey(%1)-->").arg(GetID()) + MoneyToPlainText(amount));
    if (!BoShowSub) {
        DisplayAmount = amount;
    } else {
        SubFound = false;
        DisplayAmount = 0;
        const int64_t yuan = amount / 10000;
        const auto digitAmount = [](QChar c) -> int64_t { return c >= u'0' && c <= u'9' ? (c.unicode() - u'0') * 10000LL : 0; };
        if (SubIndex >= 0) {
            const QString s = QString::number(yuan);
            if (SubIndex < s.size()) {
                SubFound = true;
                DisplayAmount = digitAmount(s.at(s.size() - 1 - SubIndex));
            }
        } else {
            SubFound = true;
            const QString s = QString::number((amount - yuan * 10000) / 100);
            if (-int64_t(SubIndex) <= s.size()) {
                if (SubIndex == -2)
                    DisplayAmount = digitAmount(s.at(0));
                else if (SubIndex == -1)
                    DisplayAmount = digitAmount(s.size() == 2 ? s.at(1) : s.at(0));
            }
        }
    }
    UpdateText();
}

void TPCostomCurrencyLabel::UpdateText()
{
    QString sign = QStringLiteral("￥");
    switch (MoneyFlagType) {
    case TQAPCurrencyTypes::CMFT_US: sign = QStringLiteral("＄"); break;
    case TQAPCurrencyTypes::CMFT_UR: sign = QStringLiteral("€"); break;
    case TQAPCurrencyTypes::CMFT_EN: sign = QStringLiteral("￡"); break;
    default: break;
    }
    const int style = BoMoneyStyle1 ? 1 : 0;
    QString text;
    if (BoShowSub) {
        if (DisplayAmount == 0) {
            text = SubFound ? QStringLiteral("零") : QStringLiteral(" ");
        } else {
            text = GetCnMoney(style, DisplayAmount);
            text.remove(u'元');
            text.remove(u'￥');
        }
    } else if (BoNum) {
        const QString t = MoneyFiguresText(DisplayAmount, ShowKFlag, ShowKFlag || ShowDigits);
        text = ShowMoneyFlag ? sign + t : t;
    } else {
        text = GetCnMoney(style, DisplayAmount);
        if (!ForceShowEndText || !text.contains(u'分'))
            text += QStringLiteral("整");
    }
    SetMoneyText(StarStr + text + EndStr);
    if (DisplayAmount != 0)
        DebugLog(QStringLiteral("label.Caption(%1)-->").arg(GetID()) + GetMoneyText());
}

std::unique_ptr<TQapBaseDesigned> TPCostomCurrencyLabel::CreateDesign()
{
    auto design = std::make_unique<TPCurrencyLabelDesigned>(this);
    FDesigned = design.get();
    return design;
}

std::unique_ptr<TQapBasePrint> TPCostomCurrencyLabel::CreatePrintData()
{
    return std::make_unique<TPCurrencyLabelPrintData>(this);
}

// ---------------------------------------------------------------------------------------------

TPCurrencyLabelDesigned::TPCurrencyLabelDesigned(TPCostomCurrencyLabel *label)
    : TQapBaseDesigned(label), TQapTextDesignImpl(label, QStringLiteral("货币大写显示控件"))
{
    SetFontSize(12);
}

TPCurrencyLabelDesigned::~TPCurrencyLabelDesigned()
{
    Unlink();
}

void TPCurrencyLabelDesigned::Unlink()
{
    if (FDateLinkId.isEmpty())
        return;
    if (auto *event = DesignInterfaceOf<IQAPEvent>(FindControlById(FDateLinkId)))
        event->RemoveLink(Label()->GetID());
    FDateLinkId.clear();
}

QString TPCurrencyLabelDesigned::GetDateLinkId() const
{
    QWidget *link = Label()->GetLink();
    return link && ElementOf(link) ? ElementOf(link)->GetID() : QString();
}

void TPCurrencyLabelDesigned::SetDateLinkId(const QString &id)
{
    Unlink();
    FDateLinkId = id;
    QWidget *found = id.isEmpty() ? nullptr : FindControlById(id);
    auto *edit = qobject_cast<TPCostomCurrencyEdit *>(found);
    auto *event = DesignInterfaceOf<IQAPEvent>(found);
    if (!edit || !event) {
        // Only a money edit passes amounts on: anything else leaves the label unlinked.
        Label()->SetLink(nullptr);
        return;
    }
    Label()->SetLink(edit);
    event->AddLink(Label()->GetID());
}

void TPCurrencyLabelDesigned::GetStoreValue(TDataStoreValue &value)
{
    Label()->UpdateText();
    value.Clear();
    value.TypeCode = 6;
    value.TextValue = Label()->GetMoneyText();
}

std::unique_ptr<TPrintItemRec> TPCurrencyLabelPrintData::GetItem(int)
{
    auto *label = static_cast<TPCostomCurrencyLabel *>(Control());
    auto item = std::make_unique<TPrintItemRec>(BuildControlPrintItem(label, pikText, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(label->GetTextStyle());
    SetPrintItemText(*item, label->GetMoneyText());
    return item;
}
