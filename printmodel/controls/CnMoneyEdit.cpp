#include "printmodel/controls/CnMoneyEdit.h"

#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"
#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QApplication>
#include <QPushButton>

TCustomCnMoneyEdit::TCustomCnMoneyEdit(QWidget *owner) : TPCustomZipCodeEdit(owner)
{
    DestroyCells();
    CreateCells();
    resize(width(), 50);
    CellsAtTop = true;

    FAmountInput = new TQapBaseEdit(this);
    FAmountInput->SetDisplayFormat(dfInteger);
    FAmountInput->setMaxLength(5);
    FAmountInput->HasMaxValue = true;
    FAmountInput->MaxValue = double(MaxAmount);
    // No amount below 0: a minus sign is refused as it is typed, and a value set is kept at 0.
    FAmountInput->HasMinValue = true;
    FAmountInput->MinValue = 0;
    FAmountInput->AllowMinus = false;
    FAmountInput->SetShowButton(false);
    // Its own font, the program's default: the control's font (the cells') does not reach it.
    QFont inputFont = QApplication::font(FAmountInput);
    inputFont.setResolveMask(QFont::AllPropertiesResolved);
    FAmountInput->setFont(inputFont);
    FAmountInput->clear();
    FAmountInput->resize(50, 21);
    FAmountInput->OnChange = [this](TInetSqlDbCombobox *) { AmountChanged(); };

    FPrompt = new TXLabel(QStringLiteral("输入金额->"), this);
    QPalette p = FPrompt->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    FPrompt->setPalette(p);
    FPrompt->resize(65, 17);

    Button()->setToolTip(GetButtonHint());
    HideButton();
    SetZipCodeEditWidth(35);
    resize(150, height());
    LayoutCells();
    LayoutInput();
    StoreFlag = 1101;
    AmountChanged();
}

TCustomCnMoneyEdit::~TCustomCnMoneyEdit()
{
    FAmountInput->OnChange = nullptr;
    delete FAmountInput;
    FAmountInput = nullptr;
    delete FPrompt;
    FPrompt = nullptr;
}

QString TCustomCnMoneyEdit::GetButtonHint() const
{
    return QStringLiteral("货币输入");
}

void TCustomCnMoneyEdit::InitCell(TXEdit *cell)
{
    cell->setReadOnly(true);
    cell->setProperty("qapNumbersOnly", false);
    cell->setProperty("qapCellKeys", false);
}

void TCustomCnMoneyEdit::SetValueText(const QString &text)
{
    bool outOfRange = false;
    const auto amount = ParseMoneyText(text, &outOfRange);
    int64_t yuan = 0;
    if (amount) {
        yuan = *amount / 10000;
        const int64_t rest = *amount % 10000;   // halves go to the even yuan
        if (rest > 5000 || rest < -5000 || ((rest == 5000 || rest == -5000) && yuan % 2 != 0))
            yuan += rest > 0 ? 1 : -1;
    }
    if (outOfRange || yuan < 0 || yuan > MaxAmount) {
        FRefused = true;
        FAmountInput->clear();
        for (int i = 0; i < CellsMade(); ++i)
            GetCellEdit(i)->clear();
        FRefused = true;   // clearing the input counted as a change
        WarningBox(QStringLiteral("代收货款金额 %1 超出了 0 到 %2 元的范围，未填入。").arg(text.trimmed()).arg(MaxAmount));
        return;
    }
    FAmountInput->setText(QString::number(yuan));
    AmountChanged();
}

int64_t TCustomCnMoneyEdit::Amount() const
{
    return FAmountInput->AsInteger();
}

QString TCustomCnMoneyEdit::GetValueText() const
{
    return QString::number(Amount());
}

void TCustomCnMoneyEdit::AmountChanged()
{
    FRefused = false;
    if (OnMoneyChange)
        OnMoneyChange(this);
    for (int i = 0; i < CellsMade(); ++i)
        GetCellEdit(i)->clear();
    QString t = CapitalDigitsReversed(Amount());
    t.remove(u'元');
    t.remove(u'角');
    t.remove(u'分');
    if (t.size() < 5)
        t += QStringLiteral("￥");
    const int n = qMin<int>(qMin(5, CellsMade()), int(t.size()));
    for (int i = 0; i < n; ++i)
        GetCellEdit(CellsMade() - 1 - i)->setText(t.mid(i, 1));
}

void TCustomCnMoneyEdit::LayoutInput()
{
    if (!FPrompt || !FAmountInput || CellsMade() == 0)
        return;
    const TXEdit *last = GetCellEdit(CellsMade() - 1);
    if (BoShowMoneyEditRight) {
        FPrompt->setGeometry(last->x() + last->width() + 2, last->y(), 65, FPrompt->height());
        FAmountInput->move(FAmountInput->x(), FPrompt->y());
    } else {
        FPrompt->setGeometry(2, height() - FPrompt->height() - 2, 65, FPrompt->height());
        FAmountInput->move(FAmountInput->x(), height() - FAmountInput->height() - 2);
    }
    const int gap = FPrompt->isHidden() ? 3 : 68;
    FAmountInput->setGeometry(last->x() + last->width() + UiMoneyOffSetX + gap, FAmountInput->y(), 50,
                              FAmountInput->height());
}

void TCustomCnMoneyEdit::resizeEvent(QResizeEvent *event)
{
    TPCustomZipCodeEdit::resizeEvent(event);
    LayoutInput();
}

std::unique_ptr<TQapBaseDesigned> TCustomCnMoneyEdit::CreateDesign()
{
    return std::make_unique<TPCnMoneyEditDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TCustomCnMoneyEdit::CreatePrintData()
{
    return std::make_unique<TPCnMoneyEditPrintData>(this);
}

// ---------------------------------------------------------------------------------------------

void TPCnMoneyEditDesigned::SetBoShowMoneyEditRight(bool on)
{
    Edit()->BoShowMoneyEditRight = on;
    if (!on)
        SetBoShowMoneylabel(false);
    Edit()->LayoutInput();
}

bool TPCnMoneyEditDesigned::GetBoShowMoneylabel() const
{
    return !Edit()->Prompt()->isHidden();
}

void TPCnMoneyEditDesigned::SetBoShowMoneylabel(bool on)
{
    Edit()->Prompt()->setVisible(on);
    Edit()->LayoutInput();
}

void TPCnMoneyEditDesigned::SetUiMoneyOffSetX(int v)
{
    Edit()->UiMoneyOffSetX = v;
    Edit()->LayoutInput();
}

// ---------------------------------------------------------------------------------------------

int TPCnMoneyEditPrintData::GetCount(int)
{
    if (Edit()->Refused())
        return 0;
    return 5 + (Edit()->BoPrintSmallMoney ? 1 : 0);
}

std::unique_ptr<TPrintItemRec> TPCnMoneyEditPrintData::GetItem(int index)
{
    TCustomCnMoneyEdit *edit = Edit();
    if (edit->Refused())
        return nullptr;
    if (!edit->BoPrintSmallMoney || index <= 4)
        return TPZipCodeEditPrintData::GetItem(index);

    const TQapBaseEdit *input = edit->AmountInput();
    const QString text = input->text();
    auto item = std::make_unique<TPrintItemRec>();
    IQAPDesign *design = edit->GetDesign();
    FillPrintItemHeader(item.get(), design);
    TPrintRect d = GetControlDesignRect(edit);
    d.Left += input->x();
    d.Right += input->x();
    d.Top += input->y();
    d.Bottom += input->y();
    item->SetDesignRect(d);
    item->SetRotationOn(true);
    if (auto *font = QapQuery<IQAPFontDesign>(design))
        item->SetRotation(font->GetFontExtStyle());
    item->SetKind(pikText);
    item->SetPrintRect(GetControlPrintRect(edit, false, input->x() + edit->PrintSmallMoneyOffSetX,
                                           edit->PrintSmallMoneyOffSetY));
    item->SetHAlignOn(true);
    item->SetHAlign(edit->TextStyle);
    SetPrintItemText(*item, text);
    return item;
}
