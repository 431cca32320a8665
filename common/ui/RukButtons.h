#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

enum TPNGButtonStyle { pbsDefault, pbsFlat, pbsNoFrame };
enum TPNGButtonLayout { pbsImageAbove, pbsImageBellow, pbsImageLeft, pbsImageRight };

// Where a PNG button puts its image and caption.
struct TRukButtonPlaces
{
    QPoint Image;
    QPoint Text;
};

// Places image (w x h) and caption (tw x th, both 0 without a caption) in a button of the given
// size; a pressed button moves both 2 pixels right and down.
TRukButtonPlaces RukButtonPlaces(int width, int height, int w, int h, int tw, int th,
                                 TPNGButtonLayout layout, bool pressed);

// The disabled look of an image: a third of its opacity (palette images stay as they are).
QImage DisabledImage(const QImage &normal);

// A PNG image button for button bars.
class TCustomRukButton : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomRukButton(QWidget *parent = nullptr);

    TPNGButtonStyle ButtonStyle() const { return m_style; }
    void SetButtonStyle(TPNGButtonStyle value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TPNGButtonLayout ButtonLayout() const { return m_layout; }
    void SetButtonLayout(TPNGButtonLayout value);
    const QImage &ImageNormal() const { return m_normal; }
    void SetImageNormal(const QImage &value);
    const QImage &ImageDown() const { return m_down; }
    void SetImageDown(const QImage &value);
    const QImage &ImageOver() const { return m_over; }
    void SetImageOver(const QImage &value);
    const QImage &ImageDisabled() const { return m_disabled; }

    // 0 up, 1 down, 2 disabled.
    int State() const { return m_state; }
    bool MouseInside() const { return m_mouseInside; }
    // The image painted now.
    const QImage &CurrentImage() const;

signals:
    void clicked();
    void OnMouseEnter();
    void OnMouseExit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TPNGButtonStyle m_style = pbsDefault;
    QString m_caption;
    TPNGButtonLayout m_layout = pbsImageAbove;
    int m_state = 0;
    QImage m_down, m_normal, m_disabled, m_over;
    bool m_mouseInside = false;
};

class TLeftRukButton : public TCustomRukButton
{
    Q_OBJECT
public:
    using TCustomRukButton::TCustomRukButton;
};

class TCenterRukButton : public TCustomRukButton
{
    Q_OBJECT
public:
    using TCustomRukButton::TCustomRukButton;
};

class TRightRukButton : public TCustomRukButton
{
    Q_OBJECT
public:
    using TCustomRukButton::TCustomRukButton;
};

class TSingleRukButton : public TCustomRukButton
{
    Q_OBJECT
public:
    using TCustomRukButton::TCustomRukButton;
};
