#pragma once

// The cell panel: a row of one-character cells, one print item per cell. The zip code, the
// identity card, the payment password, the money edit and the amount in capitals are built on
// it and change it through its virtual operations.

#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;
class TXEdit;

using TNotifyEvent = std::function<void(QObject *sender)>;

// A cell text read as a decimal integer: optional leading blanks, an optional sign, digits.
std::optional<int64_t> ReadCellInteger(const QString &text);
// The caption of a cell control's kind (邮政编码控件, 证件号码控件, ...), by its class name.
QString CellPanelCaption(const QWidget *panel);

class TPCustomZipCodeEdit : public QWidget, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int ZipCodeEditWidth READ GetZipCodeEditWidth WRITE SetZipCodeEditWidth)
    Q_PROPERTY(QString ZipCodeStr READ GetZipCodeStr WRITE SetZipCodeStr)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
    Q_PROPERTY(bool AsAddrPaser MEMBER AsAddrPaser)
    Q_PROPERTY(int PrintCellOffSetX MEMBER PrintCellOffSetX)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool ShowHint MEMBER ShowHint)
public:
    explicit TPCustomZipCodeEdit(QWidget *owner = nullptr);
    ~TPCustomZipCodeEdit() override;

    // The thirteen operations the cell controls override. A subclass whose cell count differs
    // from the base's rebuilds its cells in its own constructor (virtual calls made while the
    // base is being built reach the base).
    virtual void AllocateCells();
    virtual int GetCellCount() const { return 6; }
    virtual QString GetButtonHint() const;
    virtual void InitCell(TXEdit *) {}
    virtual void SetValueText(const QString &text) { SetZipCodeStr(text); }
    virtual int GetDefaultStoreFlag() const { return 106; }
    virtual void SetStoreFlag(int) {}
    virtual QString GetValueText() const { return GetCellText(); }
    virtual int GetCellAreaWidth() const;
    // GetDesign and GetPrintData make their objects through CreateDesign / CreatePrintData.
    virtual void CreateCells();
    virtual void DestroyCells();

    // IQAPElment
    void Reshow() override;

    QString GetCellText() const;
    void SetZipCodeStr(const QString &text);
    QString GetZipCodeStr() const { return ZipCodeStr; }
    void SetOnBtnClick(TNotifyEvent handler);

    TXEdit *GetCellEdit(int index) const;
    // Ctrl+A in a cell: the next character, paste or erase replaces every cell.
    bool AllCellsSelected() const { return FAllSelected; }
    int CellsMade() const { return int(Cells.size()); }
    int FirstNonZeroCell() const;
    // The cells as an amount in 1/10000 yuan: the last cell is the fen, then jiao, yuan, tens...
    int64_t GetCellsValue() const;
    void LayoutCells();
    void SetZipCodeEditWidth(int width);
    int GetZipCodeEditWidth() const { return ZipCodeEditWidth; }
    void SetGridStyle(bool on);
    void SetShowButton(bool on);
    void HideButton();
    QPushButton *Button() const { return FButton; }

    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    TColor GetFontColorValue() const { return FFontColor; }
    void SetFontColorValue(TColor color);
    // The design size: stored with the template and printed; the screen font is at least 8.
    int DesignFontSize() const { return FDesignFontSize; }
    void SetDesignFontSize(int size);

    int TextStyle = 0;
    bool AsAddrPaser = false;
    bool ShowHint = false;
    bool CellsAtTop = false;
    int LeftMargin = 4;
    int ExtraSlots = 0;
    int MinSlots = 6;
    // The cells step by the width they have divided by their count (the zip code and the
    // identity card, printed into a form's boxes); otherwise by the slots above.
    bool EvenPitch = true;
    TNotifyEvent OnCellChange;
    bool CentreCells = false;
    bool HighlightLastTwo = false;
    bool PrintDot = false;
    bool PrintYen = false;
    bool PrintZeroFill = false;
    bool Updating = false;
    bool GridStyle = false;
    int PrintCellOffSetX = 0;
    bool ShowButton = false;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The cell of this index takes the check character X (the identity card's last cell).
    int CheckCharCell = -1;

private:
    // Typing as into a line edit: a character typed replaces what the cell holds and the cursor
    // moves on; Ctrl+A then typing or erasing replaces every cell; a paste fills the cells from
    // the one pasted into, or is refused whole with a message; Backspace erases the character
    // before the cursor and Delete the one after it. The cells never shift: each is a place.
    bool CellKeyPress(TXEdit *cell, QKeyEvent *event);
    bool CellTakes(int index, QChar c) const;
    void TypeIntoCells(int index, QChar c);
    void EraseInCells(int index, bool before);
    void PasteIntoCells(int index, const QString &text);
    void CellContextMenu(TXEdit *cell, const QPoint &globalPos);
    void PutInCell(int index, const QString &text);
    void MoveToCell(int index, bool behindItsText);
    void EraseAllCells();
    void SelectAllCells();
    void EndAllSelected();
    void ClearCells();
    void ApplyCellFont(TXEdit *cell);
    // On screen the cells of the plain look are 12 wide (18 for the amount in capitals) and 18
    // high, whatever the layout computed.
    void ApplyScreenCellSize();

    QList<TXEdit *> Cells;
    bool FAllSelected = false;   // Ctrl+A: the next character or erase replaces every cell
    QPushButton *FButton = nullptr;
    TNotifyEvent FOnBtnClick;
    int ZipCodeEditWidth = 0;
    QString ZipCodeStr;
    TColor FFontColor = clWindowText;
    int FDesignFontSize = 9;
};

class TQAPZipCodeEdit : public TPCustomZipCodeEdit
{
    Q_OBJECT
public:
    using TPCustomZipCodeEdit::TPCustomZipCodeEdit;
};

class TPZipCodeEditDesigned : public TQapBaseDesigned,
                              public IQAPDBStore,
                              public IQAPDataBind,
                              public TQapTextDesignImpl
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString FontName READ GetFontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ GetFontSize WRITE SetFontSize)
    Q_PROPERTY(bool FontBold READ GetFontBold WRITE SetFontBold)
    Q_PROPERTY(bool FontItalic READ GetFontItalic WRITE SetFontItalic)
    Q_PROPERTY(bool FontUnderLine READ GetFontUnderLine WRITE SetFontUnderLine)
    Q_PROPERTY(bool FontStrikeOut READ GetFontStrikeOut WRITE SetFontStrikeOut)
    Q_PROPERTY(int FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(int ATop READ GetTop WRITE SetATop)
    Q_PROPERTY(int ALeft READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int AHeight READ GetHeight WRITE SetAHeight)
    Q_PROPERTY(int AWidth READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(bool AsAddrPaser READ GetAsAddrPaser WRITE SetAsAddrPaser)
    Q_PROPERTY(int PrintCellOffSetX READ GetPrintCellOffSetX WRITE SetPrintCellOffSetX)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
public:
    explicit TPZipCodeEditDesigned(TPCustomZipCodeEdit *panel);
    TPCustomZipCodeEdit *Panel() const { return static_cast<TPCustomZipCodeEdit *>(Control()); }

    // Moving down and growing lay the cells out anew.
    void SetATop(int v);
    void SetAHeight(int v);
    bool GetAsAddrPaser() const { return Panel()->AsAddrPaser; }
    void SetAsAddrPaser(bool on) { Panel()->AsAddrPaser = on; }
    int GetPrintCellOffSetX() const { return Panel()->PrintCellOffSetX; }
    void SetPrintCellOffSetX(int v) { Panel()->PrintCellOffSetX = v; }

    // IQAPDesign, IQAPTextDesign: the font size and colour are kept by the panel, and any font
    // change shows the panel anew.
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return Panel()->TextStyle; }
    QString GetName() const override { return Control()->objectName(); }
    QObject *GetDesignObject2() override { return this; }
    bool HasTextStyle() const override { return false; }
    void SetTextStyle(int style) override { Panel()->TextStyle = style; }
    int GetFontSize() const override { return qMax(Panel()->DesignFontSize(), 1); }
    void SetFontSize(int size) override;
    TColor GetFontColor() const override { return Panel()->GetFontColorValue(); }
    void SetFontColor(TColor color) override;

    // IQAPDBStore
    int GetStoreType() const override { return 6; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override;
    void SetDbStoreFlag(int flag) override { Panel()->SetStoreFlag(flag); }
    bool CanStore() const override { return true; }

    // IQAPDataBind
    int GetBindKind() const override { return BindKind; }
    void SetBindKind(int kind) override { BindKind = kind; }
    QString GetDataSourceName() const override { return DataSourceName; }
    void SetDataSourceName(const QString &name) override { DataSourceName = name; }
    QString GetTableName() const override { return TableName; }
    void SetTableName(const QString &name) override { TableName = name; }
    QString GetBindCaption() const override { return QString(); }
    void SetFieldName(const QString &name) override { FieldName = name; }
    QString GetFieldName() const override { return FieldName; }
    QString GetBoundValue() const override { return BoundValue; }
    // Keeps the text and shows it in the panel.
    void SetBoundValue(const QString &value) override;

    int BindKind = 0;
    QString DataSourceName;
    QString FieldName;
    QString BoundValue;
    QString TableName;

protected:
    // The help caption of the panel's kind.
    QString HelpCaption() const override;
    void DesignChanged() override { Panel()->Reshow(); }
};

class TPZipCodeEditPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    explicit TPZipCodeEditPrintData(TPCustomZipCodeEdit *panel) : TQapBasePrint(panel) {}
    TPCustomZipCodeEdit *Panel() const { return static_cast<TPCustomZipCodeEdit *>(Control()); }

    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int) override { return Panel()->GetCellCount(); }
};

// The text a cell prints under the money rules that are on (decimal point, zero fill, yen).
QString CellPrintText(const TPCustomZipCodeEdit &panel, int index);
