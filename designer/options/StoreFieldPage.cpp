#include "designer/options/StoreFieldPage.h"

#include "printmodel/model/ControlRegistry.h"
#include "waybill/templates/WaybillFields.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const char *kTag = "StoreCode";

// Unchecks a button that may be its box's checked one.
void Uncheck(QRadioButton *button)
{
    if (!button->isChecked())
        return;
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

}   // namespace

TStoreFieldOptionPage::TStoreFieldOptionPage(QWidget *parent)
    : QWidget(parent)
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(2, 2, 2, 2);
    for (const QString &group : LetterFieldGroups()) {
        auto *box = new QGroupBox(group, inner);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setSpacing(1);
        for (const TLetterField &field : LetterFieldCatalogue()) {
            if (field.Group != group)
                continue;
            auto *radio = new QRadioButton(field.Caption, box);
            radio->setProperty(kTag, field.Code);
            radio->setVisible(!field.Hidden);
            boxLayout->addWidget(radio);
            FieldButtons.append(radio);
            connect(radio, &QRadioButton::clicked, this, [this, radio] { ChooseButton(radio); });
        }
        Groups.append(box);
        innerLayout->addWidget(box);
    }
    NoneButton = new QRadioButton(QStringLiteral("无"), inner);
    NoneButton->setProperty(kTag, 0);
    connect(NoneButton, &QRadioButton::clicked, this, [this] { ChooseButton(NoneButton); });
    innerLayout->addWidget(NoneButton);
    innerLayout->addStretch(1);
    scroll->setWidget(inner);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

int TStoreFieldOptionPage::Tag(const QRadioButton *button)
{
    return button ? button->property(kTag).toInt() : 0;
}

QList<QRadioButton *> TStoreFieldOptionPage::ButtonsOfCode(int code) const
{
    QList<QRadioButton *> buttons;
    for (QRadioButton *b : FieldButtons)
        if (Tag(b) == code)
            buttons.append(b);
    return buttons;
}

QList<QRadioButton *> TStoreFieldOptionPage::CheckedButtons() const
{
    QList<QRadioButton *> buttons;
    for (QRadioButton *b : FieldButtons)
        if (b->isChecked())
            buttons.append(b);
    if (NoneButton->isChecked())
        buttons.append(NoneButton);
    return buttons;
}

void TStoreFieldOptionPage::Fill(QWidget *control)
{
    FTarget = control;
    IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(control);
    if (!store)
        return;
    FFilling = true;
    const int code = store->GetDbStoreFlag();
    NoneButton->setChecked(true);
    for (QRadioButton *b : FieldButtons)
        Uncheck(b);
    // Buttons of one box exclude each other: of two with the same code in one box the later stays.
    for (QRadioButton *b : FieldButtons) {
        if (Tag(b) == code && !b->isHidden()) {
            b->setChecked(true);
            Uncheck(NoneButton);
        }
    }
    FFilling = false;
}

void TStoreFieldOptionPage::ChooseButton(QRadioButton *button)
{
    IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(FTarget);
    if (FFilling || !store || !button)
        return;
    store->SetDbStoreFlag(Tag(button));
}
