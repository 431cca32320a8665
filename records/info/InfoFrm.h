#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMylinkEx;

// The user-group box "加入QQ群": the group number (Config.ini [Maker] QQGroupNumber), a copy
// button and a link to the group page ([Maker] QQGroupPageUrl + "/qqgroup.php?" + number).
// Closing it opens the page too, unless the address setting is empty.
class TInfoFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TInfoFrm(QWidget *parent = nullptr);

    static QString GroupNumber();
    // The page address; empty when the address setting is empty.
    static QString GroupPageUrl();

    // How an address is opened: the program's OpenUrl unless the caller sets another.
    std::function<bool(const QString &url)> OpenUrl;

    QLabel *Image1;
    QLabel *XLabel1;
    QLineEdit *XEdit1;
    QPushButton *cySpeedButton3;  // 复制到剪切板
    TMylinkEx *WebLink_3;
    QPushButton *cySpeedButton1;  // 关闭

    void CopyClick();
    void OpenGroupPage();

protected:
    void done(int result) override;
};
