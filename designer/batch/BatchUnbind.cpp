/*
 * Strips the data binding from controls. RunBatchUnbind shows the dialog and passes its choice on
 * only when confirmed; BatchUnbind then calls UnbindControl for each control whose kind the choice
 * takes.
 */
#include "designer/batch/BatchUnbind.h"

#include "printmodel/model/ControlRegistry.h"

void UnbindControl(IQAPDataBind *bind)
{
    if (!bind)
        return;
    // Emptied while still bound: some controls keep a source name only while bound.
    bind->SetDataSourceName(QString());
    bind->SetTableName(QString());
    bind->SetFieldName(QString());
    bind->SetBoundValue(QString());
    bind->SetBindKind(-1);
}

int BatchUnbind(const QList<QWidget *> &controls, const TClearBindChoice &choice)
{
    int count = 0;
    for (QWidget *c : controls) {
        IQAPDataBind *bind = DesignInterfaceOf<IQAPDataBind>(c);
        // A control without the binding interface is skipped and not counted.
        if (bind && ClearBindTakes(choice, bind->GetBindKind())) {
            UnbindControl(bind);
            ++count;
        }
    }
    return count;
}

int RunBatchUnbind(const QList<QWidget *> &controls, const std::function<void(TFrmClearBind &)> &show)
{
    TFrmClearBind dialog;
    // A given show replaces exec, so it has to set Confirmed itself or the answer is 0.
    if (show)
        show(dialog);
    else
        dialog.exec();
    if (!dialog.Confirmed)
        return 0;
    return BatchUnbind(controls, ClearBindChoiceOf(dialog));
}
