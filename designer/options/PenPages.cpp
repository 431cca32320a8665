#include "designer/options/PenPages.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlRegistry.h"
#include "common/ui/WholeNumberEdit.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const Qt::PenStyle kPenStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                    Qt::DashDotDotLine};

QIcon PenIcon(Qt::PenStyle style)
{
    QPixmap pixmap(28, 12);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1, style));
    p.drawLine(1, 6, 26, 6);
    return QIcon(pixmap);
}

QGroupBox *RadioBox(const QString &title, const QStringList &captions, QButtonGroup *&group,
                    QList<QRadioButton *> &buttons, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), box);
        group->addButton(radio, i);
        buttons.append(radio);
        layout->addWidget(radio);
    }
    return box;
}

QSpinBox *WidthSpin(QWidget *parent)
{
    auto *spin = new TWholeNumberSpinBox(parent);
    spin->setRange(1, 10);
    spin->setValue(1);
    return spin;
}

QWidget *Labelled(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(field);
    if (qobject_cast<QSpinBox *>(field))
        layout->addWidget(new QLabel(QStringLiteral("1--10"), box));
    layout->addStretch(1);
    return box;
}

}   // namespace

void CheckGroupIndex(QButtonGroup *group, int index)
{
    if (QAbstractButton *button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

TColorPanel::TColorPanel(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setMinimumWidth(60);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("没有颜色"), this, [this] { ChooseColor(clNone); });
    menu->addAction(QStringLiteral("自动"), this, [this] { ChooseColor(clBlack); });
    menu->addAction(QStringLiteral("其它颜色"), this, [this] {
        const QColor initial = ColorFromTColor(FColor);
        const std::optional<QColor> chosen = ChooseOther ? ChooseOther(initial) : [&]() -> std::optional<QColor> {
            const QColor c = QColorDialog::getColor(initial, this);
            return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
        }();
        if (chosen)
            ChooseColor(TColorFromColor(*chosen));
    });
    setMenu(menu);
    SetColor(clBlack);
}

void TColorPanel::SetColor(TColor color)
{
    FColor = color;
    if (color == clNone) {
        setIcon(QIcon());
        setText(QStringLiteral("没有颜色"));
        return;
    }
    QPixmap swatch(36, 14);
    swatch.fill(ColorFromTColor(color));
    setText(QString());
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void TColorPanel::ChooseColor(TColor color)
{
    SetColor(color);
    emit ColorChosen(color);
}

TPenStyleButtons::TPenStyleButtons(QWidget *parent)
    : QWidget(parent)
{
    // Three to a row: five do not fit the narrow pane.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        FButtons[i] = new QToolButton(this);
        FButtons[i]->setCheckable(true);
        FButtons[i]->setIcon(PenIcon(kPenStyles[i]));
        FButtons[i]->setIconSize(QSize(28, 12));
        group->addButton(FButtons[i], i);
        layout->addWidget(FButtons[i], i / 3, i % 3);
        connect(FButtons[i], &QToolButton::clicked, this, &TPenStyleButtons::Changed);
    }
    layout->setColumnStretch(3, 1);
}

void TPenStyleButtons::ShowCode(int code)
{
    const Qt::PenStyle style = CodeToPenStyle(code);
    for (int i = 0; i < 5; ++i) {
        FButtons[i]->group()->setExclusive(false);
        FButtons[i]->setChecked(false);
    }
    for (int i = 0; i < 5; ++i)
        if (kPenStyles[i] == style)
            FButtons[i]->setChecked(true);
    FButtons[0]->group()->setExclusive(true);
}

std::optional<int> TPenStyleButtons::Code() const
{
    for (int i = 0; i < 5; ++i)
        if (FButtons[i]->isChecked())
            return PenStyleToCode(kPenStyles[i]);
    return std::nullopt;
}

TLineOptionPage::TLineOptionPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioBox(QStringLiteral("1 直线的方向"),
                               {QStringLiteral("水平  ——"), QStringLiteral("垂直  |"),
                                QStringLiteral("左上->右下   \\"), QStringLiteral("右上->左下   /")},
                               RG_Line1, LineKinds, this));
    PenButtons = new TPenStyleButtons(this);
    layout->addWidget(Labelled(QStringLiteral("2 直线的绘制风格"), PenButtons, this));
    Ed_LineWidth = WidthSpin(this);
    layout->addWidget(Labelled(QStringLiteral("3 直线的宽度"), Ed_LineWidth, this));
    LineColor = new TColorPanel(this);
    layout->addWidget(Labelled(QStringLiteral("4 直线的颜色"), LineColor, this));
    layout->addStretch(1);

    connect(RG_Line1, &QButtonGroup::idClicked, this, [this] { Apply(); });
    connect(PenButtons, &TPenStyleButtons::Changed, this, &TLineOptionPage::Apply);
    connect(Ed_LineWidth, &QSpinBox::valueChanged, this, [this] { Apply(); });
    connect(LineColor, &TColorPanel::ColorChosen, this, [this] { Apply(); });
}

void TLineOptionPage::Fill(QWidget *control)
{
    FTarget = control;
    IQapLineDesign *line = DesignInterfaceOf<IQapLineDesign>(control);
    if (!line)
        return;
    FFilling = true;
    CheckGroupIndex(RG_Line1, line->GetlineType());
    PenButtons->ShowCode(line->GetPenStyle());
    Ed_LineWidth->setValue(line->GetPenWidth());
    LineColor->SetColor(line->GetPenColor());
    FFilling = false;
}

void TLineOptionPage::Apply()
{
    IQapLineDesign *line = DesignInterfaceOf<IQapLineDesign>(FTarget);
    if (FFilling || !line)
        return;
    if (RG_Line1->checkedId() >= 0)
        line->SetlineType(RG_Line1->checkedId());
    if (const std::optional<int> code = PenButtons->Code())
        line->SetPenStyle(*code);
    line->SetPenWidth(Ed_LineWidth->value());
    line->SetPenColor(LineColor->Color());
}

TShapeOptionPage::TShapeOptionPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioBox(QStringLiteral("1 多边型的类型"),
                               {QStringLiteral("圆形"), QStringLiteral("椭圆形"), QStringLiteral("长方形"),
                                QStringLiteral("圆角长方形"), QStringLiteral("圆角正方形"),
                                QStringLiteral("正方形")},
                               Rg_Shape1, ShapeKinds, this));
    PenButtons = new TPenStyleButtons(this);
    layout->addWidget(Labelled(QStringLiteral("2 边框的绘制风格"), PenButtons, this));
    Ed_ShapeWidth = WidthSpin(this);
    layout->addWidget(Labelled(QStringLiteral("3 边框的宽度"), Ed_ShapeWidth, this));
    layout->addWidget(RadioBox(QStringLiteral("4 填充方式"), {QStringLiteral("边框"), QStringLiteral("实体")},
                               Rg_Shape2, FillKinds, this));
    ShapeColor = new TColorPanel(this);
    layout->addWidget(Labelled(QStringLiteral("5 颜色"), ShapeColor, this));
    layout->addStretch(1);

    connect(Rg_Shape1, &QButtonGroup::idClicked, this, [this] { Apply(); });
    connect(Rg_Shape2, &QButtonGroup::idClicked, this, [this] { Apply(); });
    connect(PenButtons, &TPenStyleButtons::Changed, this, &TShapeOptionPage::Apply);
    connect(Ed_ShapeWidth, &QSpinBox::valueChanged, this, [this] { Apply(); });
    connect(ShapeColor, &TColorPanel::ColorChosen, this, [this] { Apply(); });
}

void TShapeOptionPage::Fill(QWidget *control)
{
    FTarget = control;
    IQapShapeDesign *shape = DesignInterfaceOf<IQapShapeDesign>(control);
    if (!shape)
        return;
    FFilling = true;
    CheckGroupIndex(Rg_Shape1, shape->GetShapeType());
    PenButtons->ShowCode(shape->GetpenStyle());
    Ed_ShapeWidth->setValue(shape->GetpenWidth());
    ShapeColor->SetColor(shape->GetpenColor());
    CheckGroupIndex(Rg_Shape2, shape->GetFullFill() ? 1 : 0);
    FFilling = false;
}

void TShapeOptionPage::Apply()
{
    IQapShapeDesign *shape = DesignInterfaceOf<IQapShapeDesign>(FTarget);
    if (FFilling || !shape)
        return;
    if (Rg_Shape1->checkedId() >= 0)
        shape->SetShapeType(Rg_Shape1->checkedId());
    if (const std::optional<int> code = PenButtons->Code())
        shape->SetpenStyle(*code);
    shape->SetpenWidth(Ed_ShapeWidth->value());
    shape->SetFullFill(Rg_Shape2->checkedId() > 0);
    shape->SetpenColor(ShapeColor->Color());
}
