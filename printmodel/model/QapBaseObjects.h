#pragma once

#include "printmodel/model/QapInterfaces.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

// Base of every design object: its published properties are the control's template content.
class TQapBaseDesigned : public QObject
{
    Q_OBJECT
public:
    explicit TQapBaseDesigned(QWidget *control) : FControl(control) {}
    QWidget *Control() const { return FControl; }

private:
    QWidget *FControl;
};

// Base of every print-data object.
class TQapBasePrint : public QObject
{
    Q_OBJECT
public:
    explicit TQapBasePrint(QWidget *control) : FControl(control) {}
    QWidget *Control() const { return FControl; }

private:
    QWidget *FControl;
};

// The IQAPElment side of a visible print control: its ID and instance key, its place in the
// current control list, and its design and print-data objects, made on first request and freed
// with it. A control derives from its widget class first and from this second:
//   class TQAPEdit : public TPCostomEdit, public TQapElementBase
//   TQAPEdit(QWidget *owner) : TPCostomEdit(owner), TQapElementBase(this) {}
class TQapElementBase : public IQAPElment
{
public:
    explicit TQapElementBase(QWidget *control);
    ~TQapElementBase() override;
    TQapElementBase(const TQapElementBase &) = delete;
    TQapElementBase &operator=(const TQapElementBase &) = delete;

    IQAPDesign *GetDesign() override;
    IQAPPrintData *GetPrintData() override;
    QString GetID() const override { return FId; }
    QString GetInstanceKey() const override { return FInstanceKey; }
    QWidget *GetControl() override { return FControl; }
    void Reshow() override {}

    // Takes the ID only when no control of the current list has it.
    bool SetID(const QString &id);
    // Renames the control unless another control of the list has the name or it is invalid.
    bool SetControlName(const QString &name);

    // The design object itself, for the property reflection; made on first request.
    TQapBaseDesigned *DesignObject();

protected:
    virtual std::unique_ptr<TQapBaseDesigned> CreateDesign() = 0;
    virtual std::unique_ptr<TQapBasePrint> CreatePrintData() = 0;

private:
    QWidget *FControl;
    QString FId;
    QString FInstanceKey;
    std::unique_ptr<TQapBaseDesigned> FDesign;
    std::unique_ptr<TQapBasePrint> FPrintData;
};
