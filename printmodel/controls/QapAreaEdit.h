#pragma once

// The area edit: the text edit dressed for the routing mark of a waybill (大头笔), its
// choose-data button always shown; it keeps two options the main window reads when it fills it.

#include "printmodel/controls/QapEditDesigned.h"

class TPCostomAreaEdit : public TPCostomEdit
{
    Q_OBJECT
public:
    explicit TPCostomAreaEdit(QWidget *owner = nullptr);

    bool ShowParaName = false;   // parent region names in front of a chosen region
    bool ShowTown = false;       // the routing mark includes the county

protected:
    std::unique_ptr<TPEditDesigned> NewDesign() override;
};

class TQapAreaEdit : public TPCostomAreaEdit
{
    Q_OBJECT
public:
    using TPCostomAreaEdit::TPCostomAreaEdit;
};

class TPAreaEditDesigned : public TPEditDesigned
{
    Q_OBJECT
    Q_PROPERTY(bool ShowParaName READ GetShowParaName WRITE SetShowParaName)
    Q_PROPERTY(bool ShowTown READ GetShowTown WRITE SetShowTown)
public:
    explicit TPAreaEditDesigned(TPCostomAreaEdit *edit) : TPEditDesigned(edit) {}
    TPCostomAreaEdit *AreaEdit() const { return static_cast<TPCostomAreaEdit *>(Control()); }

    bool GetShowParaName() const { return AreaEdit()->ShowParaName; }
    void SetShowParaName(bool on) { AreaEdit()->ShowParaName = on; }
    bool GetShowTown() const { return AreaEdit()->ShowTown; }
    void SetShowTown(bool on) { AreaEdit()->ShowTown = on; }
};
