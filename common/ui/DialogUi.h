#pragma once

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;
class TMylinkEx;

// The message dialog with a web link (a faulty template file, a version conflict).
class TDialogUiFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogUiFrm(QWidget *parent = nullptr);

    void Setup(const QString &caption, const QString &text, const QString &linkCaption,
               const QColor &textColor, const QString &linkAddress);
    QString LinkAddress() const { return m_linkAddress; }

    QLabel *XLabel10;
    QLabel *XLabel11;
    TMylinkEx *WebLink_1;
    QLabel *Picture;
    QPushButton *cySpeedButton9;

private:
    void OpenLink();
    QString m_linkAddress;
};
