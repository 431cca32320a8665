#include "common/ui/NumEdit.h"

#include "common/ui/MessageService.h"
#include "common/base/CommFun.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>

#include <cmath>
#include <limits>

namespace {

// The character a key press types: 8 for backspace, 13 for Enter, 0 for keys that type none
// (arrows, Home, Delete, and every key with Ctrl: the editing commands Ctrl+A, Ctrl+Z, ...).
char16_t TypedChar(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0;
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return 0;
    return text.at(0).unicode();
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void TNumberEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteChecked();
        event->accept();
        return;
    }
    const char16_t c = TypedChar(event);
    if (c == 0) {
        THintEdit::keyPressEvent(event);
        return;
    }
    KeyTyped(event, c);
}

QString TNumberEdit::TextAfterInsert(const QString &inserted) const
{
    QString result = text();
    if (hasSelectedText())
        result.replace(selectionStart(), selectedText().size(), inserted);
    else
        result.insert(cursorPosition(), inserted);
    return result;
}

bool TNumberEdit::InsertChecked(const QString &pasted)
{
    const QString trimmed = FoldText(pasted.trimmed());
    if (trimmed.isEmpty() || !TakesText(trimmed)) {
        MessageService().Beep();
        return false;
    }
    // An integer edit's lone "0" goes as it does before a typed digit. It is replaced as a
    // selection, in the same undo step as the insert, so an undo shows it again.
    if (IsIntegerZero())
        selectAll();
    insert(trimmed);
    return true;
}

QString TNumberEdit::FoldText(const QString &text) const
{
    return FoldFullWidth(text);
}

void TNumberEdit::PasteChecked()
{
    InsertChecked(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void TNumberEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        THintEdit::inputMethodEvent(event);
        return;
    }
    // What the input method commits is typed text (full-width digits from its full-width mode
    // are digits); the composition it still shows goes on as usual.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    THintEdit::inputMethodEvent(&composing);
    InsertChecked(event->commitString());
    event->accept();
}

void TNumberEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's paste goes through the same check as Ctrl+V. The action is known by the text
    // the edit gives it, in whatever language is loaded.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions())
        if (action->text().startsWith(pasteText)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &TNumberEdit::PasteChecked);
        }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TNumberEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        THintEdit::dragEnterEvent(event);
    else
        event->ignore();
}

void TNumberEdit::dropEvent(QDropEvent *event)
{
    // A drop from elsewhere is taken whole as a paste is; the edit's own text is not moved.
    if (isReadOnly() || !event->mimeData()->hasText() || event->source() == this) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    if (InsertChecked(event->mimeData()->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNumberEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection on X11: checked as a paste.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            InsertChecked(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    THintEdit::mouseReleaseEvent(event);
}

TIntEdit::TIntEdit(QWidget *parent)
    : TNumberEdit(parent)
{
    setText("0");
    resize(33, height());
    setMaxLength(9);
}

qint64 TIntEdit::Value() const
{
    bool ok = false;
    const qint64 big = text().toLongLong(&ok);
    if (!ok)
        return 0;
    if (big > std::numeric_limits<qint32>::max()) {
        AppMessageBox(nullptr, QStringLiteral("输入的数值超过整数范围\r\n") + text(),
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return 0;
    }
    const int small = text().toInt(&ok);
    if (!ok) {
        AppMessageBox(nullptr,
                      QStringLiteral("输入的数值不是有效整数\r\n") + "EConvertError\r'" + text()
                          + "' is not a valid integer value",
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return 0;
    }
    return small;
}

void TIntEdit::SetValue(qint64 value)
{
    setText(QString::number(value));
}

bool TIntEdit::IsIntegerZero() const
{
    return text() == "0";
}

bool TIntEdit::TakesText(const QString &inserted) const
{
    for (const QChar c : inserted)
        if (!IsDigit(c) && !(AllowMinus && c == u'-'))
            return false;
    if (!AllowMinus && text().size() > 1 && text().left(text().size() - 1).contains('-'))
        return false;
    // A number cut to the edit's length would be another number.
    const QString after = IsIntegerZero() ? inserted : TextAfterInsert(inserted);
    return after.size() <= maxLength();
}

void TIntEdit::KeyTyped(QKeyEvent *event, char16_t c)
{
    const bool allowed = c == 8 || c == 13 || (c >= u'0' && c <= u'9') || (AllowMinus && c == u'-');
    if (!allowed) {
        MessageService().Beep();
        return;
    }
    // The lone "0" goes as a selection the key replaces, so an undo brings it back.
    if (text() == "0" && c != 8 && c != 13)
        selectAll();
    if (!AllowMinus && text().size() > 1 && text().left(text().size() - 1).contains('-')) {
        MessageService().Beep();
        return;
    }
    THintEdit::keyPressEvent(event);
}

TFloatEdit::TFloatEdit(QWidget *parent)
    : TNumberEdit(parent)
{
    setText("0");
    resize(33, height());
}

double TFloatEdit::Value()
{
    if (text().isEmpty())
        setText("0");
    bool ok = false;
    const double value = QLocale::c().toDouble(text(), &ok);
    if (!ok) {
        AppMessageBox(nullptr,
                      QStringLiteral("转换数值出错") + "EConvertError\r'" + text()
                          + "' is not a valid floating point value",
                      QCoreApplication::applicationName(), MB_OK);
        return 0;
    }
    return value;
}

void TFloatEdit::SetValue(double value)
{
    setText(FloatEditText(value));
}

QString FloatEditText(double value)
{
    // Four decimals, as the currency type holds them; nearbyint rounds ties to even.
    const double scaled = std::nearbyint(value * 10000.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
        return QLocale::c().toString(value, 'g', 15);
    const qint64 units = static_cast<qint64>(scaled);
    const quint64 magnitude = units < 0 ? 0 - static_cast<quint64>(units) : units;
    QString result = QString::number(magnitude / 10000);
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        result += '.' + fraction;
    return units < 0 ? '-' + result : result;
}

QString TFloatEdit::FoldText(const QString &text) const
{
    // A decimal comma (1,5 from a sheet in a comma locale) is this edit's point.
    QString folded = TNumberEdit::FoldText(text);
    folded.replace(u',', u'.');
    return folded;
}

bool TFloatEdit::TakesText(const QString &inserted) const
{
    for (const QChar c : inserted)
        if (!IsDigit(c) && c != u'.')
            return false;
    const QString after = TextAfterInsert(inserted);
    return after.count('.') <= 1 && after.size() <= maxLength();
}

void TFloatEdit::KeyTyped(QKeyEvent *event, char16_t c)
{
    if (c == 8 || (c >= u'0' && c <= u'9')) {
        THintEdit::keyPressEvent(event);
        return;
    }
    // One separator, counted after the key replaces the selection.
    if (c == u'.' && TextAfterInsert(QStringLiteral(".")).count('.') == 1) {
        THintEdit::keyPressEvent(event);
        return;
    }
    MessageService().Beep();
}
