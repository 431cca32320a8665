/*
 * Checks a TRunPanel on its own, with no template or commands behind it: how offsets and their
 * unit are shown, and that an option set from code stays silent.
 */
#include "mainwindow/runpanel/RunPanel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(RunPanel, OffsetsAndTheirUnitFollowTheRealType)
{
    struct Case
    {
        int realType;
        QString unit;   // the labels' text afterwards
        bool pixels;
    };
    // The order counts: 7 leaves the labels alone, so its expected unit is the one left by the 0
    // before it.
    const Case cases[] = {
        {1, QStringLiteral("毫米"), false},
        {0, QStringLiteral("像素"), true},
        {7, QStringLiteral("像素"), true},   // another value: pixels checked, labels kept
    };
    TRunPanel panel;
    int left = 3;
    for (const Case &c : cases) {
        panel.ShowOffsets(left, -left, c.realType);
        EXPECT_EQ(panel.OffsetXText(), QString::number(left)) << c.realType;
        EXPECT_EQ(panel.OffsetYText(), QString::number(-left)) << c.realType;
        EXPECT_EQ(panel.OffsetXUnit(), c.unit) << c.realType;
        EXPECT_EQ(panel.OffsetYUnit(), c.unit) << c.realType;
        EXPECT_EQ(panel.OffsetInPixels(), c.pixels) << c.realType;
        EXPECT_EQ(panel.OffsetInMillimetres(), !c.pixels) << c.realType;
        // New numbers for each case keep a stale text from passing.
        ++left;
    }
}

TEST(RunPanel, AddressOptionSetFromThePageRaisesNoClick)
{
    TRunPanel panel;
    QSignalSpy clicks(&panel, &TRunPanel::AddressParserClicked);
    panel.SetAddressParser(true);
    EXPECT_TRUE(panel.AddressParser());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(panel.AddressParserTag(), 0);
}
