/*
 * Hands each parent to the Qt base class, which then owns the widget; the tool button and the
 * frame also change their default look.
 */
#include "common/ui/XAdditional.h"

TXBitBtn::TXBitBtn(QWidget *parent)
    : QPushButton(parent)
{
}

TXSpeedButton::TXSpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    // The button's frame shows only while the mouse is over it.
    setAutoRaise(true);
}

TXStringGrid::TXStringGrid(QWidget *parent)
    : QTableWidget(parent)
{
}

TXImage::TXImage(QWidget *parent)
    : QLabel(parent)
{
}

TXShape::TXShape(QWidget *parent)
    : QWidget(parent)
{
}

TXBevel::TXBevel(QWidget *parent)
    : QFrame(parent)
{
    // Draws one horizontal line instead of a box around the frame.
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

TXScrollBox::TXScrollBox(QWidget *parent)
    : QScrollArea(parent)
{
}

TXSplitter::TXSplitter(QWidget *parent)
    : QSplitter(parent)
{
}

TXStaticText::TXStaticText(QWidget *parent)
    : QLabel(parent)
{
}

TXLabeledEdit::TXLabeledEdit(QWidget *parent)
    : QLineEdit(parent)
{
}
