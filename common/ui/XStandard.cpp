/*
 * Wraps the standard Qt controls, mostly by passing the parent on. The radio group and the panel
 * add behaviour: the group keeps a button group and a layout in step so that a button's id is its
 * item index, and the panel disables chosen children and signals after painting.
 */
#include "common/ui/XStandard.h"

#include <QButtonGroup>
#include <QPainter>
#include <QVBoxLayout>

TXLabel::TXLabel(QWidget *parent)
    : QLabel(parent)
{
}

TXLabel::TXLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

TXEdit::TXEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

TXButton::TXButton(QWidget *parent)
    : QPushButton(parent)
{
}

TXRadioButton::TXRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

TXListBox::TXListBox(QWidget *parent)
    : QListWidget(parent)
{
}

TXComboBox::TXComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

TXGroupBox::TXGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
}

TXRadioGroup::TXRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
{
    m_group->setExclusive(true);
    // A change of choice toggles two buttons, the old one off and the new one on; forwarding just
    // the checked one gives a single signal. Clearing the choice therefore emits nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit ItemIndexChanged(id);
    });
}

void TXRadioGroup::SetItems(const QStringList &items)
{
    // buttons() returns a list of its own, so removing from the group inside the loop does not
    // disturb it. The new buttons start unchecked, so ItemIndex is -1 afterwards.
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        m_layout->addWidget(button);
    }
}

QStringList TXRadioGroup::Items() const
{
    QStringList items;
    for (QAbstractButton *button : m_group->buttons())
        items << button->text();
    return items;
}

int TXRadioGroup::ItemIndex() const
{
    // checkedId() gives -1 when nothing is checked.
    return m_group->checkedId();
}

void TXRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: clear the choice.
    if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one step.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

QRadioButton *TXRadioGroup::Button(int index) const
{
    // Null when no item has this index.
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

TXMemo::TXMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

TXCheckBox::TXCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

TXPanel::TXPanel(QWidget *parent)
    : QFrame(parent)
{
}

void TXPanel::SetDisableAll(bool value)
{
    m_disableAll = value;
    static const QStringList kinds = {"THINTEDIT", "TEDIT",         "TXEDIT",      "TXMEMO",
                                      "TXRADIOBUTTON", "TXRADIOGROUP", "QLINEEDIT"};
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // The exact class name decides, without regard to case: a TXEdit matches as TXEDIT, while
        // a subclass with a Q_OBJECT name of its own does not.
        if (widget && kinds.contains(QString(widget->metaObject()->className()).toUpper()))
            widget->setEnabled(false);
    }
}

void TXPanel::paintEvent(QPaintEvent *event)
{
    // The base paints first, so a directly connected receiver of OnPaint can draw over the
    // finished frame while the paint event is still running.
    QFrame::paintEvent(event);
    emit OnPaint(this);
}
