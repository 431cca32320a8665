#pragma once

#include <QDialog>

class QLabel;
class TXOk;
class TXRadioGroup;

// The radio-group choice dialog.
class TSelFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelFrm(QWidget *parent = nullptr);

    // Caption, label, one radio item per entry, the default chosen.
    void Setup(const QString &caption, const QString &labelText, int defaultIndex,
               const QStringList &items);

    QLabel *XLabel1;
    TXRadioGroup *XRadioGroup1;
    TXOk *XOk1;
};
