#pragma once

// A page for the text-control tests: controls are made on it, and every test starts and ends
// with the run panel's list in force and empty.

#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PublishedProps.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class TextControlPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunControlList().Count(), 0);
        Page->resize(800, 600);
    }
    void TearDown() override
    {
        Page.reset();
        DesignerOpen = false;
        EXPECT_EQ(RunControlList().Count(), 0);
        EXPECT_EQ(DesignerControlList().Count(), 0);
    }
    template <typename T>
    T *Make(const QString &name = QString())
    {
        auto *control = new T(Page.get());
        if (!name.isEmpty())
            control->setObjectName(name);
        return control;
    }

    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
};

// The published property names of an object, in order.
inline QStringList PropNames(const QObject *object)
{
    QStringList names;
    for (const TPublishedProp &p : PublishedProps(object))
        names << p.Name;
    return names;
}
