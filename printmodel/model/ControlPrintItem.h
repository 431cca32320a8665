#pragma once

#include "printmodel/job/PrintItem.h"

class IQAPDesign;
class QWidget;

// Header fill of every print-data object; font fields from the design object's text interface.
void FillPrintItemHeader(TPrintItemRec *item, IQAPDesign *design);

// Rectangles of a control on its page.
TPrintRect GetControlPrintRect(QWidget *control, bool noRotation, int xOffset, int yOffset);
TPrintRect GetControlDesignRect(QWidget *control);

// The common start of every print-data object's item: header from the design object, design
// rectangle, rotation, kind and print rectangle; the caller adds alignment and payload.
TPrintItemRec BuildControlPrintItem(QWidget *control, TPrintItemKind kind, qsizetype payloadSize,
                                    bool noRotation = false, int xOffset = 0, int yOffset = 0);
