/*
 * Runs the pages a template is designed on. A TEditPanels is a hidden widget that keeps a page's
 * settings and picture and owns a TQAPDesignPanel, which sits in the scroll box. Picture text
 * enters through SetImageData, is decoded into FPicture, and UpdateBackground copies it to the
 * panel and sizes the panel, whose paintEvent then draws it. While the design surface is active,
 * painting goes on to the rule grid and to OnPaint, which leads back to PanelPaint. The scroll box
 * can delete the panel before the page goes, so the page holds both through QPointer and tests
 * them before use.
 */
#include "printmodel/page/EditPanels.h"

#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "printmodel/model/QapHelpers.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>

#include <cmath>

// Not an owning pointer: the page's destructor sets it back to null, so it does not outlive the
// page it names.
TEditPanels *CurrentPage = nullptr;

void ResetCurrentPage()
{
    CurrentPage = nullptr;
}

namespace {

const QColor LinkTeal(0, 128, 128);
const QColor LinkBlue(0, 0, 255);

} // namespace

// ---- TPageLinkLabel

TPageLinkLabel::TPageLinkLabel(QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    SetLinkColor(LinkTeal);
    setCursor(Qt::PointingHandCursor);
}

void TPageLinkLabel::SetLinkColor(const QColor &color)
{
    // QLabel draws plain text in the WindowText colour, so changing that one role recolours the
    // link.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TPageLinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Fires on the press, not the release. The base handler still runs afterwards, so the label
    // must exist when OnClick returns.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
    QLabel::mousePressEvent(event);
}

void TPageLinkLabel::enterEvent(QEnterEvent *event)
{
    SetLinkColor(LinkBlue);
    QLabel::enterEvent(event);
}

void TPageLinkLabel::leaveEvent(QEvent *event)
{
    SetLinkColor(LinkTeal);
    QLabel::leaveEvent(event);
}

// ---- TQAPDesignPanel

TQAPDesignPanel::TQAPDesignPanel(QWidget *owner) : QWidget(owner), FSurface(new TJvDesignSurface(this))
{
    FSurface->setObjectName(QStringLiteral("Surface"));
    FSurface->SetContainer(this);
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TQAPDesignPanel::~TQAPDesignPanel()
{
    // The surface goes first, while the controls it may have hooked are still alive.
    if (FSurface->Active())
        FSurface->SetActive(false);
    delete FSurface;
}

void TQAPDesignPanel::SetDrawRules(bool on)
{
    FDrawRules = on;
    update();
}

bool TQAPDesignPanel::IsActive() const
{
    return FSurface->Active();
}

void TQAPDesignPanel::SetActive(bool on)
{
    FSurface->SetActive(on);
    update();
}

// The panel keeps no copy of the three handlers; they live on the surface, and the getters below
// read them back from there.
void TQAPDesignPanel::SetOnChange(TNotifyEvent handler)
{
    FSurface->OnChange = std::move(handler);
}

void TQAPDesignPanel::SetOnGetAddClass(TJvDesignGetAddClassEvent handler)
{
    FSurface->OnGetAddClass = std::move(handler);
}

void TQAPDesignPanel::SetOnSelectionChange(TNotifyEvent handler)
{
    FSurface->OnSelectionChange = std::move(handler);
}

TNotifyEvent TQAPDesignPanel::OnChange() const
{
    return FSurface->OnChange;
}

TJvDesignGetAddClassEvent TQAPDesignPanel::OnGetAddClass() const
{
    return FSurface->OnGetAddClass;
}

TNotifyEvent TQAPDesignPanel::OnSelectionChange() const
{
    return FSurface->OnSelectionChange;
}

void TQAPDesignPanel::DoPaint()
{
    if (OnPaint)
        OnPaint(this);
}

void DrawRuleGrid(QPainter &painter, const QRect &area)
{
    constexpr int spacing = 32;
    const int left = area.left(), top = area.top();
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge just
    // past the area.
    const int right = area.right() + 1, bottom = area.bottom() + 1;
    const QColor light(221, 221, 221), lighter(240, 240, 240);
    painter.save();
    auto pen = [](const QColor &c) { return QPen(c, 0, Qt::DotLine); };
    for (int c = 0; c <= (right + spacing - left - 1) / spacing; ++c) {
        painter.setPen(pen(light));
        painter.drawLine(spacing * c, top, spacing * c, bottom);
        painter.setPen(pen(lighter));
        painter.drawLine(16 + spacing * c, top, 16 + spacing * c, bottom);
    }
    for (int c = 0; c <= (bottom + spacing - top - 1) / spacing; ++c) {
        painter.setPen(pen(light));
        painter.drawLine(left, spacing * c, right, spacing * c);
        painter.setPen(pen(lighter));
        painter.drawLine(left, 16 + spacing * c, right, 16 + spacing * c);
    }
    painter.restore();
}

void TQAPDesignPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!FBackground.Empty())
        painter.drawImage(QPoint(0, 0), FBackground.Image);
    if (!IsActive())
        return;
    if (FDrawRules)
        DrawRuleGrid(painter, rect());
    // The painter must end before the handler runs, because Qt allows one active painter per
    // widget and the handler may open its own.
    painter.end();
    DoPaint();
}

// ---- TEditPanels

TEditPanels::TEditPanels(int tag, QScrollArea *scrollBox) : Tag(tag), FScrollBox(scrollBox)
{
    resize(0, 0);
    hide();

    auto *panel = new TQAPDesignPanel(nullptr);
    FDesignPanel = panel;
    // Tag is 1 only when the scroll box's run-time class is TJvDesignScrollBox, compared without
    // regard to case.
    if (scrollBox)
        panel->Tag = QString::fromLatin1(scrollBox->metaObject()->className())
                                 .compare(QLatin1String("TJvDesignScrollBox"), Qt::CaseInsensitive)
                             == 0
                         ? 1
                         : 0;
    // The handler captures the page, so the panel must not outlive it; the page's destructor
    // deletes the panel.
    panel->OnPaint = [this](QObject *sender) { PanelPaint(sender); };

    // Link points at the member to fill, so one loop can create all three labels; FontSize 0 keeps
    // the label's default font.
    struct TLinkPlace
    {
        TPageLinkLabel **Link;
        int Left, Top, FontSize;
        const char *Hint;
    };
    const TLinkPlace links[] = {
        {&RangeLink, 50, 10, 0, "点此修改模板打印范围长宽!"},
        {&PaperFeedLink, 260, 10, 0, "点此修改模板走纸长度!"},
        {&PrinterLink, 50, 35, 9, "点此修改模板默认打印机!"},
    };
    for (const TLinkPlace &place : links) {
        auto *link = new TPageLinkLabel(panel);
        link->setGeometry(place.Left, place.Top, 230, link->sizeHint().height());
        link->setText(QStringLiteral(" "));
        if (place.FontSize > 0) {
            QFont f = link->font();
            f.setPointSize(place.FontSize);
            link->setFont(f);
        }
        link->setToolTip(QString::fromUtf8(place.Hint));
        link->hide();
        *place.Link = link;
    }

    // Days counted from 30 December 1899, so 1 January 2000 would be 36526. Together with two
    // random numbers and a new id this makes a name clash between panels very unlikely.
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    auto *random = QRandomGenerator::global();
    panel->setObjectName(QStringLiteral("DesignPanel%1%2%3%4")
                             .arg(day)
                             .arg(random->bounded(2147483647))
                             .arg(random->bounded(2147483647))
                             .arg(NewUniqueId()));
    if (scrollBox) {
        // Another page's panel stays with its page: the scroll box would delete it.
        if (QWidget *previous = scrollBox->takeWidget()) {
            previous->setParent(scrollBox->viewport());
            previous->hide();
        }
        scrollBox->setWidget(panel);
        scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    panel->hide();
    Modified = false;
    FDesignVisible = true;
}

TEditPanels::~TEditPanels()
{
    if (CurrentPage == this)
        CurrentPage = nullptr;
    if (FDesignPanel) {
        // Taking the panel out first ends the scroll box's ownership before the delete. If the
        // scroll box has already destroyed the panel, FDesignPanel is null and this is skipped.
        if (FScrollBox && FScrollBox->widget() == FDesignPanel)
            FScrollBox->takeWidget();
        delete FDesignPanel.data();
    }
}

QString TEditPanels::GetImageData() const
{
    return JpegToBase64(FPicture.get());
}

void TEditPanels::SetImageData(const QString &text)
{
    if (!FPicture)
        FPicture = std::make_unique<TQapPicture>();
    // Text that decodes to 7 bytes or fewer is never loaded and leaves the earlier picture in
    // place; only longer data that fails to load is logged and clears it.
    if (!SetBase64ToImg(FPicture.get(), text) && Base64ToBuffer(text).size() > 7) {
        // Data that is there but is no picture: the page shows white rather than an old picture.
        LogError(QStringLiteral("Template page %1: the background picture cannot be decoded").arg(Title));
        FPicture->Clear();
    }
    UpdateBackground();
}

QString TEditPanels::GetBase64DefaultPrint() const
{
    return Base64EncodeTextSafe(DefaultPrint);
}

void TEditPanels::SetBase64DefaultPrint(const QString &text)
{
    DefaultPrint = Base64DecodeTextSafe(text);
}

int TEditPanels::GetPageWidth() const
{
    const int w = FDesignPanel ? FDesignPanel->Background().Image.width() : 0;
    // A missing picture has width 0 and also gives 1, so callers can divide by the result.
    return w < 2 ? 1 : w;
}

int TEditPanels::GetPageHeight() const
{
    const int h = FDesignPanel ? FDesignPanel->Background().Image.height() : 0;
    return h < 2 ? 1 : h;
}

int MmToDesignPixels(double mm)
{
    // An inch is 25.4 mm: 210 mm gives 793.7, rounded to 794, and 297 mm gives 1122.5, rounded to
    // 1123.
    return int(std::lround(mm * 96.0 / 25.4));
}

void TEditPanels::SizePanelToScrollBox()
{
    if (!FDesignPanel)
        return;
    // Both sides default to 1, which counts as not set. One side alone is not enough: 210 x 1
    // falls through to the scroll box's size.
    if (RealWidth > 1 && RealHeight > 1)
        FDesignPanel->resize(MmToDesignPixels(RealWidth), MmToDesignPixels(RealHeight));
    else if (FScrollBox)
        FDesignPanel->resize(FScrollBox->width(), FScrollBox->height());
}

void TEditPanels::UpdateBackground()
{
    // FPicture is null until SetImageData creates it, and until then the panel keeps its size.
    if (!FPicture || !FDesignPanel)
        return;
    const QByteArray bytes = FPicture->JpegBytes();
    // The same limit as in decoding, where data needs more than 7 bytes to count as a picture.
    if (bytes.size() < 8) {
        FDesignPanel->Background().Clear();
        RefreshPanel();
        SizePanelToScrollBox();
        return;
    }
    FDesignPanel->Background() = *FPicture;
    RefreshPanel();
    const QImage &image = FDesignPanel->Background().Image;
    FDesignPanel->resize(qMax(image.width(), 0), qMax(image.height(), 0));
}

void TEditPanels::RefreshPanel()
{
    if (FDesignPanel)
        FDesignPanel->update();
}

void TEditPanels::SetDesignVisible(bool on)
{
    // The wish is recorded even when the panel is already gone, so DesignVisible reports the last
    // request and not the widget's state.
    FDesignVisible = on;
    if (FDesignPanel)
        FDesignPanel->setVisible(on);
}

void TEditPanels::PanelPaint(QObject *)
{
    if (RangeLink)
        RangeLink->update();
    if (PaperFeedLink)
        PaperFeedLink->update();
}

TEditPanels *TEditpanelsList::Add(std::unique_ptr<TEditPanels> page)
{
    // The vector holds pointers, so the returned page stays at its address while the list grows,
    // until Clear or the list's destruction deletes it.
    FPages.push_back(std::move(page));
    return FPages.back().get();
}
