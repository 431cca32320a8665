#pragma once

// The option pages of lines ("直线") and shapes ("多边型"), with the pen-style buttons and the
// colour panel they share. Each change is written into the target's design object at once.

#include "printmodel/job/PrintColor.h"

#include <QColor>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QRadioButton;
class QSpinBox;

constexpr TColor clNone = 0x1FFFFFFF;

// A colour button whose menu offers "没有颜色", "自动" and "其它颜色".
class TColorPanel : public QToolButton
{
    Q_OBJECT
public:
    explicit TColorPanel(QWidget *parent = nullptr);
    TColor Color() const { return FColor; }
    // Shows the colour; no signal.
    void SetColor(TColor color);
    // Chooses as the menu does, with the signal.
    void ChooseColor(TColor color);
    // The dialog behind "其它颜色"; none when cancelled.
    std::function<std::optional<QColor>(const QColor &initial)> ChooseOther;

signals:
    void ColorChosen(TColor color);

private:
    TColor FColor = 0;
};

// The five exclusive pen-style buttons: solid, dash, dot, dash-dot, dash-dot-dot.
class TPenStyleButtons : public QWidget
{
    Q_OBJECT
public:
    explicit TPenStyleButtons(QWidget *parent = nullptr);
    // All up, then the one of the stored code down.
    void ShowCode(int code);
    // The code of the button that is down; none when none is.
    std::optional<int> Code() const;
    QToolButton *Button(int index) const { return FButtons[index]; }

signals:
    void Changed();

private:
    QToolButton *FButtons[5] = {};
};

class TLineOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TLineOptionPage(QWidget *parent = nullptr);
    void Fill(QWidget *control);
    void Apply();

    QButtonGroup *RG_Line1;
    QList<QRadioButton *> LineKinds;
    TPenStyleButtons *PenButtons;
    QSpinBox *Ed_LineWidth;
    TColorPanel *LineColor;

private:
    QPointer<QWidget> FTarget;
    bool FFilling = false;
};

class TShapeOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TShapeOptionPage(QWidget *parent = nullptr);
    void Fill(QWidget *control);
    void Apply();

    QButtonGroup *Rg_Shape1;
    QList<QRadioButton *> ShapeKinds;
    TPenStyleButtons *PenButtons;
    QSpinBox *Ed_ShapeWidth;
    QButtonGroup *Rg_Shape2;
    QList<QRadioButton *> FillKinds;
    TColorPanel *ShapeColor;

private:
    QPointer<QWidget> FTarget;
    bool FFilling = false;
};

// Checks the radio button of the index in an exclusive group, or none when it is beyond it.
void CheckGroupIndex(QButtonGroup *group, int index);
