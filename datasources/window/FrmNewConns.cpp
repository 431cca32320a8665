#include "datasources/window/FrmNewConns.h"

#include "datasources/readers/SourceReader.h"
#include "datasources/store/DataBindStore.h"
#include "datasources/window/FrmDataLink.h"

#include "datasources/connections/ConnectionMap.h"
#include "datasources/connections/SourceConnection.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::function<QString(QWidget *, const QString &)> TSourceDialogs::OpenFile;
std::function<QString(QWidget *, const QString &)> TSourceDialogs::EditConnection;

void TSourceDialogs::Reset()
{
    OpenFile = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    EditConnection = [](QWidget *parent, const QString &seed) { return EditConnectionText(parent, seed); };
}

namespace {
struct TDialogsInit
{
    TDialogsInit() { TSourceDialogs::Reset(); }
} dialogsInit;
} // namespace

bool TestSourceConnection(int kind, const QString &value, QString &message)
{
    QStringList tables;
    QString error;
    if (kind == skDatabase) {
        TSqlConnectionPlan plan;
        QString password;
        bool hasPassword = false;
        // What the text lacks on this system is named; a driver's own message is not shown.
        if (!ConnectionPassword(value, password, hasPassword)
            || !MapConnectionText(hasPassword ? ConnectionTextWithPassword(value, password) : value, plan, error)) {
            message = QStringLiteral("连接数据库失败!") + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error);
            return false;
        }
    }
    if (ListSourceTables(kind, value, tables, error)) {
        message = QStringLiteral("连接数据库成功!");
        return true;
    }
    message = QStringLiteral("连接数据库失败!");
    return false;
}

TFrmNewConns::TFrmNewConns(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建数据库联接"));
    auto *layout = new QVBoxLayout(this);
    KindGroup = new QGroupBox(QStringLiteral("数据源类型"), this);
    auto *kinds = new QVBoxLayout(KindGroup);
    RbExcel = new QRadioButton(QStringLiteral("Excel"), KindGroup);
    RbAccess = new QRadioButton(QStringLiteral("Access(Xp或Win7下)"), KindGroup);
    RbSqlServer = new QRadioButton(QStringLiteral("Sql Server"), KindGroup);
    RbOracle = new QRadioButton(QStringLiteral("Oracle"), KindGroup);
    RbOther = new QRadioButton(QStringLiteral("其它类型 --Ado(OleDb)"), KindGroup);
    RbCsv = new QRadioButton(QStringLiteral("CSV格式(淘宝后台导出格式)"), KindGroup);
    for (QRadioButton *rb : {RbExcel, RbAccess, RbSqlServer, RbOracle, RbOther, RbCsv}) {
        kinds->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, [this] { KindClick(); });
    }
    RbExcel->setChecked(true);
    layout->addWidget(KindGroup);
    auto *form = new QFormLayout;
    TitleEdit = new QLineEdit(this);
    ValueEdit = new QLineEdit(this);
    ValueEdit->setReadOnly(true);
    ValueEdit->setPlaceholderText(QStringLiteral("外部excel文件的路径"));
    ValueEdit->setMinimumWidth(360);
    form->addRow(QStringLiteral("标题"), TitleEdit);
    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(ValueEdit);
    BtnSelect = new QPushButton(QStringLiteral("选择连接"), this);
    BtnSelect->setToolTip(ExcelHelpText);
    valueRow->addWidget(BtnSelect);
    form->addRow(QStringLiteral("数据库连接参数"), valueRow);
    layout->addLayout(form);
    MsgLabel = new QLabel(this);
    MsgLabel->setWordWrap(true);
    layout->addWidget(MsgLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        Accepted = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmNewConns::Title() const { return TitleEdit->text(); }

int TFrmNewConns::Kind() const
{
    if (RbExcel->isChecked())
        return skExcel;
    if (RbCsv->isChecked())
        return skCsv;
    return skDatabase;
}

void TFrmNewConns::KindClick()
{
    BtnSelect->setToolTip(RbExcel->isChecked() || RbCsv->isChecked() ? ExcelHelpText : DbHelpText);
}

void TFrmNewConns::BtnSelectClick()
{
    MsgLabel->clear();
    if (RbCsv->isChecked()) {
        const QString file = TSourceDialogs::OpenFile(this, CsvFileFilter);
        if (!file.isEmpty()) {
            m_value = file;
            ValueEdit->setText(file);
        }
        return;
    }
    if (RbExcel->isChecked()) {
        const QString file = TSourceDialogs::OpenFile(this, ExcelFileFilter);
        if (!file.isEmpty()) {
            m_value = file;
            ValueEdit->setText(file);
        }
    } else {
        QString seed;
        if (RbAccess->isChecked())
            seed = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=.mdb;Persist Security Info=False");
        else if (RbSqlServer->isChecked())
            seed = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa");
        else if (RbOracle->isChecked())
            seed = QStringLiteral("Provider=MSDAORA.1;Persist Security Info=False");
        m_value = TSourceDialogs::EditConnection(this, seed);
        ValueEdit->setText(ShownBindValue(skDatabase, m_value));
    }
    QString message;
    TestSourceConnection(Kind(), m_value, message);
    MsgLabel->setText(message);
}
