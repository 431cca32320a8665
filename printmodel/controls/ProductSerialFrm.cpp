#include "printmodel/controls/ProductSerialFrm.h"

#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/ProductSerialDb.h"

#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Longer numbers do not fit a 64-bit counter.
constexpr int MaxDigits = 18;

// The number typed, a decimal rounded; 0 when none.
qint64 NumberOf(const QLineEdit *edit)
{
    return WholeNumberOf(edit).value_or(0);
}

QLineEdit *DigitEdit(int digits, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    MakeWholeNumberEdit(edit, TWholeNumbers::NotNegative, digits);
    edit->setStyleSheet(QStringLiteral("color: blue"));
    return edit;
}

}   // namespace

TPProductSerialFrm::TPProductSerialFrm(int digits, qint64 count, QWidget *parent)
    : QDialog(parent), FCount(count)
{
    setWindowTitle(QStringLiteral("设置编号范围"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (digits < 1 || digits > MaxDigits)
        digits = MaxDigits;
    RangeLabel = new QLabel(QStringLiteral("票据编号范围"), this);
    StartEdit = DigitEdit(digits, this);
    EndEdit = DigitEdit(digits, this);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setDefault(true);

    auto *edits = new QHBoxLayout;
    edits->addWidget(StartEdit);
    edits->addWidget(new QLabel(QStringLiteral("--"), this));
    edits->addWidget(EndEdit);
    auto *column = new QVBoxLayout(this);
    column->addWidget(RangeLabel);
    column->addLayout(edits);
    column->addWidget(OkButton, 0, Qt::AlignRight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(StartEdit, &QLineEdit::textChanged, this, [this] { StartChanged(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { Confirm(); });
}

qint64 TPProductSerialFrm::ProposedEnd(qint64 start, qint64 count)
{
    qint64 end = 0;
    if (__builtin_add_overflow(start, count - 1, &end) || end <= 0)
        return 0;
    return end;
}

void TPProductSerialFrm::StartChanged()
{
    EndEdit->setText(QString::number(ProposedEnd(NumberOf(StartEdit), FCount)));
}

TSerialBillRange TPProductSerialFrm::Range() const
{
    return {NumberOf(StartEdit), NumberOf(EndEdit)};
}

void TPProductSerialFrm::Confirm()
{
    // What is used is what is shown: a decimal typed last is shown rounded.
    for (QLineEdit *edit : {StartEdit, EndEdit})
        if (const std::optional<qint64> value = WholeNumberOf(edit); value && edit->text() != QString::number(*value))
            edit->setText(QString::number(*value));
    const TSerialBillRange range = Range();
    if (range.Last < range.First) {
        ErrorBox(QStringLiteral("编号范围不正确, 不能小于: 结束编号不能小于开始编号"));
        EndEdit->setFocus();
        return;
    }
    // One range holds at most one book of bills.
    const qint64 limit = ProposedEnd(range.First, FCount);
    if (FCount > 0 && range.Last > limit) {
        ErrorBox(QStringLiteral("编号范围不正确, 不能大于:") + QString::number(limit));
        EndEdit->setFocus();
        return;
    }
    accept();
}

static bool RunBillRangeDialog(int digits, qint64 count, TSerialBillRange &range)
{
    TPProductSerialFrm frm(digits, count, QApplication::activeWindow());
    if (frm.exec() != QDialog::Accepted)
        return false;
    range = frm.Range();
    return true;
}

TBillRangeDialog ProductSerialRangeDialog = RunBillRangeDialog;

void ResetProductSerialHooks()
{
    ProductSerialRangeDialog = RunBillRangeDialog;
    SerialOperatorCode = -99;
}
