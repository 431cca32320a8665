#pragma once

// A designer window on an empty page of 231 x 127 mm, shown and active, with save handlers that
// record what they are given and a scripted message service.

#include "designer/window/FrmDesign.h"

#include "common/base/Log.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

inline const QString EmptyPageXml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Root ver=\"1.0\">\r\n<TEditPanels TYPE=\"CLASS\">\r\n"
    "<DBID VALUE=\"T1\" TYPE=\"CHAR\"/>\r\n</TEditPanels>\r\n</Root>\r\n");

class DesignerFixture : public ::testing::Test
{
protected:
    DesignerFixture()
    {
        RegisterPrintControls();
        DesignerOpen = true;
        Open(EmptyPageXml);
    }
    ~DesignerFixture() override
    {
        Designer.reset();
        DesignerControlList().Clear();
        DesignerOpen = false;
        PendingAddClass.clear();
        StopLogThread();
    }

    void Open(const QString &pageXml)
    {
        Designer.reset();
        Designer = std::make_unique<TFrmDesign>();
        Designer->XEdit1->setText(QStringLiteral("231"));
        Designer->XEdit2->setText(QStringLiteral("127"));
        Designer->LoadDesignSurface(pageXml);
        Designer->PageSaveHandler = [this](const QString &xml, const QString &id, bool) {
            Pages << xml;
            Ids << id;
            return StoreAccepts;
        };
        Designer->HeaderSaveHandler = [this](const QString &xml, const QString &, bool) {
            Headers << xml;
            return StoreAccepts;
        };
        Designer->MarkLoaded();
        Designer->show();
        Designer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Designer.get()));
    }

    TQAPDesignPanel *Panel() const { return Designer->DesignerPage->DesignPanel(); }
    TJvDesignSurface *Surface() const { return Panel()->Surface(); }

    // A press, move and release on the page, in page coordinates.
    void Drag(QPoint from, QPoint to)
    {
        QWidget *w = Panel()->childAt(from);
        if (!w)
            w = Panel();
        const QPoint local = w->mapFrom(Panel(), from);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local);
        QTest::mouseMove(w, local + (to - from));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local + (to - from));
    }
    void Click(QPoint p) { Drag(p, p); }

    QToolButton *PaletteButton(const char *name) const
    {
        for (QToolButton *b : Designer->PaletteButtonList)
            if (b->objectName() == QLatin1String(name))
                return b;
        return nullptr;
    }
    // Clicks the palette button and draws the rectangle; the new control (selected) or none.
    QWidget *Draw(const char *button, const QRect &r)
    {
        PaletteButton(button)->click();
        const int before = DesignerControlList().Count();
        Drag(r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
        return DesignerControlList().Count() > before ? DesignerControlList().Control(DesignerControlList().Count() - 1)
                                                      : nullptr;
    }

    TScriptedMessageService Boxes;
    std::unique_ptr<TFrmDesign> Designer;
    bool StoreAccepts = true;
    QStringList Pages, Ids, Headers;
};
