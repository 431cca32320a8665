#pragma once

// What the design objects of the print controls share.

#include <QString>

class QWidget;

// The help text of a print control: its caption, then the component name from the position of
// the class name's length (the serial number of a control named after its class).
QString ControlHelpText(const QString &caption, const QWidget *control);
