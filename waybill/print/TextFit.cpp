#include "waybill/print/TextFit.h"

#include "waybill/templates/WaybillFields.h"

#include "printmodel/controls/QapEdit.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlRegistry.h"

#include <QRect>

#include <cstdlib>

namespace {

bool Fits(TPCostomEdit *edit, IQAPPrintData *data, const QRect &page, const QList<QWidget *> &controls)
{
    // What a wrapped line must not run into: the other controls, but those framing the edit.
    QList<QRect> others;
    if (edit->GetAutoWrapble())
        for (QWidget *control : controls)
            if (control != edit && !control->geometry().contains(edit->geometry()))
                others << control->geometry();
    const int n = data->GetCount(0);
    for (int i = 0; i < n; ++i) {
        const std::unique_ptr<TPrintItemRec> item = data->GetItem(i);
        if (!item || GetPrintItemText(*item).trimmed().isEmpty())
            continue;
        const std::optional<QRect> text = PrintedTextBox(item->View());
        if (!text)
            continue;
        const TPrintRect r = item->PrintRect();
        const int extra = i > 0 && edit->GetAutoWrapble() ? std::abs(edit->GetPrintXOffSet()) : 0;
        if (text->left() < r.Left || text->left() + text->width() > r.Right + extra)
            return false;
        if (!page.contains(*text))
            return false;
        if (i > 0)
            for (const QRect &other : others)
                if (other.intersects(*text))
                    return false;
    }
    return true;
}

QString FieldName(TPCostomEdit *edit)
{
    if (edit->DbStoreFlag > 0)
        return StoreCodeCaption(edit->DbStoreFlag);
    IQAPDesign *design = DesignOf(edit);
    const QString help = design ? design->GetHelpText().trimmed() : QString();
    return help.isEmpty() ? edit->objectName() : help;
}

} // namespace

QStringList CutTextFields(const QList<QWidget *> &controls, const QSize &page)
{
    QStringList names;
    const QRect paper(QPoint(0, 0), page);
    for (QWidget *control : controls) {
        auto *edit = qobject_cast<TPCostomEdit *>(control);
        IQAPElment *element = edit ? ElementOf(edit) : nullptr;
        IQAPPrintData *data = element ? element->GetPrintData() : nullptr;
        if (!data || Fits(edit, data, paper, controls))
            continue;
        const QString name = FieldName(edit);
        if (!names.contains(name))
            names << name;
    }
    return names;
}
