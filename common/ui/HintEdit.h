#pragma once

#include <QLineEdit>

// A one-line edit that shows a grey placeholder at its right side while it is empty and not
// focused.
class THintEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THintEdit(QWidget *parent = nullptr);

    QString HintString() const { return m_hint; }
    void SetHintString(const QString &value);

    // Whether the placeholder shows now, and where its text starts (top left).
    bool HintVisible() const;
    QPoint HintPosition() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void DrawHint();

private:
    QFont HintFont() const;
    QString m_hint;
};
