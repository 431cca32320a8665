#include "FrmViewExtLetter2.h"

#include "common/ui/FlowLayout.h"
#include "common/ui/MessageService.h"
#include "common/ui/NumEdit.h"
#include "common/ui/SearchTextLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

QPixmap LetterSourcePicture(int extId)
{
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (extId == 1) {
        // a sheet with a pen stroke
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(255, 250, 225));
        p.drawRect(QRectF(3.5, 1.5, 11, 15));
        p.setPen(QPen(QColor(200, 60, 40), 2));
        p.drawLine(QPointF(6, 12), QPointF(13, 5));
    } else {
        // a printer
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 7, 6));
        p.setBrush(QColor(70, 110, 170));
        p.drawRoundedRect(QRectF(1.5, 6.5, 15, 7), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 11.5, 7, 5));
    }
    return picture;
}

TFrmViewExt_Letter2::TFrmViewExt_Letter2(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查询统计"));
    resize(1100, 700);
    auto *layout = new QVBoxLayout(this);

    // The query and command rows wrap on a narrow window (a 1024 x 768 screen).
    auto *queryBar = new TFlowLayout;
    CbField = new QComboBox(this);
    CbField->addItems(FBrowser.Catalogue().Captions);
    CbField->setMaxVisibleItems(16);
    // Styles that open a list over its box (Fusion) take no row limit and cover the whole
    // screen with the 80 fields; this list drops below the box, 16 rows high.
    CbField->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    CbField->setCurrentIndex(-1);
    EdValue = new QLineEdit(this);
    EdValue->setToolTip(QStringLiteral("查询条件"));
    EdValue->setPlaceholderText(QStringLiteral("查询条件"));
    EdValue->setMinimumWidth(160);
    LimitSearchEdit(EdValue);
    queryBar->addWidget(FlowGroup(this, {CbField, new QLabel(QStringLiteral("内容"), this), EdValue}));
    DateFrom = new QDateEdit(this);
    DateTo = new QDateEdit(this);
    for (QDateEdit *d : {DateFrom, DateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    queryBar->addWidget(FlowGroup(this, {DateFrom, new QLabel(QStringLiteral("到"), this), DateTo}));
    EdIdFrom = new TIntEdit(this);
    EdIdTo = new TIntEdit(this);
    for (TIntEdit *e : {EdIdFrom, EdIdTo}) {
        e->setMaxLength(9);
        e->setText(QStringLiteral("0"));
        e->setFixedWidth(90);
    }
    queryBar->addWidget(FlowGroup(this, {EdIdFrom, new QLabel(QStringLiteral("到"), this), EdIdTo}));
    auto *items = new QGroupBox(QStringLiteral("查询项"), this);
    auto *itemsLayout = new QHBoxLayout(items);
    CbBasic = new QCheckBox(QStringLiteral("基本查询"), items);
    CbDate = new QCheckBox(QStringLiteral("日期范围"), items);
    CbId = new QCheckBox(QStringLiteral("打印编号"), items);
    itemsLayout->addWidget(CbBasic);
    itemsLayout->addWidget(CbDate);
    itemsLayout->addWidget(CbId);
    queryBar->addWidget(items);
    BtnSearch = new QPushButton(QStringLiteral("查询"), this);
    BtnThisMonth = new QPushButton(QStringLiteral("本月"), this);
    BtnLastMonth = new QPushButton(QStringLiteral("上月"), this);
    queryBar->addWidget(FlowGroup(this, {BtnSearch, BtnThisMonth, BtnLastMonth}, 6));
    layout->addLayout(queryBar);

    auto *commands = new TFlowLayout;
    BtnPrint = new QPushButton(QStringLiteral("打印"), this);
    BtnEditNumber = new QPushButton(QStringLiteral("修改单号"), this);
    BtnDelete = new QPushButton(QStringLiteral("删除"), this);
    BtnBatchNumber = new QPushButton(QStringLiteral("批量修改单号"), this);
    BtnBatchDelete = new QPushButton(QStringLiteral("批量删除"), this);
    BtnShowAll = new QPushButton(QStringLiteral("显示全部数据"), this);
    CbFuzzy = new QCheckBox(QStringLiteral("模糊查询"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{BtnPrint, BtnEditNumber, BtnDelete, BtnBatchNumber,
                                                         BtnBatchDelete, BtnShowAll, CbFuzzy})
        commands->addWidget(w);
    layout->addLayout(commands);

    Grid = new QTableView(this);
    Grid->setModel(&FBrowser.Model());
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont cellFont = Grid->font();
    cellFont.setPointSize(10);
    Grid->setFont(cellFont);
    QFont titleFont(QStringLiteral("GB2312"));
    titleFont.setPointSize(11);
    Grid->horizontalHeader()->setFont(titleFont);
    layout->addWidget(Grid, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int extId : {1, 0}) {
        auto *picture = new QLabel(status);
        picture->setPixmap(LetterSourcePicture(extId));
        status->addWidget(picture);
        status->addWidget(new QLabel(extId == 1 ? QStringLiteral("录单") : QStringLiteral("打印"), status));
    }
    LbCount = new QLabel(status);
    status->addWidget(LbCount, 1);
    layout->addWidget(status);

    FBrowser.Model().Decoration = [this](int row, int column) -> QVariant {
        if (FBrowser.Model().Fields().value(column).compare(QStringLiteral("EXTID"), Qt::CaseInsensitive) != 0)
            return {};
        const QVariant value = FBrowser.Model().Value(row, QStringLiteral("EXTID"));
        if (value.isNull() || (value.toInt() != 0 && value.toInt() != 1))
            return {};
        return LetterSourcePicture(value.toInt());
    };
    FBrowser.DialogParent = this;
    FBrowser.OnListOpened = [this] {
        ArrangeRecordGridColumns();
        LbCount->setText(FBrowser.CountText());
    };

    connect(BtnSearch, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnSearchClick);
    connect(BtnThisMonth, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnThisMonthClick);
    connect(BtnLastMonth, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnLastMonthClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnPrintClick);
    connect(BtnEditNumber, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnEditNumberClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnDeleteClick);
    connect(BtnBatchNumber, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnBatchNumberClick);
    connect(BtnBatchDelete, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnBatchDeleteClick);
    connect(BtnShowAll, &QPushButton::clicked, this, &TFrmViewExt_Letter2::BtnShowAllClick);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("复制到剪贴板(不含操作员)"), this, &TFrmViewExt_Letter2::CopyRowClick);
        menu.exec(Grid->viewport()->mapToGlobal(at));
    });

    CbFuzzy->setChecked(true);
    CbDate->setChecked(true);
    BtnThisMonthClick();
    FBrowser.OpenFirst();
    if (FBrowser.Model().RowCount() > 0)
        SelectRow(0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TLetterSearch TFrmViewExt_Letter2::Search() const
{
    TLetterSearch s;
    s.Basic = CbBasic->isChecked();
    s.ByDate = CbDate->isChecked();
    s.ById = CbId->isChecked();
    s.FieldIndex = CbField->currentIndex();
    s.Text = EdValue->text();
    s.Fuzzy = CbFuzzy->isChecked();
    s.From = DateFrom->date();
    s.To = DateTo->date();
    s.IdFrom = EdIdFrom->Value();
    s.IdTo = EdIdTo->Value();
    return s;
}

int TFrmViewExt_Letter2::CurrentRow() const
{
    return Grid->currentIndex().row();
}

void TFrmViewExt_Letter2::SelectRow(int row)
{
    const int column = FBrowser.Model().FieldIndex(QStringLiteral("ID"));
    if (row >= 0 && row < FBrowser.Model().RowCount())
        Grid->setCurrentIndex(FBrowser.Model().index(row, std::max(column, 0)));
}

void TFrmViewExt_Letter2::ArrangeRecordGridColumns()
{
    TRecordTableModel &m = FBrowser.Model();
    const TLetterCatalogueLists &catalogue = FBrowser.Catalogue();
    for (int c = 0; c < m.columnCount(); ++c) {
        const QString field = m.Fields()[c].toUpper();
        Grid->setColumnHidden(c, false);
        Grid->setColumnWidth(c, 70);
        m.SetAlignment(c, Qt::AlignCenter);
        auto show = [&](const QString &title, int width, Qt::Alignment align = Qt::AlignCenter) {
            m.SetTitle(c, title);
            // Never narrower than the title or a time stamp needs.
            const int titleWidth = Grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
            const int stampWidth = Grid->fontMetrics().horizontalAdvance(QStringLiteral("2000-00-00 00:00:00")) + 12;
            width = std::max(width, titleWidth);
            if (field == QLatin1String("CREATEDATETIME"))
                width = std::max(width, stampWidth);
            Grid->setColumnWidth(c, width);
            m.SetAlignment(c, align);
        };
        if (field == QLatin1String("ID"))
            m.SetTitle(c, QStringLiteral("编号"));
        else if (field == QLatin1String("EXTID"))
            show(QStringLiteral("来源"), 50);
        else if (field == QLatin1String("TITLE"))
            show(QStringLiteral("模板名称"), 80);
        else if (QStringList{"APPID", "ITYPE", "INNERID", "PRINTID", "OPCODE", "STATUS"}.contains(field))
            Grid->setColumnHidden(c, true);
        else if (field == QLatin1String("USERNAME"))
            show(QStringLiteral("操作员"), 60);
        else if (field == QLatin1String("CREATEDATETIME"))
            show(QStringLiteral("日期"), 120, Qt::AlignLeft);
        else {
            Grid->setColumnHidden(c, true);
            for (int i = 0; i < catalogue.Columns.size(); ++i)
                if (field == QStringLiteral("VALUE_") + catalogue.Columns[i]) {
                    Grid->setColumnHidden(c, false);
                    show(catalogue.Captions[i], 120, Qt::AlignLeft);
                }
        }
    }
}

void TFrmViewExt_Letter2::BtnSearchClick()
{
    if (CbBasic->isChecked() && !SearchTextFits(EdValue->text()))
        return;
    const bool ok = FBrowser.Search(Search());
    if (!ok && CbBasic->isChecked() && CbField->currentIndex() < 0)
        CbField->setFocus();
    if (FBrowser.Model().RowCount() > 0)
        SelectRow(0);
}

void TFrmViewExt_Letter2::BtnThisMonthClick()
{
    const auto range = MonthRange(QDate::currentDate());
    DateFrom->setDate(range.first);
    DateTo->setDate(range.second);
}

void TFrmViewExt_Letter2::BtnLastMonthClick()
{
    const auto range = PreviousMonthRange(QDate::currentDate());
    DateFrom->setDate(range.first);
    DateTo->setDate(range.second);
}

void TFrmViewExt_Letter2::BtnPrintClick()
{
    FBrowser.Reprint(CurrentRow());
}

void TFrmViewExt_Letter2::BtnEditNumberClick()
{
    const int row = FBrowser.ChangeNumber(CurrentRow());
    if (row >= 0)
        SelectRow(row);
}

void TFrmViewExt_Letter2::BtnDeleteClick()
{
    const int row = CurrentRow();
    if (FBrowser.DeleteRecord(row))
        SelectRow(std::min(row, FBrowser.Model().RowCount() - 1));
}

void TFrmViewExt_Letter2::BtnBatchNumberClick()
{
    FBrowser.BatchChangeNumbers(CurrentRow());
}

void TFrmViewExt_Letter2::BtnBatchDeleteClick()
{
    if (FBrowser.DeleteRange())
        SelectRow(FBrowser.Model().RowCount() - 1);
}

void TFrmViewExt_Letter2::BtnShowAllClick()
{
    FBrowser.ShowAll();
    if (FBrowser.Model().RowCount() > 0)
        SelectRow(0);
}

void TFrmViewExt_Letter2::CopyRowClick()
{
    const QString text = RecordRowText(Grid, 1);
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    InfoBox(QStringLiteral("已复制到剪贴板"), true);
}
