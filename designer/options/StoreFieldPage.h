#pragma once

// The option page "快递单数据保存选项": one radio button per waybill field of the catalogue in
// its group box, each tagged with the field's store code, and "无" (code 0). A click gives the
// target that DbStoreFlag.

#include <QList>
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QRadioButton;

class TStoreFieldOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TStoreFieldOptionPage(QWidget *parent = nullptr);
    // Checks the buttons of the target's code, "无" when no shown button has it.
    void Fill(QWidget *control);
    // What a click on the button does.
    void ChooseButton(QRadioButton *button);

    // The store code a button stands for.
    static int Tag(const QRadioButton *button);
    // The buttons of a code, in catalogue order.
    QList<QRadioButton *> ButtonsOfCode(int code) const;
    QList<QRadioButton *> CheckedButtons() const;

    QList<QGroupBox *> Groups;
    QList<QRadioButton *> FieldButtons;
    QRadioButton *NoneButton;   // "无"

private:
    QPointer<QWidget> FTarget;
    bool FFilling = false;
};
