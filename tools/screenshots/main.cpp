// Renders the data grid with its search bar and footer, and the advanced filter dialog, to PNG
// files so that a person can look at them: screenshots [folder]. Runs under any Qt platform;
// with QT_QPA_PLATFORM=offscreen it needs no display.
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/DbSearchFrm.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/SearchEdit.h"
#include "common/ui/XStandard.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void Fill(TInetMemoryDataSet &data)
{
    data.AddFieldDef("NAME", ftWideString, 20);
    data.AddFieldDef("CITY", ftString, 20);
    data.AddFieldDef("QTY", ftInteger);
    data.AddFieldDef("PRICE", ftCurrency);
    data.AddFieldDef("SENT", ftDateTime);
    data.CreateFields();
    const char *labels[] = {"收件人", "城市", "件数", "运费", "寄件时间"};
    for (int i = 0; i < data.FieldCount(); ++i)
        data.Fields(i)->SetDisplayLabel(QString::fromUtf8(labels[i]));
    data.Open();
    const char *names[] = {"张三", "李四", "王五", "赵四", "张伟", "陈晨", "刘洋", "周杰"};
    const char *cities[] = {"北京", "上海", "广州", "深圳", "北京", "杭州", "成都", "武汉"};
    for (int i = 0; i < 8; ++i)
        data.AppendRecord({QString::fromUtf8(names[i]), QString::fromUtf8(cities[i]), i % 4 + 1,
                           12.5 + i * 3.25, QDateTime(QDate(2024, 5, 1 + i), QTime(9 + i, 30))});
    data.First();
}

bool Save(QWidget &widget, const QString &path)
{
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 9));
    QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screenshots"));
    out.mkpath(".");

    TInetMemoryDataSet data;
    Fill(data);

    QWidget window;
    window.setWindowTitle(QStringLiteral("运单列表"));
    window.resize(640, 380);
    auto *bar = new TInetSqlDbSearch(&window);
    bar->setFixedHeight(40);
    auto *grid = new TInetDbGrid(&window);
    grid->SetDataSet(&data);
    grid->SetShowFooter(true);
    grid->ShowTotalInfoFieldName = "NAME";
    grid->OnGetFooterHelpString = [](const QString &field) { return field == "PRICE" ? QStringLiteral("￥") : QString(); };
    bar->SetDbGrid(grid);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    layout->addWidget(grid);
    grid->setColumnWidth(4, 150);

    grid->UpdateFooter();
    grid->setFocus();
    bool ok = Save(window, out.filePath("grid.png"));
    // Searched by initials, sorted on the freight column.
    bar->SearchEdit()->setText("bj");
    bar->RunSearch();
    grid->TitleClick(3);
    grid->TitleClick(3);
    data.SetSearchFieldName("CITY");
    ok &= Save(window, out.filePath("grid-search.png"));

    TDbSearchFrm dialog;
    for (const auto &[title, field] : grid->VisibleColumns()) {
        dialog.Captions << title;
        dialog.FieldNames << field;
    }
    dialog.SetDataSet(&data);
    dialog.FillFieldCombos();
    dialog.FC1->setCurrentIndex(2);
    dialog.VS1->setCurrentIndex(1);
    dialog.VC1->setText("2");
    dialog.FC2->setCurrentIndex(4);
    dialog.VS2->setCurrentIndex(2);
    dialog.VL1->setCurrentIndex(1);
    ok &= Save(dialog, out.filePath("filter-dialog.png"));
    return ok ? 0 : 1;
}
