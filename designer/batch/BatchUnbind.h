#pragma once

// The batch unbinding of the binding group ("批量取消绑定").

#include "designer/dialogs/FrmClearBind.h"

#include <QList>

#include <functional>

class IQAPDataBind;
class QWidget;

// Kind -1, source, table and field emptied, the bound value gone.
void UnbindControl(IQAPDataBind *bind);
// Unbinds every control of the list whose kind the choice takes; answers how many.
int BatchUnbind(const QList<QWidget *> &controls, const TClearBindChoice &choice);
// Shows the dialog (modally unless a test shows it otherwise) and unbinds only when it was
// confirmed with "确定".
int RunBatchUnbind(const QList<QWidget *> &controls,
                   const std::function<void(TFrmClearBind &)> &show = {});
