#pragma once

#include <QLineEdit>

// An edit that shows a maroon, italic prompt while it is empty and unfocused.
class TSearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TSearchEdit(QWidget *parent = nullptr);

    QString HintString() const { return m_hint; }
    void SetHintString(const QString &value);
    bool HintVisible() const;
    QPoint HintPosition() const; // top left of the prompt text

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void DrawHint();
    QFont HintFont() const;

private:
    QString m_hint;
};

// A search edit with a drop button at its right end.
class TCustomDropEdit : public TSearchEdit
{
    Q_OBJECT
public:
    explicit TCustomDropEdit(QWidget *parent = nullptr);

    bool ButtonPressed() const { return m_pressed; }
    bool ButtonHot() const { return m_hot; }
    bool ButtonTracking() const { return m_tracking; }
    QRect ButtonRect() const;

signals:
    void OnButtonClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_pressed = false;
    bool m_hot = false;
    bool m_tracking = false;
};
