#pragma once

#include "printmodel/controls/ZipCodeEdit.h"

// A cheque payment password: EditLen cells (at most 32) that take any character. Its cells are
// never written to a log.
class TCustomPassWordEdit : public TPCustomZipCodeEdit
{
    Q_OBJECT
public:
    static constexpr int MaxEditLen = 32;

    explicit TCustomPassWordEdit(QWidget *owner = nullptr);

    int GetCellCount() const override { return EditLen; }
    QString GetButtonHint() const override;
    void InitCell(TXEdit *cell) override;
    int GetDefaultStoreFlag() const override { return StoreFlag; }
    void SetStoreFlag(int flag) override { StoreFlag = flag; }

    int GetEditLen() const { return EditLen; }
    // Capped at 32; a negative length counts as 0. While the designer is open only the length
    // is kept; otherwise the cells are made again.
    void SetEditLen(int length);

    int EditLen = 0;
    int StoreFlag = 0;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
};

class TPassWordEdit : public TCustomPassWordEdit
{
    Q_OBJECT
public:
    using TCustomPassWordEdit::TCustomPassWordEdit;
};

class TPPassWordEditDesigned : public TPZipCodeEditDesigned
{
    Q_OBJECT
    Q_PROPERTY(int EditLen READ GetEditLen WRITE SetEditLen)
public:
    explicit TPPassWordEditDesigned(TCustomPassWordEdit *edit) : TPZipCodeEditDesigned(edit) {}
    TCustomPassWordEdit *Edit() const { return static_cast<TCustomPassWordEdit *>(Control()); }
    int GetEditLen() const { return Edit()->GetEditLen(); }
    void SetEditLen(int length) { Edit()->SetEditLen(length); }
};
