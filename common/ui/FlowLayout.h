#pragma once

#include <QLayout>
#include <QList>

// A row of widgets that wraps onto further rows when it is narrower than their widths together,
// each row left-aligned; its height follows its width. Used for button rows that must stay
// reachable on a small screen.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr, int hSpacing = 6, int vSpacing = 2);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items (unless only measuring); the height used.
    int Arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};

// A widget holding the given widgets side by side without gaps of its own: a group the flow keeps
// on one row (a label with its edit and unit).
QWidget *FlowGroup(QWidget *parent, std::initializer_list<QWidget *> widgets, int spacing = 4);
