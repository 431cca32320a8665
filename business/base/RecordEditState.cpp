#include "business/base/RecordEditState.h"

#include "common/ui/XStandard.h"

#include <QLineEdit>
#include <QPushButton>

void ApplyRecordEditState(bool editing, const QMap<QString, QLineEdit *> &edits, TXMemo *memo,
                          const TRecordEditButtons &buttons)
{
    for (QLineEdit *edit : edits)
        edit->setReadOnly(!editing);
    memo->setReadOnly(!editing);
    buttons.New->setEnabled(!editing);
    buttons.Edit->setEnabled(!editing);
    buttons.Delete->setEnabled(!editing);
    buttons.Cancel->setEnabled(editing);
    buttons.Save->setEnabled(editing);
}
