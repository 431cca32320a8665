#include "datasources/window/FrmDataBinds.h"

#include "datasources/readers/SourceReader.h"
#include "datasources/window/FrmNewConns.h"

#include "common/ui/MessageService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmDataBinds::TFrmDataBinds(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("外部数据源设置"));
    setMaximumSize(658, 534);
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("标题"), QStringLiteral("外部数据文件")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 50);
    DBGrid1->setColumnWidth(1, 150);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1);
    auto *form = new QFormLayout;
    XEdit1 = new QLineEdit(this);
    XEdit2 = new QLineEdit(this);
    XEdit2->setReadOnly(true);
    XEdit2->setPlaceholderText(QStringLiteral("外部excel文件的路径"));
    form->addRow(QStringLiteral("标题"), XEdit1);
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(XEdit2);
    BtnSelect = new QPushButton(QStringLiteral("选择连接"), this);
    valueRow->addWidget(BtnSelect);
    form->addRow(QStringLiteral("数据库连接参数"), valueRow);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnNew = new QPushButton(QStringLiteral("新建"), this);
    BtnRename = new QPushButton(QStringLiteral("修改标题"), this);
    BtnDelete = new QPushButton(QStringLiteral("删除"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(BtnNew);
    buttons->addWidget(BtnRename);
    buttons->addWidget(BtnDelete);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    NewConnDialog = [](QWidget *owner) {
        TFrmNewConns dialog(owner);
        dialog.exec();
        TNewConnResult r;
        if (dialog.Accepted) {
            r.Accepted = true;
            r.Title = dialog.Title();
            r.Value = dialog.Value();
            r.Kind = dialog.Kind();
        }
        return r;
    };
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { RowChanged(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
    connect(BtnRename, &QPushButton::clicked, this, [this] { BtnRenameClick(); });
    connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { BtnDeleteClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);

    QString error;
    QList<TDataBindRow> rows;
    if (!ReadDataBinds(rows, error))
        ErrorBox(QStringLiteral("调用失败:\r\n") + error);
    else
        LoadList(0);
}

int TFrmDataBinds::CurrentRow() const { return DBGrid1->currentRow(); }

void TFrmDataBinds::SetCurrentRow(int row)
{
    if (row >= 0 && row < DBGrid1->rowCount())
        DBGrid1->setCurrentCell(row, 0);
    RowChanged();
}

bool TFrmDataBinds::reportFailure(const QString &what, const QString &error)
{
    ErrorBox(what + QStringLiteral("\r\n") + error, true);
    return false;
}

bool TFrmDataBinds::LoadList(int current)
{
    QString error;
    QList<TDataBindRow> rows;
    if (!ReadDataBinds(rows, error))
        return reportFailure(QStringLiteral("读取外部数据源失败!"), error);
    m_rows = rows;
    const QSignalBlocker block(DBGrid1);
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const TDataBindRow &r = m_rows[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(r.Id)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(r.Title));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(ShownBindValue(r.BindType, r.BindValue)));
    }
    const int n = int(m_rows.size());
    int row = current < 0 ? n - 1 : std::min(current, n - 1);
    if (row >= 0)
        DBGrid1->setCurrentCell(row, 0);
    RowChanged();
    return true;
}

void TFrmDataBinds::RowChanged()
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rows.size()) {
        XEdit1->clear();
        XEdit2->clear();
        BtnSelect->setToolTip(QString());
        return;
    }
    const TDataBindRow &r = m_rows[row];
    XEdit1->setText(r.Title);
    const QString shown = ShownBindValue(r.BindType, r.BindValue);
    XEdit2->setText(shown);
    BtnSelect->setToolTip((r.BindType == skDatabase ? DbHelpText : ExcelHelpText) + QStringLiteral("\r\n") + shown);
}

void TFrmDataBinds::BtnNewClick()
{
    const TNewConnResult r = NewConnDialog(this);
    const QString title = r.Accepted ? r.Title : QString();
    const QString value = r.Accepted ? r.Value : QString();
    const int kind = r.Accepted ? r.Kind : -1;
    if (value.trimmed().isEmpty() && kind != skCsv) {
        AppMessageBox(nullptr, QStringLiteral("数据库连接参数不能为空"), QStringLiteral("无法操作"), MB_OK | MB_ICONWARNING);
        return;
    }
    if (title.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("标题不能为空"), QStringLiteral("无法操作"), MB_OK | MB_ICONWARNING);
        return;
    }
    QString error;
    if (!InsertDataBind(title, value, kind, error)) {
        reportFailure(QStringLiteral("新建外部数据源失败!"), error);
        return;
    }
    LoadList(-1);
}

void TFrmDataBinds::BtnRenameClick()
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    // The value edit is read-only and may show a masked text: the row's own value is written.
    const TDataBindRow r = m_rows[row];
    QString error;
    if (!UpdateDataBindTitle(r.InnerId, XEdit1->text(), r.BindValue, r.BindType, error)) {
        reportFailure(QStringLiteral("保存失败!"), error);
        return;
    }
    LoadList(row);
}

void TFrmDataBinds::BtnSelectClick()
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const TDataBindRow r = m_rows[row];
    QString value = r.BindValue;
    if (r.BindType == skExcel || r.BindType == skCsv) {
        const QString file = TSourceDialogs::OpenFile(this, r.BindType == skCsv ? CsvFileFilter : ExcelFileFilter);
        if (file.isEmpty())
            return;
        value = file;
    } else if (r.BindType == skDatabase) {
        value = TSourceDialogs::EditConnection(this, r.BindValue);
    } else {
        return;
    }
    QString error;
    if (!UpdateDataBindValue(r.InnerId, value, r.BindType, error)) {
        reportFailure(QStringLiteral("保存失败!"), error);
        return;
    }
    LoadList(row);
}

void TFrmDataBinds::BtnDeleteClick()
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    if (AppMessageBox(nullptr, QStringLiteral("确定要删除?"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QString error;
    if (!DeleteDataBind(m_rows[row].InnerId, error)) {
        reportFailure(QStringLiteral("删除失败!"), error);
        return;
    }
    LoadList(0);
}

void ShowDataBindsWindow(QWidget *parent)
{
    TFrmDataBinds window(parent);
    window.exec();
}
