/*
 * Builds fixed-size buttons whose icon follows from their class: a constructor sets the texts,
 * then LoadGlyph maps the meta-object to a number and fetches that picture.
 */
#include "common/ui/XBitBtn.h"

#include "common/ui/Pictures.h"

TBitBtnDefault::TBitBtnDefault(QWidget *parent)
    : QPushButton(parent)
{
    setFixedSize(90, 30);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
}

void TBitBtnDefault::LoadGlyph()
{
    // Must run from the derived constructor: in the base constructor metaObject() would still be
    // the base's and GetId would give 0.
    setIcon(QIcon(GlyphPicture(GetId(metaObject()))));
}

TXOk::TXOk(QWidget *parent)
    : TBitBtnDefault(parent)
{
    setText(QStringLiteral("确定"));
    setToolTip(QStringLiteral("确定"));
    LoadGlyph();
}

TXExit::TXExit(QWidget *parent)
    : TBitBtnDefault(parent)
{
    setText(QStringLiteral("退出"));
    setToolTip(QStringLiteral("退出"));
    LoadGlyph();
}

int GetId(const QMetaObject *buttonClass)
{
    if (buttonClass == &TXExit::staticMetaObject)
        return 103;
    if (buttonClass == &TXOk::staticMetaObject)
        return 106;
    return 0;
}
