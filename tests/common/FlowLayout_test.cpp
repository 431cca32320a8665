// The flow of a button row: items side by side while they fit, each row's items centred on the
// row's height, and the next item on a new row below once the row is full.
#include "common/ui/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(FlowLayout, RowsCentreTheirItemsAndWrapWhenFull)
{
    QWidget box;
    auto *flow = new TFlowLayout(&box, 6, 2);
    auto add = [&](int width, int height) {
        auto *item = new QWidget(&box);
        item->setFixedSize(width, height);
        flow->addWidget(item);
        return item;
    };
    QWidget *low = add(40, 10), *tall = add(40, 30), *third = add(40, 20);

    flow->setGeometry(QRect(0, 0, 100, 200));   // two to a row
    EXPECT_EQ(low->geometry(), QRect(0, 10, 40, 10));
    EXPECT_EQ(tall->geometry(), QRect(46, 0, 40, 30));
    EXPECT_EQ(third->geometry(), QRect(0, 32, 40, 20));
    EXPECT_EQ(flow->heightForWidth(100), 52);

    flow->setGeometry(QRect(0, 0, 200, 200));   // one row
    EXPECT_EQ(low->geometry(), QRect(0, 10, 40, 10));
    EXPECT_EQ(third->geometry(), QRect(92, 5, 40, 20));
    EXPECT_EQ(flow->heightForWidth(200), 30);
}
