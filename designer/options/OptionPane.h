#pragma once

// The designer's right-hand pane of option pages: which pages a control gets, and the pane that
// fills and shows them.

#include <QList>
#include <QPointer>
#include <QWidget>

class QTabWidget;
class TBarcodeOptionPage;
class TLineOptionPage;
class TPictureOptionPage;
class TShapeOptionPage;
class TStoreFieldOptionPage;

enum class TOptionPage { Barcode, Line, Shape, Picture, StoreField };

// The pages of a control by what its design object offers, in the order they are filled: the
// barcode page, line, shape, picture library, store field. A barcode gets both its own page and
// the store-field page.
QList<TOptionPage> OptionPagesFor(QWidget *control);

class TOptionPane : public QWidget
{
    Q_OBJECT
public:
    explicit TOptionPane(QWidget *parent = nullptr);

    QWidget *PanelOf(TOptionPage page) const;
    // Shows the pane with only that page's tab.
    void ShowOptionPage(TOptionPage page);
    // Shows the pane with the tabs of the pages, the first one current; hides it for none.
    void ShowOptionPages(const QList<TOptionPage> &pages);
    void HideOptionPages();
    // Fills the pages of the control and shows them; hides the pane when it has none.
    void UpdateFor(QWidget *control);
    // The tab captions shown now, in order.
    QStringList VisibleTabs() const;

    QTabWidget *ExtDesignedPage;
    TBarcodeOptionPage *Ext1DBarCodeDesignedPanel;
    TLineOptionPage *ExtDesignedLinePanel;
    TShapeOptionPage *ExtShapeDesignedPanel;
    TPictureOptionPage *ExtImageDesignedPanel;
    TStoreFieldOptionPage *ExtLetterSaveDesignedPanel;
};
