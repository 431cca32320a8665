#pragma once

#include "printmodel/barcode/QapBarcode.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QPointer>
#include <QWidget>

// The one-dimensional barcode print control: the visible control TPCostomBarCode (registered
// as TQap1dCode), its design object TPBarCodeDesigned and its print-data object
// TPBarCodePrintData. A barcode prints as a barcode item (kind 3), drawn by
// BarcodeRecordPainter in the renderer's slot, and a caption item with the same text.

class TPCostomBarCode : public QWidget, public TQapBarcode, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetID)
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(int BarCodeTextType READ GetBarCodeTextType WRITE SetBarCodeTextType)
    Q_PROPERTY(int BarCodeSubTextType MEMBER BarCodeSubTextType)
    Q_PROPERTY(int BarCodeSubTextMax MEMBER BarCodeSubTextMax)
    Q_PROPERTY(int BarCodeSubTextMin MEMBER BarCodeSubTextMin)
    Q_PROPERTY(bool BoBaseRotate MEMBER BoBaseRotate)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool ShowHint MEMBER ShowHint)
public:
    explicit TPCostomBarCode(QWidget *owner = nullptr);
    ~TPCostomBarCode() override;

    void SetID(const QString &id) { TQapElementBase::SetID(id); }
    int GetBarCodeTextType() const { return FBarCodeTextType; }
    void SetBarCodeTextType(int type);
    void Reshow() override;

    // The caption shown as the control's hint: symbology, content and, when the text cannot
    // be encoded, why.
    QString HintText() const { return toolTip(); }
    // Why the current text cannot be encoded; empty when it can.
    QString EncodeError() const;
    // The text as the bars carry it (padded, with its check digit); the text as it is when it
    // cannot be encoded.
    QString EncodedDisplayText() const;

    // The linked product serial control (none when not linked).
    QWidget *LinkedSerial() const { return FLinkedSerial; }
    void SetLinkedSerial(QWidget *control) { FLinkedSerial = control; }

    int TextStyle = 0;
    bool ShowHint = true;   // the hint tells symbology and content
    int BarCodeSubTextType = 0;
    int BarCodeSubTextMax = 0;
    int BarCodeSubTextMin = 0;
    bool BoBaseRotate = true;

    void UpdateHint();
    // The height is at least two fifths of the width (in whole fifths).
    void KeepMinimumHeight();

protected:
    void TextChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    int FBarCodeTextType = 1;
    QPointer<QWidget> FLinkedSerial;
};

class TQap1dCode : public TPCostomBarCode
{
    Q_OBJECT
public:
    explicit TQap1dCode(QWidget *owner = nullptr) : TPCostomBarCode(owner) {}
};

class TPBarCodeDesigned : public TQapBaseDesigned,
                          public IQap1dBarCodeDesign,
                          public IQAPDataBind,
                          public IQAPDBStore,
                          public IQAPSerialDataBind,
                          public IQapQueryPrintInfo,
                          public TQapTextDesignImpl
{
    Q_OBJECT
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(QString ImageData READ ImageData WRITE SetImageData)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)
    Q_PROPERTY(QString BarCodeText READ BarCodeText WRITE SetBarCodeText)
    Q_PROPERTY(QString DateLinkId READ DateLinkId WRITE SetDateLinkId)
    Q_PROPERTY(int BarCode1DType READ GetBarCode1DType WRITE SetBarCode1DType)
    Q_PROPERTY(bool BarCode1DCheckSum READ GetBarCode1DCheckSum WRITE SetBarCode1DCheckSum)
    Q_PROPERTY(int BarCodeTextType READ GetBarCodeTextType WRITE SetBarCodeTextType)
    Q_PROPERTY(int BarCodeSubTextType READ GetBarCodeSubTextType WRITE SetBarCodeSubTextType)
    Q_PROPERTY(int BarCodeSubTextMax READ GetBarCodeSubTextMax WRITE SetBarCodeSubTextMax)
    Q_PROPERTY(int BarCodeSubTextMin READ GetBarCodeSubTextMin WRITE SetBarCodeSubTextMin)
    Q_PROPERTY(bool BoBaseRotate READ BoBaseRotate WRITE SetBoBaseRotate)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
    Q_PROPERTY(bool BoPrintEmpty READ BoPrintEmpty WRITE SetBoPrintEmpty)
public:
    explicit TPBarCodeDesigned(TPCostomBarCode *control);

    // The height stays at least two fifths of the width.
    void SetHeight(int v);
    void SetWidth(int v);
    QString ImageData() const { return QString(); }
    void SetImageData(const QString &) {}
    QString BarCodeText() const;
    void SetBarCodeText(const QString &text);
    QString DateLinkId() const;
    void SetDateLinkId(const QString &id);
    bool BoBaseRotate() const;
    void SetBoBaseRotate(bool on);
    bool BoPrintEmpty() const;
    void SetBoPrintEmpty(bool on);

    // IQAPDesign / IQAPTextDesign: the design font is the barcode's own; changing the family,
    // or switching a style on, asks first, as it may make the barcode unreadable.
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override;
    QObject *GetDesignObject2() override { return nullptr; }
    bool HasTextStyle() const override { return false; }
    void SetTextStyle(int style) override;
    TColor GetFontColor() const override;
    void SetFontColor(TColor color) override;

    // IQAPFontDesign: whole quarter turns turn the barcode.
    void SetFontExtStyle(int rotation) override;

    // IQap1dBarCodeDesign
    void SetBarCode1DType(int type) override;
    int GetBarCode1DType() const override;
    void SetBarCode1DCheckSum(bool on) override;
    bool GetBarCode1DCheckSum() const override;
    void SetBarCodeTextType(int type) override;
    int GetBarCodeTextType() const override;
    void SetBarCodeSubTextType(int type) override;
    int GetBarCodeSubTextType() const override;
    void SetBarCodeSubTextMin(int value) override;
    int GetBarCodeSubTextMin() const override;
    void SetBarCodeSubTextMax(int value) override;
    int GetBarCodeSubTextMax() const override;

    // IQAPDataBind
    int GetBindKind() const override { return FBindKind; }
    void SetBindKind(int kind) override;
    QString GetDataSourceName() const override { return FDataSourceName; }
    void SetDataSourceName(const QString &name) override;
    QString GetTableName() const override { return FTableName; }
    void SetTableName(const QString &name) override { FTableName = name; }
    QString GetBindCaption() const override { return QString(); }
    void SetFieldName(const QString &name) override { FFieldName = name; }
    QString GetFieldName() const override { return FFieldName; }
    QString GetBoundValue() const override { return FBoundValue; }
    void SetBoundValue(const QString &value) override;

    // IQAPDBStore
    int GetStoreType() const override { return 6; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }
    bool CanStore() const override { return true; }

    // IQAPSerialDataBind
    int GetSerialDataBind() const override { return -1; }

    // IQapQueryPrintInfo: a text the symbology cannot carry refuses the print, naming the
    // control.
    bool QueryPrintInfo(QString &text) override;

protected:
    QFont DesignFont() const override;
    void ApplyDesignFont(const QFont &font) override;
    bool AcceptFontChange(bool family, bool on) override;
    void DesignChanged() override;

private:
    TPCostomBarCode *Bar() const;

    int FBindKind = 0;
    QString FDataSourceName;
    QString FTableName;
    QString FFieldName;
    QString FBoundValue;
    QString FLinkId;
    int FDbStoreFlag = -1;
};

class TPBarCodePrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int) override { return 2; }
};

// The renderer's painter for barcode items (kind 3). A text that cannot be encoded draws
// nothing and is logged; no error leaves the painter.
void BarcodeRecordPainter(QPainter *canvas, const TPrintRect &rect, const TPrintItemView &item, int xOffset,
                          int yOffset);
