#pragma once

#include "printmodel/model/QapBaseObjects.h"

#include <QLineEdit>
#include <QStringList>

// A product serial control as far as the barcode sees it: its design object answers
// IQAPSerialDesign and IQAPEvent.
class TFakeSerialDesigned : public TQapBaseDesigned, public IQAPDesign, public IQAPEvent, public IQAPSerialDesign
{
    Q_OBJECT
public:
    using TQapBaseDesigned::TQapBaseDesigned;
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return 1; }
    QString GetName() const override { return {}; }
    QString GetHelpText() const override { return QStringLiteral("serial"); }
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return nullptr; }
    void AddLink(const QString &id) override { Links << id; }
    void RemoveLink(const QString &id) override { Links.removeAll(id); }
    void SetRuleCount(int) override {}
    int GetRuleCount() const override { return 0; }
    void GetRule(int, TSerialRuleRec &) const override {}
    void SetRule(const TSerialRuleRec &, int) override {}
    void BuildSerialText(QString &) override {}
    QStringList Links;
};

class TFakeSerial : public QLineEdit, public TQapElementBase
{
    Q_OBJECT
public:
    explicit TFakeSerial(bool withEvents) : TQapElementBase(this), FWithEvents(withEvents) {}
    TFakeSerialDesigned *Design() { return static_cast<TFakeSerialDesigned *>(DesignObject()); }

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override
    {
        if (FWithEvents)
            return std::make_unique<TFakeSerialDesigned>(this);
        return std::make_unique<TQapBaseDesigned>(this);
    }
    std::unique_ptr<TQapBasePrint> CreatePrintData() override { return nullptr; }

private:
    bool FWithEvents;
};
