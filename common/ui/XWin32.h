/*
 * Declares named subclasses of Qt's common controls. Some carry public settings that are read at a
 * later moment, so these must be set before that moment: ISNow before Loaded, and the row height
 * before the tree is shown.
 */
#pragma once

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QIcon>
#include <QList>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

// The wrapped common controls.

class TXPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TXPageControl(QWidget *parent = nullptr);
};

class TXImageList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Icons are addressed by their position, so removing one shifts those after it.
    QList<QIcon> Images;
};

class TXProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit TXProgressBar(QWidget *parent = nullptr);
};

class TXMonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit TXMonthCalendar(QWidget *parent = nullptr);
};

class TXDateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit TXDateTimePicker(QWidget *parent = nullptr);
    // When set, the picker takes the current date and time once its form is set up.
    bool ISNow = false;
    // Nothing in this class calls it; the owner does so after setting ISNow.
    void Loaded();
};

class TXTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TXTreeView(QWidget *parent = nullptr);
    // The height applies only with this flag set and CustomItemHeight above 0, in pixels.
    bool BoCustomItemHeight = false;
    int CustomItemHeight = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

class TXStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TXStatusBar(QWidget *parent = nullptr);
};
