#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Help texts of the "选择连接" button by source kind.
inline const QString ExcelHelpText =
    QStringLiteral("选择一个excel文件，作为外部数据源；Excel文件必须符合规范，详情请查看帮助文件");
inline const QString DbHelpText = QStringLiteral("配置数据库连接设置");
inline const QString ExcelFileFilter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
inline const QString CsvFileFilter = QStringLiteral("CSV文件 (*.csv)");

// The file and connection dialogs of the data-source windows; tests replace them.
struct TSourceDialogs
{
    // An open-file dialog; empty when cancelled.
    static std::function<QString(QWidget *parent, const QString &filter)> OpenFile;
    // The connection dialog; the seed back when cancelled.
    static std::function<QString(QWidget *parent, const QString &seed)> EditConnection;
    static void Reset();
};

// Tests a source: Excel opens the workbook, a database connects. For the message label.
bool TestSourceConnection(int kind, const QString &value, QString &message);

// "新建数据库联接": the kind, title and value of a new outside source.
class TFrmNewConns : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNewConns(QWidget *parent = nullptr);

    bool Accepted = false;
    QString Title() const;
    QString Value() const { return m_value; }
    int Kind() const;

    QGroupBox *KindGroup;
    QRadioButton *RbExcel, *RbAccess, *RbSqlServer, *RbOracle, *RbOther, *RbCsv;
    QLineEdit *TitleEdit, *ValueEdit;
    QPushButton *BtnSelect, *BtnOk, *BtnCancel;
    QLabel *MsgLabel;

    void KindClick();
    void BtnSelectClick();

private:
    QString m_value;        // file path or connection text
};
