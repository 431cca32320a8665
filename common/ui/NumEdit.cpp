#include "common/ui/NumEdit.h"

#include "common/ui/MessageService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// The character a key press types, or 0 for keys that type none (arrows, Home, ...).
char16_t TypedChar(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

} // namespace

TIntEdit::TIntEdit(QWidget *parent)
    : THintEdit(parent)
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

void TIntEdit::keyPressEvent(QKeyEvent *event)
{
    const char16_t c = TypedChar(event);
    if (c == 0) {
        THintEdit::keyPressEvent(event);
        return;
    }
    const bool allowed = c == 8 || c == 13 || (c >= u'0' && c <= u'9') || (AllowMinus && c == u'-');
    if (!allowed) {
        MessageService().Beep();
        return;
    }
    if (text() == "0")
        clear();
    if (!AllowMinus && text().size() > 1 && text().left(text().size() - 1).contains('-')) {
        MessageService().Beep();
        return;
    }
    THintEdit::keyPressEvent(event);
}

TFloatEdit::TFloatEdit(QWidget *parent)
    : THintEdit(parent)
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

void TFloatEdit::keyPressEvent(QKeyEvent *event)
{
    const char16_t c = TypedChar(event);
    if (c == 0) {
        THintEdit::keyPressEvent(event);
        return;
    }
    if (c == 8 || (c >= u'0' && c <= u'9')) {
        THintEdit::keyPressEvent(event);
        return;
    }
    if (c == u'.' && !text().contains('.')) {
        THintEdit::keyPressEvent(event);
        return;
    }
    MessageService().Beep();
}
