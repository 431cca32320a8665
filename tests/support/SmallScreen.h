#pragma once

#include <QString>

#include <gtest/gtest.h>

class QWidget;

// A 1024 x 768 screen for the tests of what a clerk sees on a small monitor. The test programs run
// on a larger offscreen screen; such a test runs again in a child process of its own program whose
// offscreen screen is 1024 x 768, and only there does its work.

// True in that child.
bool OnSmallScreen();
// Runs the named test ("Suite.Name") of this program in the child; fails with the child's output.
::testing::AssertionResult RunOnSmallScreen(const QString &testName);

// The widget's name, class and rectangle on the screen, for failure messages.
std::string DescribeOnScreen(const QWidget *widget);
// True when the widget is shown whole (nothing cut off by its window or a scroll box, not squeezed
// below its least size) and lies inside the screen's free area.
bool ShownWholeOnScreen(const QWidget *widget);
