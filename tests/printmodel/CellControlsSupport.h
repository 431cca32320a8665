#pragma once

// A page for the cell, money and date controls: the run panel's list is in force and empty at
// the start and the end, and message boxes are answered by a script.

#include "common/ui/ScriptedMessageService.h"
#include "common/ui/XStandard.h"
#include "printmodel/model/ControlRegistry.h"
#include "support/FocusKeys.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class CellPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DesignerOpen = false;
        ASSERT_EQ(RunControlList().Count(), 0);
        Page->resize(800, 600);
    }
    void TearDown() override
    {
        Page.reset();
        DesignerOpen = false;
        EXPECT_EQ(RunControlList().Count(), 0);
    }
    template <typename T>
    T *Add(int left = 10, int top = 10)
    {
        auto *control = new T(Page.get());
        control->move(left, top);
        return control;
    }
    // The texts of all cells, in order.
    template <typename T>
    static QStringList CellTexts(const T *panel)
    {
        QStringList texts;
        for (int i = 0; i < panel->CellsMade(); ++i)
            texts << panel->GetCellEdit(i)->text();
        return texts;
    }

    // Shows the page as the active window, so that keys reach the focused cell.
    void ShowPage()
    {
        Page->show();
        QApplication::setActiveWindow(Page.get());
    }

    TScriptedMessageService Messages;
    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
};
