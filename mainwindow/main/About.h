#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFireBirdDatabaseInfo;
class TMylinkEx;


// The five lines of the page "数据库信息"; a fact that cannot be read shows "未知".
QStringList AboutDatabaseLines(const TFireBirdDatabaseInfo *info);

// The About box "关于...": program, database, copyright and notice pages.
class TAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TAbout(QWidget *parent = nullptr);
    void WebLinkClick();

    QTabWidget *PageControl = nullptr;
    QLabel *ProductLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    QPlainTextEdit *DbMemo = nullptr;
    QPlainTextEdit *NoticeMemo = nullptr;
    TMylinkEx *WebLink = nullptr;
    QPushButton *OkButton = nullptr;
};
