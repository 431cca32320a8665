#include "printmodel/controls/DesignParts.h"

#include <QWidget>

QString ControlHelpText(const QString &caption, const QWidget *control)
{
    if (!control)
        return caption;
    const int from = int(qstrlen(control->metaObject()->className()));
    return caption + control->objectName().mid(qMax(from - 1, 0));
}
