/*
 * Runs a check box that acts on other boxes and prints as a mark. A change of state goes from Qt's
 * toggled signal through StateChanged to CheckClick, which first hands the state to the linked
 * boxes and then, if checked, unchecks the rest of the group. A box changed this way runs the same
 * steps in turn, so two flags in each box keep the chain from running in circles. The stored value
 * and the print item are taken from the box's state when asked for.
 */
#include "printmodel/controls/QapCheckBox.h"

#include "common/base/LogGuard.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

TPCostomCheckBox::TPCostomCheckBox(QWidget *owner) : TXCheckBox(owner), TQapElementBase(this)
{
    setText(QStringLiteral(" "));
    InitTextControlFont(this);
    resize(16, 16);
    connect(this, &QAbstractButton::toggled, this, [this] { StateChanged(); });
}

int TPCostomCheckBox::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomCheckBox::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

int TPCostomCheckBox::AddLink(const QString &id)
{
    const qsizetype at = FLinkIds.indexOf(id);
    if (at >= 0)
        return int(at) + 1;
    FLinkIds.append(id);
    return int(FLinkIds.size()) - 1;
}

void TPCostomCheckBox::RemoveLink(const QString &id)
{
    const qsizetype at = FLinkIds.lastIndexOf(id);
    if (at >= 0)
        FLinkIds.removeAt(at);
}

std::unique_ptr<TQapBaseDesigned> TPCostomCheckBox::CreateDesign()
{
    return std::make_unique<TPCheckBoxDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomCheckBox::CreatePrintData()
{
    return std::make_unique<TPCheckBoxPrintData>(this);
}

void TPCostomCheckBox::StateChanged()
{
    if (FClickOn)
        CheckClick(this);
}

void TPCostomCheckBox::CheckClick(TPCostomCheckBox *sender)
{
    // A chain of links that comes back here stops: the state is already passed on.
    if (FInClick)
        return;
    FInClick = true;

    // The linked boxes take this box's state; Qt reports only real changes, so links that
    // point back at each other settle.
    const QStringList ids = FLinkIds;
    for (const QString &id : ids) {
        try {
            if (auto *box = qobject_cast<TPCostomCheckBox *>(FindControlById(id)))
                box->setChecked(isChecked());
        } catch (...) {
            LogCurrentException(QStringLiteral("关联勾选"));
            // the next link still gets the state
        }
    }

    // Checked: the other checked boxes of the group are unchecked; the sender itself never is.
    if (sender && sender->isChecked()) {
        // Unchecking the others can come back through their links and uncheck the sender. With
        // FClickOn off that change starts no click handling, and setChecked(true) below undoes it.
        sender->FClickOn = false;
        try {
            if (sender->CheckGroup > 0) {
                const QList<QWidget *> controls = CurrentControlList()->Controls();
                for (qsizetype i = controls.size() - 1; i >= 0; --i) {
                    auto *box = qobject_cast<TPCostomCheckBox *>(controls[i]);
                    // Only boxes whose class name is TQAPCheckBox, in whatever letter case, are
                    // unchecked; a box of the base class, or of a derived class reporting its own
                    // name, keeps its state.
                    if (box && box != sender && box->CheckGroup == sender->CheckGroup && box->isChecked()
                        && QLatin1String(box->metaObject()->className())
                                   .compare(QLatin1String("TQAPCheckBox"), Qt::CaseInsensitive)
                               == 0)
                        box->setChecked(false);
                }
            }
        } catch (...) {
            LogCurrentException(QStringLiteral("勾选分组"));
        }
        sender->setChecked(true);
        sender->FClickOn = true;
    }
    // The catches above keep an exception from a linked box or the group from skipping this reset;
    // left on, the flag would stop this box from passing on later changes.
    FInClick = false;
}

TPCheckBoxDesigned::TPCheckBoxDesigned(TPCostomCheckBox *box)
    : TQapBaseDesigned(box), TQapTextDesignImpl(box, QStringLiteral("选择框"))
{
}

void TPCheckBoxDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    value.TypeCode = 1;
    value.BoolValue = Box()->isChecked();
    // With SaveAsText the type changes from 1 to 6 and the fixed text is added; the codes must
    // match GetStoreType.
    if (SaveAsText) {
        value.TypeCode = 6;
        value.TextValue = DbStoreText;
    }
}

std::unique_ptr<TPrintItemRec> TPCheckBoxPrintData::GetItem(int)
{
    auto *box = static_cast<TPCostomCheckBox *>(Control());
    const QString text = box->isChecked() ? QStringLiteral("\u221A") : QString();
    // The length is taken from the mark even when unchecked, so it is the same in both states and
    // only the text differs.
    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(box, pikText, PrintTextByteLength(QStringLiteral("\u221A")), false, 0, 0));
    SetPrintItemText(*item, text);
    return item;
}
