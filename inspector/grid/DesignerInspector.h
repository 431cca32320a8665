#pragma once

// The property grid as the designer sets it up: its painter's fonts and colours, the grid's row
// height and divider, and what every new row gets (caption, hidden test, check boxes, name
// colours). The designer window installs these; the grid itself knows nothing of print controls.

class QObject;
class QString;
class QWidget;
class TJvCustomInspectorItem;
class TJvInspectorDotNETPainter;
class TQAPPInspector;

// The flat painter with the designer's fonts (9 points, all text window-text coloured), the pale
// yellow selection and names cut with an ellipsis.
TJvInspectorDotNETPainter *NewDesignerInspectorPainter(QObject *owner);

// A grid on the panel, filling it, with the designer's painter, row height 20 and divider 183.
// Its AfterItemCreate runs DesignerItemCreated for the control InspectControl shows.
TQAPPInspector *NewDesignerInspector(QWidget *panel);

// A new row: hidden when the property is never shown (or not for the selected control's class),
// else captioned, applying each change at once, Booleans as check boxes, some names coloured.
void DesignerItemCreated(TJvCustomInspectorItem *item, QWidget *selectedControl);

// Shows the control's design object under its help text, expanded; false (grid cleared) when
// the control is no print control.
bool InspectControl(TQAPPInspector *grid, QWidget *control);

// The hint of the row's property, for the designer's help line.
QString InspectorRowHint(const TJvCustomInspectorItem *item);
