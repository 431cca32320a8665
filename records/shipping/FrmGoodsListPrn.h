#pragma once

#include "records/shipping/ShippingLists.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class TRecordTableModel;

// 淘宝出货单打印: shipping lists of marketplace orders from the two CSV exports.
class TFrmGoodsListPrn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsListPrn(QWidget *parent = nullptr);

    TShippingLists &Lists() { return FLists; }
    void BtnOrderFileClick();   // 第一步
    void BtnItemFileClick();    // 第二步
    void BtnPrintClick();       // 开始打印
    // The order file in the grid.
    void ShowOrders();

    // The open-file dialog (tests answer it); empty when cancelled.
    std::function<QString()> ChooseCsvFile;

    QLineEdit *EdOrderFile, *EdItemFile, *EdShopName, *EdShopPhone, *EdShopAddress;
    QPushButton *BtnOrderFile, *BtnItemFile, *BtnPrint, *BtnClose;
    QSpinBox *EdInterval;
    QTableView *Grid;

private:
    void ReadInputs();
    TShippingLists FLists;
    TRecordTableModel *FModel;
};
