#pragma once

// Whether the text fields print inside their boxes and on the page.

#include <QList>
#include <QSize>
#include <QStringList>

class QWidget;

// The text edits among the controls whose printed text leaves its box: a line wider than the
// edit (a wrapped line after the first may also use its shift), a wrapped line that runs into
// another control (one that frames the edit aside), or any part past the page's edge (page:
// design pixels). Each field once, in control order, named as the clerk knows it: its waybill
// field, else its help text.
QStringList CutTextFields(const QList<QWidget *> &controls, const QSize &page);
