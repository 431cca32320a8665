/*
 * Chooses option pages by the interfaces a control offers and shows them as tabs of one pane.
 * UpdateFor first points the pages at the control, then passes the result of OptionPagesFor to
 * ShowOptionPages, which reveals the matching tabs or hides the pane. The tabs stay in the widget
 * and are only shown or hidden, so the numeric value of a TOptionPage can serve as its tab index.
 */
#include "designer/options/OptionPane.h"

#include "designer/options/BarcodePage.h"
#include "designer/options/PenPages.h"
#include "designer/options/PicturePage.h"
#include "designer/options/StoreFieldPage.h"

#include "printmodel/model/ControlRegistry.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// The tests are independent, so a control may get several pages; the first in the list becomes the
// current tab.
QList<TOptionPage> OptionPagesFor(QWidget *control)
{
    QList<TOptionPage> pages;
    if (DesignInterfaceOf<IQap1dBarCodeDesign>(control))
        pages << TOptionPage::Barcode;
    if (DesignInterfaceOf<IQapLineDesign>(control))
        pages << TOptionPage::Line;
    if (DesignInterfaceOf<IQapShapeDesign>(control))
        pages << TOptionPage::Shape;
    if (DesignInterfaceOf<IQapImageDesign>(control))
        pages << TOptionPage::Picture;
    if (DesignInterfaceOf<IQAPDBStore>(control))
        pages << TOptionPage::StoreField;
    return pages;
}

namespace {

// A page in a scroll area, so a long page stays reachable in the narrow pane.
QWidget *Scrolled(QWidget *page, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the page, which is created without a parent.
    scroll->setWidget(page);
    return scroll;
}

}   // namespace

TOptionPane::TOptionPane(QWidget *parent)
    : QWidget(parent)
{
    setMinimumWidth(190);
    ExtDesignedPage = new QTabWidget(this);
    Ext1DBarCodeDesignedPanel = new TBarcodeOptionPage;
    ExtDesignedLinePanel = new TLineOptionPage;
    ExtShapeDesignedPanel = new TShapeOptionPage;
    ExtImageDesignedPanel = new TPictureOptionPage;
    ExtLetterSaveDesignedPanel = new TStoreFieldOptionPage;
    // The addTab calls must follow the order of TOptionPage: the picture tab is added fourth and
    // has index 3, equal to int(TOptionPage::Picture).
    ExtDesignedPage->addTab(Scrolled(Ext1DBarCodeDesignedPanel, ExtDesignedPage), QStringLiteral("条码"));
    ExtDesignedPage->addTab(Scrolled(ExtDesignedLinePanel, ExtDesignedPage), QStringLiteral("直线"));
    ExtDesignedPage->addTab(Scrolled(ExtShapeDesignedPanel, ExtDesignedPage), QStringLiteral("多边型"));
    ExtDesignedPage->addTab(ExtImageDesignedPanel, QStringLiteral("图片库"));
    ExtDesignedPage->addTab(ExtLetterSaveDesignedPanel, QStringLiteral("快递单数据保存选项"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ExtDesignedPage);
    // The explicit hide keeps the pane out of sight when its parent is shown, until pages are
    // asked for.
    HideOptionPages();
}

// Gives the page itself, not the scroll area wrapped round the first three.
QWidget *TOptionPane::PanelOf(TOptionPage page) const
{
    switch (page) {
    case TOptionPage::Barcode: return Ext1DBarCodeDesignedPanel;
    case TOptionPage::Line: return ExtDesignedLinePanel;
    case TOptionPage::Shape: return ExtShapeDesignedPanel;
    case TOptionPage::Picture: return ExtImageDesignedPanel;
    case TOptionPage::StoreField: return ExtLetterSaveDesignedPanel;
    }
    return nullptr;
}

void TOptionPane::ShowOptionPage(TOptionPage page)
{
    ShowOptionPages({page});
}

void TOptionPane::ShowOptionPages(const QList<TOptionPage> &pages)
{
    if (pages.isEmpty()) {
        HideOptionPages();
        return;
    }
    for (int i = 0; i < ExtDesignedPage->count(); ++i)
        ExtDesignedPage->setTabVisible(i, false);
    for (TOptionPage page : pages)
        ExtDesignedPage->setTabVisible(int(page), true);
    ExtDesignedPage->setCurrentIndex(int(pages.first()));
    // HideOptionPages hides both the tab widget and the pane, so both have to be shown again.
    ExtDesignedPage->show();
    show();
}

void TOptionPane::HideOptionPages()
{
    for (int i = 0; i < ExtDesignedPage->count(); ++i)
        ExtDesignedPage->setTabVisible(i, false);
    ExtDesignedPage->hide();
    hide();
}

void TOptionPane::UpdateFor(QWidget *control)
{
    // Every page targets the selected control; a page fills only from what the control offers.
    Ext1DBarCodeDesignedPanel->Fill(control);
    ExtDesignedLinePanel->Fill(control);
    ExtShapeDesignedPanel->Fill(control);
    ExtImageDesignedPanel->SetTarget(control);
    ExtLetterSaveDesignedPanel->Fill(control);
    // Comes last so that the pages are already filled when they appear.
    ShowOptionPages(OptionPagesFor(control));
}

QStringList TOptionPane::VisibleTabs() const
{
    QStringList tabs;
    // Reads the flag of the single tab, which does not depend on whether the pane itself is on
    // screen.
    for (int i = 0; i < ExtDesignedPage->count(); ++i)
        if (ExtDesignedPage->isTabVisible(i))
            tabs << ExtDesignedPage->tabText(i);
    return tabs;
}
