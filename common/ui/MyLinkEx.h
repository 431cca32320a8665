#pragma once

#include <QColor>
#include <QLabel>

// A hyperlink label: coloured and underlined while the mouse is over it.
class TMylinkEx : public QLabel
{
    Q_OBJECT
public:
    explicit TMylinkEx(QWidget *parent = nullptr);

    QColor Entercolor = Qt::blue;
    QColor Leavecolor = Qt::black;
    bool Zoom = false;
    // What the link opens (an address or a file); the owner opens it on clicked().
    QString LinkTarget;
    // Keeps the caption underlined when the mouse leaves; underlines at once.
    void SetAlwaysUnderline(bool value);
    bool AlwaysUnderline() const { return m_alwaysUnderline; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SetLook(const QColor &color, bool underline, int sizeChange);
    bool m_alwaysUnderline = false;
};

class TLinkLabel : public TMylinkEx
{
    Q_OBJECT
public:
    using TMylinkEx::TMylinkEx;
};
