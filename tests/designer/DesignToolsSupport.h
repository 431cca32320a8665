#pragma once

// A designer page without the window: the control classes registered, the designer's control
// list in force, a page on a scroll box in a temporary program folder, a scripted message service.

#include "common/base/Log.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"
#include "printmodel/page/EditPanels.h"
#include "support/TempAppDir.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

class DesignToolsFixture : public ::testing::Test
{
protected:
    DesignToolsFixture()
    {
        RegisterPrintControls();
        DesignerControlList().Clear();
        DesignerOpen = true;
        ScrollBox.resize(900, 700);
        Page = std::make_unique<TEditPanels>(0, &ScrollBox);
    }
    ~DesignToolsFixture() override
    {
        Page.reset();
        DesignerControlList().Clear();
        DesignerOpen = false;
        StopLogThread();
    }

    // A control of a registered class on the page, with its bounds.
    template <typename T = QWidget>
    T *Add(const QString &className, int left, int top, int width, int height)
    {
        QWidget *control = CreateControlOfClass(className, Page->DesignPanel());
        EXPECT_TRUE(control) << className.toStdString();
        control->setGeometry(left, top, width, height);
        return qobject_cast<T *>(control);
    }
    QList<QWidget *> Controls() const { return DesignerControlList().Controls(); }

    TempAppDir Dir;
    TScriptedMessageService Messages;
    QScrollArea ScrollBox;
    std::unique_ptr<TEditPanels> Page;
};

inline QRect Bounds(const QWidget *w)
{
    return w->geometry();
}
