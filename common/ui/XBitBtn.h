#pragma once

#include <QPushButton>

// A bitmap button, 90 x 30, whose glyph is the preset picture of its class.
class TBitBtnDefault : public QPushButton
{
    Q_OBJECT
public:
    explicit TBitBtnDefault(QWidget *parent = nullptr);

protected:
    // Loads the glyph GetId gives for the button's class.
    void LoadGlyph();
};

class TXOk : public TBitBtnDefault
{
    Q_OBJECT
public:
    explicit TXOk(QWidget *parent = nullptr);
};

class TXExit : public TBitBtnDefault
{
    Q_OBJECT
public:
    explicit TXExit(QWidget *parent = nullptr);
};

// The glyph number of a preset button class: 103 for TXExit, 106 for TXOk, 0 otherwise.
int GetId(const QMetaObject *buttonClass);
