#pragma once

#include "printmodel/controls/DesignParts.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QBrush>
#include <QPen>
#include <QWidget>

class TPGridDesigned;

// A filled rectangle with selectable border lines; shown on the page only, never printed.
class TPCostomGrid : public QWidget, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomGrid(QWidget *owner = nullptr);

    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);
    TPGridDesigned *GridDesign();

    int TextStyle = 0;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::white};

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void paintEvent(QPaintEvent *event) override;
};

class TQAPGrid : public TPCostomGrid
{
    Q_OBJECT
public:
    using TPCostomGrid::TPCostomGrid;
};

class TPGridDesigned : public TQapBaseDesigned, public IQAPDesign, public TQapDesignPlace
{
    Q_OBJECT
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(bool BoLeft READ GetBoLeft WRITE SetBoLeft)
    Q_PROPERTY(bool BoTop READ GetBoTop WRITE SetBoTop)
    Q_PROPERTY(bool BoRight READ GetBoRight WRITE SetBoRight)
    Q_PROPERTY(bool BoBottom READ GetBoBottom WRITE SetBoBottom)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
public:
    explicit TPGridDesigned(TPCostomGrid *control)
        : TQapBaseDesigned(control), TQapDesignPlace(control, QStringLiteral("表格"))
    {
    }
    TPCostomGrid *Grid() const { return static_cast<TPCostomGrid *>(Control()); }

    bool GetBoLeft() const { return FBoLeft; }
    void SetBoLeft(bool on) { SetFlag(FBoLeft, on); }
    bool GetBoTop() const { return FBoTop; }
    void SetBoTop(bool on) { SetFlag(FBoTop, on); }
    bool GetBoRight() const { return FBoRight; }
    void SetBoRight(bool on) { SetFlag(FBoRight, on); }
    bool GetBoBottom() const { return FBoBottom; }
    void SetBoBottom(bool on) { SetFlag(FBoBottom, on); }

    // IQAPDesign
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return Grid()->TextStyle; }
    QString GetName() const override { return QString(); }
    QString GetHelpText() const override { return HelpText(); }
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return this; }

private:
    void SetFlag(bool &flag, bool on);

    bool FBoLeft = false;
    bool FBoTop = false;
    bool FBoRight = false;
    bool FBoBottom = false;
};

// Four items asked for, none given: a grid adds nothing to a print job.
class TPGridPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    std::unique_ptr<TPrintItemRec> GetItem(int) override { return nullptr; }
    int GetCount(int) override { return 4; }
};
