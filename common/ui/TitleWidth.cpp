#include "common/ui/TitleWidth.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace {
// The icon, the minimise, maximise and close buttons and the frame's paddings.
constexpr int kFrameAllowance = 150;
} // namespace

int WholeTitleWidth(const QWidget *window)
{
    QString title = window->windowTitle();
    title.remove(QStringLiteral("[*]"));
    // As the platform window writes it: the display name follows a title that is not it.
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && title != program)
        title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    QFont font = window->font();
    font.setBold(true);   // most frames write the title bold
    return QFontMetrics(font).horizontalAdvance(title) + kFrameAllowance;
}

void ShowWholeTitle(QWidget *window)
{
    window->setMinimumWidth(std::max(window->minimumWidth(), WholeTitleWidth(window)));
}
