#pragma once

#include "common/ui/RukButtons.h"

// The picture button of dialogs, popups and tool bars: a caption, a hint (the tool tip), three
// pictures (normal, down, over), the layout of picture and caption, and clicked().
class TPNGButton : public TCustomRukButton
{
    Q_OBJECT
public:
    explicit TPNGButton(QWidget *parent = nullptr);

    QString Hint() const { return toolTip(); }
    void SetHint(const QString &value) { setToolTip(value); }
    // A click from code, as a mouse click on an enabled button.
    void click();
};
