#pragma once

// A designer page with the property grid beside it: a temporary program folder, the control
// classes registered, the designer's control list in force, and helpers that find and edit rows
// the way a user does.

#include "common/base/Log.h"
#include "common/ui/ScriptedMessageService.h"
#include "inspector/grid/DesignerInspector.h"
#include "inspector/grid/EnumItem.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorData.h"
#include "inspector/grid/InspectorKinds.h"
#include "inspector/grid/InspectorPainter.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Types the text key by key (characters without a key of their own come as text).
inline void TypeKeys(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

class InspectorFixture
{
public:
    InspectorFixture()
    {
        RegisterPrintControls();
        FWasOpen = DesignerOpen;
        DesignerOpen = true;
        Window.resize(1000, 640);
        auto *layout = new QHBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        ScrollBox = new QScrollArea(&Window);
        layout->addWidget(ScrollBox, 1);
        Panel = new QWidget(&Window);
        Panel->setFixedWidth(320);
        layout->addWidget(Panel);
        Page = std::make_unique<TEditPanels>(0, ScrollBox);
        Grid = NewDesignerInspector(Panel);
    }
    ~InspectorFixture()
    {
        Grid->Clear();
        Page.reset();
        DesignerControlList().Clear();
        DesignerOpen = FWasOpen;
        StopLogThread();
    }

    // A control of the class on the page, named as the designer names a new one.
    QWidget *Add(const QString &className, const QRect &geometry, int number = 1)
    {
        QWidget *control = PrintControlFactory(className, Page->DesignPanel());
        if (!control)
            return nullptr;
        control->setObjectName(className.mid(1) + QString::number(number));
        control->setGeometry(geometry);
        control->show();
        return control;
    }
    template <typename T>
    T *Add(const QRect &geometry, int number = 1)
    {
        return qobject_cast<T *>(Add(QLatin1String(T::staticMetaObject.className()), geometry, number));
    }

    // Shows the window and lets the grid paint, so that rows have their rectangles.
    void ShowAndPaint()
    {
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QApplication::setActiveWindow(&Window);
        Grid->setFocus();
        Grid->viewport()->repaint();
        QApplication::processEvents();
    }

    void Inspect(QWidget *control)
    {
        InspectControl(Grid, control);
        ShowAndPaint();
    }

    // The shown row of a property (by name), none when absent.
    TJvCustomInspectorItem *Row(const QString &propName)
    {
        for (int i = 0; i < Grid->VisibleCount(); ++i)
            if (Grid->VisibleItem(i)->Name().compare(propName, Qt::CaseInsensitive) == 0
                && !Grid->VisibleItem(i)->IsCategory())
                return Grid->VisibleItem(i);
        return nullptr;
    }

    // Selects the row as a click on its name does; the editor opens.
    TJvCustomInspectorItem *Select(const QString &propName)
    {
        TJvCustomInspectorItem *row = Row(propName);
        if (!row)
            return nullptr;
        Grid->SetSelected(row);
        Grid->viewport()->repaint();
        QApplication::processEvents();
        return row;
    }

    // Types into the selected row's editor key by key over its selected text.
    void Type(TJvCustomInspectorItem *row, const QString &text)
    {
        QLineEdit *edit = row->EditCtrl();
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        TypeKeys(edit, text);
    }

    void Key(TJvCustomInspectorItem *row, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(row->EditCtrl(), Qt::Key(key), mods);
    }

    TempAppDir Dir;
    TScriptedMessageService Messages;
    QWidget Window;
    QScrollArea *ScrollBox = nullptr;
    QWidget *Panel = nullptr;
    std::unique_ptr<TEditPanels> Page;
    TQAPPInspector *Grid = nullptr;

private:
    bool FWasOpen = false;
};
