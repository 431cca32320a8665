#include "FrmGoodsListPrn.h"

#include "records/base/RecordTableModel.h"
#include "common/ui/WholeNumberEdit.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QLineEdit *HintEdit(const QString &hint, QWidget *parent, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setToolTip(hint);
    edit->setReadOnly(readOnly);
    return edit;
}
} // namespace

TFrmGoodsListPrn::TFrmGoodsListPrn(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("淘宝出货单打印"));
    resize(900, 640);
    FModel = new TRecordTableModel(this);
    ChooseCsvFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("CSV文件 (*.CSV *.csv)"));
    };
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("请先从淘宝后台导出[定单报表.CSV] 和[宝贝报表.CSV]"), this);
    layout->addWidget(note);

    auto *steps = new QHBoxLayout;
    auto step = [this, steps](const QString &caption, const QString &hint, const QString &example, QLineEdit *&edit,
                              QPushButton *&button) {
        auto *box = new QGroupBox(caption, this);
        auto *grid = new QGridLayout(box);
        edit = HintEdit(hint, box, true);
        button = new QPushButton(QStringLiteral("..."), box);
        button->setToolTip(hint);
        grid->addWidget(edit, 0, 0);
        grid->addWidget(button, 0, 1);
        grid->addWidget(new QLabel(example, box), 1, 0, 1, 2);
        steps->addWidget(box, 1);
    };
    step(QStringLiteral("第一步 选择定单报表.CSV"), QStringLiteral("选择定单报表.CSV"),
         QStringLiteral("ExportOrderListXXX.csv"), EdOrderFile, BtnOrderFile);
    step(QStringLiteral("第二步 选择宝贝报表.CSV"), QStringLiteral("选择宝贝报表.CSV"),
         QStringLiteral("ExportOrderDetailListXXX.csv"), EdItemFile, BtnItemFile);
    layout->addLayout(steps);

    auto *shop = new QGridLayout;
    EdShopName = HintEdit(QStringLiteral("请输入网店名称"), this);
    EdShopPhone = HintEdit(QStringLiteral("请输入电话"), this);
    EdShopAddress = HintEdit(QStringLiteral("请输入网店地址"), this);
    shop->addWidget(EdShopName, 0, 0);
    shop->addWidget(EdShopPhone, 0, 1);
    shop->addWidget(EdShopAddress, 1, 0, 1, 2);
    layout->addLayout(shop);

    auto *interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("连续打印的时间间隔"), this));
    EdInterval = new TWholeNumberSpinBox(this);
    EdInterval->setRange(200, 3600000);
    EdInterval->setValue(5000);
    EdInterval->setSingleStep(500);
    interval->addWidget(EdInterval);
    interval->addWidget(new QLabel(QStringLiteral("毫秒(1秒=1000毫秒)"), this));
    interval->addStretch();
    layout->addLayout(interval);

    Grid = new QTableView(this);
    Grid->setModel(FModel);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    auto *warning = new QLabel(QStringLiteral("如淘宝数据格式变动,此模块可能会无效(2011.12),请检查是否有新版本程序"), this);
    warning->setWordWrap(true);
    bottom->addWidget(warning, 1);
    BtnPrint = new QPushButton(QStringLiteral("开始打印"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    bottom->addWidget(BtnPrint);
    bottom->addWidget(BtnClose);
    layout->addLayout(bottom);

    connect(BtnOrderFile, &QPushButton::clicked, this, &TFrmGoodsListPrn::BtnOrderFileClick);
    connect(BtnItemFile, &QPushButton::clicked, this, &TFrmGoodsListPrn::BtnItemFileClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmGoodsListPrn::BtnPrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmGoodsListPrn::BtnOrderFileClick()
{
    const QString file = ChooseCsvFile ? ChooseCsvFile() : QString();
    if (file.isEmpty())
        return;
    FLists.ChooseOrderFile(file);
    EdOrderFile->setText(FLists.OrderFileName);
    ShowOrders();
}

void TFrmGoodsListPrn::BtnItemFileClick()
{
    const QString file = ChooseCsvFile ? ChooseCsvFile() : QString();
    if (file.isEmpty())
        return;
    FLists.ChooseItemFile(file);
    EdItemFile->setText(FLists.ItemFileName);
}

void TFrmGoodsListPrn::ShowOrders()
{
    FModel->Reset(FLists.Orders.Fields);
    std::vector<TRecordTableModel::TRow> rows;
    for (const QStringList &row : FLists.Orders.Rows) {
        TRecordTableModel::TRow values;
        for (const QString &v : row)
            values << v;
        rows.push_back(std::move(values));
    }
    FModel->AppendRows(std::move(rows));
    for (int c = 0; c < FModel->columnCount(); ++c)
        Grid->setColumnWidth(c, 80);
    if (FModel->RowCount() > 0)
        Grid->setCurrentIndex(FModel->index(0, 0));
}

void TFrmGoodsListPrn::ReadInputs()
{
    FLists.Shop = {EdShopName->text(), EdShopPhone->text(), EdShopAddress->text()};
    FLists.IntervalMs = std::max(200, EdInterval->value());
}

void TFrmGoodsListPrn::BtnPrintClick()
{
    ReadInputs();
    FLists.Print(Grid->currentIndex().row());
}
