#pragma once

// A scratch database with the sample template, a template manager on bare widgets and a
// scripted message service.

#include "waybill/settings/AppGlobals.h"
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/Log.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "support/ScratchDb.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline const QString SampleTemplateId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01");
inline const QString SampleCategoryId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E00");

// Runs the action on the modal dialog of type T once it is up.
template <typename T>
void OnModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
            action(*dialog);
        else
            ADD_FAILURE() << "no dialog";
    });
}

// Clears a box and types into it as a user does; the focus stays there.
inline void Retype(QWidget *box, const char *keys)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(keys));
}

class TemplateFixture : public ::testing::Test
{
protected:
    TemplateFixture()
    {
        RegisterPrintControls();
        CurrentUserIsAdmin = true;
        box.resize(900, 600);
        TTemplateWidgets w;
        w.Tree = &tree;
        w.Recent = &recent;
        w.ScrollBox = &box;
        manager = std::make_unique<TTemplateManager>(w);
    }
    ~TemplateFixture() override
    {
        manager.reset();
        StopLogThread();
    }

    TRPNode *NodeOf(const QString &innerId) const
    {
        for (TRPNode *n : manager->AllNodes())
            if (n->Rec.InnerID.trimmed() == innerId)
                return n;
        return nullptr;
    }

    ScratchDb db;
    TScriptedMessageService boxes;
    QTreeWidget tree;
    QListWidget recent;
    QScrollArea box;
    std::unique_ptr<TTemplateManager> manager;
};
