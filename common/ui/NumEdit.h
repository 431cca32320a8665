#pragma once

#include "common/ui/HintEdit.h"

#include <QtGlobal>

// A number edit: typed characters pass its filter one by one; the standard editing keys (select
// all, copy, cut, undo, ...) work as in any edit; a paste, a drop or an input method's text is
// taken whole when it would pass the filter as typed (after FoldText), else refused whole with a
// beep.
class TNumberEdit : public THintEdit
{
    Q_OBJECT
public:
    using THintEdit::THintEdit;

    // Pastes the clipboard's text as Ctrl+V does: checked first.
    void PasteChecked();

protected:
    // Whether `text`, put over the selection or at the cursor, is taken.
    virtual bool TakesText(const QString &text) const = 0;
    // A typed character (8 backspace, 13 Enter) through the edit's filter.
    virtual void KeyTyped(QKeyEvent *event, char16_t c) = 0;
    // A pasted, dropped or composed text as the edit reads it: full-width forms folded to ASCII.
    virtual QString FoldText(const QString &text) const;
    // Whether the text is an integer edit's lone "0", which the first digit replaces.
    virtual bool IsIntegerZero() const { return false; }

    // The text after `text` replaces the selection, or goes in at the cursor.
    QString TextAfterInsert(const QString &text) const;

    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Refused whole with a beep unless the text, trimmed, is taken.
    bool InsertChecked(const QString &text);
};

// Integer edit: digits only; Value reads its text (0 on what it cannot read).
class TIntEdit : public TNumberEdit
{
    Q_OBJECT
public:
    explicit TIntEdit(QWidget *parent = nullptr);

    qint64 Value() const;
    void SetValue(qint64 value);
    bool AllowMinus = false;

protected:
    bool TakesText(const QString &text) const override;
    void KeyTyped(QKeyEvent *event, char16_t c) override;
    bool IsIntegerZero() const override;
};

// Decimal edit: digits and one "."; Value reads its text (0 on what it cannot read).
class TFloatEdit : public TNumberEdit
{
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget *parent = nullptr);

    // Empties become "0" first, so Value is not const.
    double Value();
    // Rounded to four decimals (ties to even), without trailing zeros.
    void SetValue(double value);

protected:
    QString FoldText(const QString &text) const override;
    bool TakesText(const QString &text) const override;
    void KeyTyped(QKeyEvent *event, char16_t c) override;
};

// The text a decimal edit shows for a value.
QString FloatEditText(double value);
