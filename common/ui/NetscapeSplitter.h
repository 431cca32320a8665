#pragma once

#include <QPointer>
#include <QWidget>

// A splitter bar beside a panel of fixed size: dragging the bar resizes the panel (never below
// MinSize, never past the room its parent has), and a click on the button in the bar's middle
// folds the panel away; a second click brings it back at its size.
class TJvNetscapeSplitter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BarThickness = 8;
    static constexpr int ButtonLength = 60;

    // Qt::Horizontal: a vertical bar that resizes the panel's width; Qt::Vertical: a horizontal
    // bar that resizes its height.
    TJvNetscapeSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The panel it sizes; panelBefore: the panel lies left of (above) the bar.
    void SetControl(QWidget *control, bool panelBefore);
    QWidget *Control() const { return m_control; }
    int MinSize = 30;

    // Folded: the panel is hidden.
    bool Maximized() const { return m_control && m_control->isHidden(); }
    void SetMaximized(bool value);
    // The fold button, in the bar's coordinates.
    QRect ButtonRect() const;

signals:
    void Moved();

protected:
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int Along(const QPoint &p) const;
    int PanelSize() const;
    void SetPanelSize(int size);

    Qt::Orientation m_orientation;
    QPointer<QWidget> m_control;
    bool m_panelBefore = true;
    bool m_dragging = false;
    bool m_onButton = false;
    int m_pressAt = 0;
    int m_startSize = 0;
};
