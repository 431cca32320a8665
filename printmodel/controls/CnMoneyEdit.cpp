/*
 * Keeps a whole-yuan amount in a small input and mirrors it as capitals in read-only cells. Typed
 * and assigned amounts both end in AmountChanged, which rounds through WholeYuan, checks the range
 * and fills the cells or calls Refuse. The input's text is the only store of the amount; FRefused
 * separately records a refusal and stops printing until the next change. LayoutInput places prompt
 * and input and also works out where the figures print, so whatever affects the layout has to run
 * it again before an item is built.
 */
#include "printmodel/controls/CnMoneyEdit.h"

#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"
#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>

namespace {

// Whole yuan as typed: a "." ends the whole part, and what follows it is taken while typing; the
// input shows the rounded amount once it is left.
class TYuanValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // No sign is accepted, so a negative amount can come only through SetValueText.
        static const QRegularExpression pattern(QStringLiteral("^\\d*(\\.\\d*)?$"));
        if (!pattern.match(input).hasMatch())
            return Invalid;
        // Intermediate lets typing go on but makes Qt call fixup when the input is left.
        return input.contains(QLatin1Char('.')) ? Intermediate : Acceptable;
    }
    void fixup(QString &input) const override
    {
        // "1234.56" becomes "1235"; a lone "." has no digits and leaves the input empty.
        const std::optional<int64_t> yuan = WholeYuan(input);
        input = yuan ? QString::number(*yuan) : QString();
    }
};

} // namespace

std::optional<int64_t> WholeYuan(const QString &text, bool *outOfRange)
{
    const std::optional<int64_t> amount = ParseMoneyText(text, outOfRange);   // 1/10000 yuan
    if (!amount)
        return std::nullopt;
    // Division truncates toward zero and the remainder keeps the sign, so both signs round alike:
    // 12345600 gives 1234 and rest 5600, hence 1235; -5000 gives 0 and rest -5000, hence -1.
    int64_t yuan = *amount / 10000;
    const int64_t rest = *amount % 10000;
    if (rest >= 5000)
        ++yuan;
    else if (rest <= -5000)
        --yuan;
    return yuan;
}

TCustomCnMoneyEdit::TCustomCnMoneyEdit(QWidget *owner) : TPCustomZipCodeEdit(owner)
{
    // The cells are made anew because virtual calls in the base constructor do not reach this
    // class's GetCellCount and InitCell.
    EvenPitch = false;
    DestroyCells();
    CreateCells();
    resize(width(), 50);
    CellsAtTop = true;

    FAmountInput = new TQapBaseEdit(this);
    // Digits and one "." pass as typed; the amount is the text rounded to whole yuan. A longer
    // amount is not cut at five digits: it is refused with a warning.
    FAmountInput->SetDisplayFormat(dfDecimal);
    FAmountInput->setValidator(new TYuanValidator(FAmountInput));
    // A value set is kept within 0 and the highest amount.
    FAmountInput->HasMaxValue = true;
    FAmountInput->MaxValue = double(MaxAmount);
    FAmountInput->HasMinValue = true;
    FAmountInput->MinValue = 0;
    FAmountInput->SetShowButton(false);
    // Its own font, the program's default: the control's font (the cells') does not reach it.
    QFont inputFont = QApplication::font(FAmountInput);
    // With every property marked as set, Qt merges nothing from the parent's font into this one.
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
    // The cells are placed first because LayoutInput measures from the last one.
    LayoutCells();
    LayoutInput();
    StoreFlag = 1101;
    AmountChanged();
}

TCustomCnMoneyEdit::~TCustomCnMoneyEdit()
{
    // Detached first, so that nothing the input does while being deleted can call back into a
    // control that is being destroyed.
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
    const std::optional<int64_t> yuan = WholeYuan(text, &outOfRange);
    // The check is made on the rounded amount: 99999.4 passes as 99999, while 99999.5 becomes
    // 100000 and is refused.
    if (outOfRange || (yuan && (*yuan < 0 || *yuan > MaxAmount))) {
        Refuse(text);
        return;
    }
    // Text that is no number arrives here without a value and is entered as 0.
    FAmountInput->setText(QString::number(yuan.value_or(0)));
    // Called directly so that cells and FRefused are renewed even when the new text equals the
    // old.
    AmountChanged();
}

void TCustomCnMoneyEdit::Refuse(const QString &text)
{
    FAmountInput->clear();
    for (int i = 0; i < CellsMade(); ++i)
        GetCellEdit(i)->clear();
    FRefused = true;   // after clearing the input, which counted as a change
    WarningBox(QStringLiteral("代收货款金额 %1 超出了 0 到 %2 元的范围，未填入。").arg(text.trimmed()).arg(MaxAmount));
}

int64_t TCustomCnMoneyEdit::Amount() const
{
    return WholeYuan(FAmountInput->text()).value_or(0);
}

QString TCustomCnMoneyEdit::GetValueText() const
{
    return QString::number(Amount());
}

QString TCustomCnMoneyEdit::AmountText() const
{
    return FAmountInput->text().trimmed().isEmpty() ? QString() : GetValueText();
}

// Brings the cells into line with the input. OnMoneyChange runs before the range check, so a
// handler can be called for an amount that is then refused; it should look at the text or
// Refused() with that in mind.
void TCustomCnMoneyEdit::AmountChanged()
{
    FRefused = false;
    if (OnMoneyChange)
        OnMoneyChange(this);
    bool outOfRange = false;
    const std::optional<int64_t> typed = WholeYuan(FAmountInput->text(), &outOfRange);
    if (outOfRange || (typed && (*typed < 0 || *typed > MaxAmount))) {
        Refuse(FAmountInput->text());
        return;
    }
    for (int i = 0; i < CellsMade(); ++i)
        GetCellEdit(i)->clear();
    // The string runs from the lowest digit up; without the unit characters each character left
    // fills one cell.
    QString t = CapitalDigitsReversed(Amount());
    t.remove(u'元');
    t.remove(u'角');
    t.remove(u'分');
    // Appended last, the sign lands left of the highest digit. Five digits leave no cell for it.
    if (t.size() < 5)
        t += QStringLiteral("￥");
    // With five cells, character 0 goes to cell 4 and character 4 to cell 0.
    const int n = qMin<int>(qMin(5, CellsMade()), int(t.size()));
    for (int i = 0; i < n; ++i)
        GetCellEdit(CellsMade() - 1 - i)->setText(t.mid(i, 1));
}

// Works in two stages: first the figures' place beside the cells, then the input's real place,
// limited to the control's area. With SmallMoneyInside the second replaces the first as the
// printing place.
void TCustomCnMoneyEdit::LayoutInput()
{
    // A resize can arrive before the constructor has made these parts.
    if (!FPrompt || !FAmountInput || CellsMade() == 0)
        return;
    const TXEdit *last = GetCellEdit(CellsMade() - 1);
    const int cellsRight = last->x() + last->width();
    // The prompt starts 2 right of the cells and is 65 wide, so 68 leaves 1 free after it.
    // isHidden() is also false for a prompt whose parent is merely not shown yet, which
    // isVisible() would not tell apart.
    const int gap = FPrompt->isHidden() ? 3 : 68;
    const int inputWidth = 50;
    // The place the layout gives the input, where stored templates print the figures.
    FFiguresLeft = cellsRight + UiMoneyOffSetX + gap;
    FFiguresTop = BoShowMoneyEditRight ? last->y() : height() - FAmountInput->height() - 2;

    // Beside the cells only when prompt and input fit there; otherwise below them.
    const bool beside = BoShowMoneyEditRight && FFiguresLeft + inputWidth <= width() - 2;
    int top;
    if (beside) {
        FPrompt->setGeometry(cellsRight + 2, last->y(), 65, FPrompt->height());
        top = FPrompt->y();
    } else {
        FPrompt->setGeometry(2, height() - FPrompt->height() - 2, 65, FPrompt->height());
        top = qMax(height() - FAmountInput->height() - 2, 0);
    }
    // The input stays inside the control, right of the prompt where there is room, so that it
    // can be clicked at every size; it covers the prompt (or the cells) on a very small control.
    const int shownWidth = qBound(0, width() - 4, inputWidth);
    // At width 150 the input keeps its 50 and may start at 98 at most; at width 30 it shrinks to
    // 26 and starts at 2.
    const int rightmost = width() - 2 - shownWidth;
    const int leftmost = beside || FPrompt->isHidden() ? 2 : FPrompt->x() + FPrompt->width() + 3;
    // The right limit wins over the prompt: below the cells at width 100, the prompt asks for 70
    // but the limit is 48, so the input overlaps the prompt.
    const int left = qMax(qMin(FFiguresLeft, rightmost), qMin(leftmost, rightmost));
    FAmountInput->setGeometry(qMax(left, 2), top, shownWidth, FAmountInput->height());
    FAmountInput->raise();
    if (SmallMoneyInside) {
        FFiguresLeft = FAmountInput->x();
        FFiguresTop = FAmountInput->y();
    }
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
    // Switching the right-hand place off also hides the prompt; switching it on does not bring the
    // prompt back.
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

void TPCnMoneyEditDesigned::SetSmallMoneyInside(bool on)
{
    // The printing place is stored by LayoutInput, so setting the field alone would leave the old
    // one in use.
    Edit()->SmallMoneyInside = on;
    Edit()->LayoutInput();
}

void TPCnMoneyEditDesigned::SetUiMoneyOffSetX(int v)
{
    // The offset also counts in the test for room beside the cells, so a large one can move the
    // input below them.
    Edit()->UiMoneyOffSetX = v;
    Edit()->LayoutInput();
}

// ---------------------------------------------------------------------------------------------

int TPCnMoneyEditPrintData::GetCount(int)
{
    if (Edit()->Refused())
        return 0;
    // Items 0 to 4 are the cells; the figures, when printed, are item 5.
    return 5 + (Edit()->BoPrintSmallMoney ? 1 : 0);
}

std::unique_ptr<TPrintItemRec> TPCnMoneyEditPrintData::GetItem(int index)
{
    TCustomCnMoneyEdit *edit = Edit();
    if (edit->Refused())
        return nullptr;
    if (!edit->BoPrintSmallMoney || index <= 4)
        return TPZipCodeEditPrintData::GetItem(index);

    const QString text = edit->AmountText();
    auto item = std::make_unique<TPrintItemRec>();
    IQAPDesign *design = edit->GetDesign();
    FillPrintItemHeader(item.get(), design);
    TPrintRect d = GetControlDesignRect(edit);
    // Adding the same offset to opposite sides moves the rectangle without changing its size.
    d.Left += edit->FiguresLeft();
    d.Right += edit->FiguresLeft();
    d.Top += edit->FiguresTop();
    d.Bottom += edit->FiguresTop();
    item->SetDesignRect(d);
    item->SetRotationOn(true);
    if (auto *font = QapQuery<IQAPFontDesign>(design))
        item->SetRotation(font->GetFontExtStyle());
    item->SetKind(pikText);
    // Inside: where the input is shown, below the capitals; stored templates at the control's top.
    const int top = edit->SmallMoneyInside ? edit->FiguresTop() : 0;
    // The PrintSmallMoneyOffSet values move only the print rectangle, not the design rectangle set
    // above.
    item->SetPrintRect(GetControlPrintRect(edit, false, edit->FiguresLeft() + edit->PrintSmallMoneyOffSetX,
                                           top + edit->PrintSmallMoneyOffSetY));
    item->SetHAlignOn(true);
    item->SetHAlign(edit->TextStyle);
    SetPrintItemText(*item, text);
    return item;
}
