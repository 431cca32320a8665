#include "mainwindow/main/Ribbon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonHeight = 62;
constexpr int kGroupHeight = kButtonHeight + 10;

} // namespace

QImage CommandIcon(const QString &caption, const QColor &color, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(130));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font = painter.font();
    font.setPixelSize(size * 5 / 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.trimmed().left(1));
    return image;
}

TCommandButton::TCommandButton(const QString &name, const QString &caption, const QString &hint,
                               const QColor &color, QWidget *parent)
    : TCustomRukButton(parent)
{
    setObjectName(name);
    SetCaption(caption);
    setToolTip(hint);
    SetButtonLayout(pbsImageAbove);
    SetButtonStyle(pbsFlat);
    const QImage icon = CommandIcon(caption, color);
    SetImageNormal(icon);
    SetImageOver(CommandIcon(caption, color.lighter(115)));
    SetImageDown(CommandIcon(caption, color.darker(115)));
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    const int textWidth = QFontMetrics(f).horizontalAdvance(caption);
    resize(std::max(48, textWidth + 14), kButtonHeight);
}

TQapRibbonGroup::TQapRibbonGroup(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(kGroupHeight);
}

void PlaceButtonInGroup(TQapRibbonGroup *group, QWidget *button)
{
    button->setParent(group);
    button->setVisible(true);
    QFont f = button->font();
    f.setPointSize(9);
    button->setFont(f);
    const int left = std::max(5, group->XPos + 1);
    button->move(left, 5);
    group->XPos = left + button->width() + 5;
}

TRibbon::TRibbon(QWidget *parent)
    : QWidget(parent)
{
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(223, 236, 255));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    Tabs = new QTabBar(this);
    Tabs->setDrawBase(false);
    Tabs->setExpanding(false);
    CaptionLabel = new QLabel(this);
    CaptionLabel->setStyleSheet(QStringLiteral("color: #1f4e8c"));
    HelpButton = new QToolButton(this);
    HelpButton->setText(QStringLiteral("?"));
    HelpButton->setAutoRaise(true);
    top->addWidget(Tabs);
    top->addStretch();
    top->addWidget(CaptionLabel);
    top->addSpacing(12);
    top->addWidget(HelpButton);
    layout->addLayout(top);
    Pages = new QStackedWidget(this);
    Pages->setFixedHeight(kGroupHeight);
    Pages->setAutoFillBackground(true);
    QPalette pagePal = Pages->palette();
    pagePal.setColor(QPalette::Window, QColor(245, 249, 255));
    Pages->setPalette(pagePal);
    layout->addWidget(Pages);

    connect(Tabs, &QTabBar::currentChanged, Pages, &QStackedWidget::setCurrentIndex);
    connect(HelpButton, &QToolButton::clicked, this, &TRibbon::HelpClicked);
}

int TRibbon::AddPage()
{
    return Pages->addWidget(new QWidget(Pages));
}

void TRibbon::AddTab(int page, const QString &caption)
{
    Tabs->insertTab(page, caption);
}

TQapRibbonGroup *TRibbon::AddGroup(int page)
{
    QWidget *host = Pages->widget(page);
    auto *group = new TQapRibbonGroup(host);
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    return group;
}

TQapRibbonGroup *TRibbon::Group(int page) const
{
    QWidget *host = Pages->widget(page);
    return host ? host->findChild<TQapRibbonGroup *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int TRibbon::PageCount() const { return Pages->count(); }
int TRibbon::ActivePage() const { return Tabs->currentIndex(); }
void TRibbon::SetActivePage(int page) { Tabs->setCurrentIndex(page); }
QString TRibbon::TabCaption(int page) const { return Tabs->tabText(page); }
void TRibbon::SetCaption(const QString &caption) { CaptionLabel->setText(caption); }
QString TRibbon::Caption() const { return CaptionLabel->text(); }
