#pragma once

#include "printmodel/design/DesignSurface.h"
#include "printmodel/page/TemplatePicture.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

// A setting link on the page: underlined teal text, blue under the mouse, with a click handler.
class TPageLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TPageLinkLabel(QWidget *parent);
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetLinkColor(const QColor &color);
};

// The panel a template page is designed and shown on: the page picture under the controls, the
// rule grid in design mode, and the design surface "Surface".
class TQAPDesignPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool DrawRules READ DrawRules WRITE SetDrawRules)
public:
    explicit TQAPDesignPanel(QWidget *owner = nullptr);
    ~TQAPDesignPanel() override;

    TJvDesignSurface *Surface() const { return FSurface; }
    // The page background as drawn; empty draws white.
    TQapPicture &Background() { return FBackground; }
    const TQapPicture &Background() const { return FBackground; }

    bool DrawRules() const { return FDrawRules; }
    void SetDrawRules(bool on);
    bool IsActive() const;
    void SetActive(bool on);

    // Handed straight to the design surface.
    void SetOnChange(TNotifyEvent handler);
    void SetOnGetAddClass(TJvDesignGetAddClassEvent handler);
    void SetOnSelectionChange(TNotifyEvent handler);
    TNotifyEvent OnChange() const;
    TJvDesignGetAddClassEvent OnGetAddClass() const;
    TNotifyEvent OnSelectionChange() const;

    // Called at the end of painting in design mode; controls drawing over the page use DoPaint.
    TNotifyEvent OnPaint;
    void DoPaint();

    int Tag = 0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TJvDesignSurface *FSurface;
    TQapPicture FBackground;
    bool FDrawRules = true;
};

// The dotted rule grid of the design panel over a rectangle, spacing 32 with half lines.
void DrawRuleGrid(QPainter &painter, const QRect &area);

// One template page: the design panel with its controls, the page picture and the page settings
// stored with the template. The page itself is never shown.
class TEditPanels : public QWidget
{
    Q_OBJECT
    // Properties every windowed control stores first.
    Q_PROPERTY(QString Name READ objectName WRITE SetName)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool AlignWithMargins MEMBER AlignWithMargins)
    Q_PROPERTY(int Left READ x WRITE SetLeft)
    Q_PROPERTY(int Top READ y WRITE SetTop)
    Q_PROPERTY(int Width READ width WRITE SetWidth)
    Q_PROPERTY(int Height READ height WRITE SetHeight)
    Q_PROPERTY(int Cursor MEMBER Cursor)
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(THelpType HelpType MEMBER HelpType)
    Q_PROPERTY(QString HelpKeyword MEMBER HelpKeyword)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
    Q_PROPERTY(bool ParentCustomHint MEMBER ParentCustomHint)
    // The page's own settings.
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString ImageData READ GetImageData WRITE SetImageData)
    Q_PROPERTY(QString DBID MEMBER DBID)
    Q_PROPERTY(int PaperIndex MEMBER PaperIndex)
    Q_PROPERTY(QString Base64DefaultPrint READ GetBase64DefaultPrint WRITE SetBase64DefaultPrint)
    Q_PROPERTY(bool BoUseDocDefaultPrint MEMBER BoUseDocDefaultPrint)
    Q_PROPERTY(bool BoLinkPrice MEMBER BoLinkPrice)
    Q_PROPERTY(int LinkPriceId MEMBER LinkPriceId)
    Q_PROPERTY(bool BoExcelAddrParser READ GetBoExcelAddrParser WRITE SetBoExcelAddrParser)
    Q_PROPERTY(bool BoRoatePrint MEMBER BoRoatePrint)

public:
    enum THelpType { htKeyword, htContext };
    Q_ENUM(THelpType)

    // Callers pass tag 0. The design panel is placed in the scroll box (none: no parent).
    TEditPanels(int tag, QScrollArea *scrollBox);
    ~TEditPanels() override;

    QString GetImageData() const;
    void SetImageData(const QString &text);
    QString GetBase64DefaultPrint() const;
    void SetBase64DefaultPrint(const QString &text);
    bool GetBoExcelAddrParser() const { return BoExcelAddrParser; }
    void SetBoExcelAddrParser(bool on) { BoExcelAddrParser = on; }

    // Size of the design panel's background picture, at least 1.
    int GetPageWidth() const;
    int GetPageHeight() const;
    // Copies the page picture into the design panel and sizes the panel to it; without a picture
    // the panel takes the real size (RealWidth x RealHeight mm at 96 dpi) when there is one, else
    // the scroll box's size.
    void UpdateBackground();
    void RefreshPanel();
    void SetDesignCallback(std::function<void()> callback) { FDesignCallback = std::move(callback); }
    void SetPrintPaperHeight(double value) { PrintPaperHeight = value; }
    void SetDesignVisible(bool on);
    bool DesignVisible() const { return FDesignVisible; }
    // The design panel's paint handler: the range and paper-feed links are repainted.
    void PanelPaint(QObject *sender);

    TQAPDesignPanel *DesignPanel() const { return FDesignPanel; }
    QScrollArea *ScrollBox() const { return FScrollBox; }
    // The page picture as the template holds it; empty without one.
    const TQapPicture *Picture() const { return FPicture.get(); }

    // Stored settings.
    int Tag = 0;
    bool AlignWithMargins = false;
    int Cursor = 0;
    QString Hint;
    THelpType HelpType = htContext;
    QString HelpKeyword;
    int HelpContext = 0;
    bool ParentCustomHint = true;
    QString Title;
    QString DBID;
    int PaperIndex = 0;
    bool BoUseDocDefaultPrint = false;
    bool BoLinkPrice = false;
    int LinkPriceId = 0;
    bool BoExcelAddrParser = false;
    bool BoRoatePrint = false;
    // The default printer's name (stored as Base64).
    QString DefaultPrint;

    // Values of the template header, set and read by the main window and the designer.
    int RealWidth = 1;
    int RealHeight = 1;
    int PrintTop = 0;
    int PrintLeft = 0;
    int RealType = -1;
    int DocType = -1;
    double PrintPaperWidth = 0;
    double PrintPaperHeight = 0;
    bool Modified = false;
    bool ContinuousCopies = false;
    int CopyCount = 0;

    TPageLinkLabel *RangeLink = nullptr;
    TPageLinkLabel *PaperFeedLink = nullptr;
    TPageLinkLabel *PrinterLink = nullptr;

private:
    void SetName(const QString &name) { setObjectName(name); }
    void SetLeft(int v) { move(v, y()); }
    void SetTop(int v) { move(x(), v); }
    void SetWidth(int v) { resize(v, height()); }
    void SetHeight(int v) { resize(width(), v); }
    void SizePanelToScrollBox();

    QPointer<QScrollArea> FScrollBox;
    QPointer<TQAPDesignPanel> FDesignPanel;
    std::unique_ptr<TQapPicture> FPicture;   // the background-picture holder's picture
    std::function<void()> FDesignCallback;
    bool FDesignVisible = true;
};

// Millimetres of the real page as design-surface pixels (96 dpi), rounded.
int MmToDesignPixels(double mm);

// The pages of the main window, owned.
class TEditpanelsList
{
public:
    TEditpanelsList() = default;
    TEditpanelsList(const TEditpanelsList &) = delete;
    TEditpanelsList &operator=(const TEditpanelsList &) = delete;
    int Count() const { return int(FPages.size()); }
    TEditPanels *Page(int index) const { return FPages.at(size_t(index)).get(); }
    TEditPanels *Add(std::unique_ptr<TEditPanels> page);
    void Clear() { FPages.clear(); }

private:
    std::vector<std::unique_ptr<TEditPanels>> FPages;
};

// The page shown on the main window's run panel.
extern TEditPanels *CurrentPage;
// No page shown (tests start from here).
void ResetCurrentPage();
