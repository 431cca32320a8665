#pragma once

// The memo and the radio button of the page: plain wrapped controls without print interfaces.

#include "common/ui/XStandard.h"

class TQAPMemo : public TXMemo
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ toPlainText WRITE setPlainText)
public:
    using TXMemo::TXMemo;
};

class TQAPRadioButton : public TXRadioButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    using TXRadioButton::TXRadioButton;
};
