#pragma once

// The dialog that asks for a bill-number range: a start and an end number; changing the start
// proposes an end that holds a whole book of bills.

#include "printmodel/controls/ProductSerialDb.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPProductSerialFrm : public QDialog
{
    Q_OBJECT
public:
    // digits: the longest number an edit takes; count: the bills of one range.
    TPProductSerialFrm(int digits, qint64 count, QWidget *parent = nullptr);

    // The "确定" button: checks the range and, when it holds, accepts the dialog.
    void Confirm();
    TSerialBillRange Range() const;
    // The end that goes with a start: start + count - 1, or 0 when that is not above 0 or
    // does not fit.
    static qint64 ProposedEnd(qint64 start, qint64 count);

    QLabel *RangeLabel;
    QLineEdit *StartEdit;
    QLineEdit *EndEdit;
    QPushButton *OkButton;

private:
    void StartChanged();
    qint64 FCount;
};
