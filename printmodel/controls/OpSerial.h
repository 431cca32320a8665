#pragma once

// The operator-number control: a read-only edit whose number is the operator code followed by
// the data of a dictionary entry chosen at run time from the category the control is bound to.

#include "printmodel/controls/QapEditDesigned.h"

#include "common/ui/XStandard.h"

#include <QStringList>

// The operator code put in front of the chosen entry; empty unless set.
extern QString OpSerialOperatorCode;
// Empty again.
void ResetOpSerialOperatorCode();

class TCustomOpSerial : public TPCostomEdit
{
    Q_OBJECT
public:
    explicit TCustomOpSerial(QWidget *owner = nullptr);

protected:
    std::unique_ptr<TPEditDesigned> NewDesign() override;
};

class TOpSerial : public TCustomOpSerial
{
    Q_OBJECT
public:
    using TCustomOpSerial::TCustomOpSerial;
};

// A radio group that keeps, for item k, the DICTDATA of the entry shown as item k.
class TOpRadioGroup : public TXRadioGroup
{
    Q_OBJECT
public:
    using TXRadioGroup::TXRadioGroup;
    QStringList DictData;
    QList<qint64> EntryIds;
};

class TOpSerialDesigned : public TPEditDesigned, public IQapSerialRunSetting
{
    Q_OBJECT
    Q_PROPERTY(int MaxOpidLen READ GetMaxOpidLen WRITE SetMaxOpidLen)
    Q_PROPERTY(QString SerialName READ GetSerialName WRITE SetSerialName)
public:
    explicit TOpSerialDesigned(TCustomOpSerial *control) : TPEditDesigned(control) {}

    int GetMaxOpidLen() const { return FMaxOpidLen; }
    void SetMaxOpidLen(int length) { FMaxOpidLen = length; }
    QString GetSerialName() const { return FSerialName; }
    void SetSerialName(const QString &name) { FSerialName = name; }

    // With bind kind 1 a group of the entries of the bound dictionary category; a database
    // error propagates (EFireBirdError).
    void BuildRunSettings(QWidget *parent, int value, QString &caption) override;
    // The group built by the last BuildRunSettings; none without one.
    TOpRadioGroup *Group() const { return FGroup; }
    // The operator code padded with '0' to MaxOpidLen, then the entry's data.
    void ChooseEntry(const QString &dictData);

private:
    int FMaxOpidLen = 3;
    QString FSerialName;
    QPointer<TOpRadioGroup> FGroup;
};
