/*
 * Gives Qt widgets class names of their own while their behaviour stays that of the base class.
 * Q_OBJECT in each class is what lets className() and qobject_cast tell it from its base.
 */
#pragma once

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>

// The wrapped additional controls.

class TXBitBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit TXBitBtn(QWidget *parent = nullptr);
};

class TXSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TXSpeedButton(QWidget *parent = nullptr);
    bool BoFlash = false; // stored only
};

// As in any QTableWidget, item() returns null for a cell that was never given an item.
class TXStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TXStringGrid(QWidget *parent = nullptr);
};

// The picture is set through QLabel's setPixmap.
class TXImage : public QLabel
{
    Q_OBJECT
public:
    explicit TXImage(QWidget *parent = nullptr);
};

class TXShape : public QWidget
{
    Q_OBJECT
public:
    explicit TXShape(QWidget *parent = nullptr);
};

// A sunken line.
class TXBevel : public QFrame
{
    Q_OBJECT
public:
    explicit TXBevel(QWidget *parent = nullptr);
};

class TXScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TXScrollBox(QWidget *parent = nullptr);
};

class TXSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit TXSplitter(QWidget *parent = nullptr);
};

class TXStaticText : public QLabel
{
    Q_OBJECT
public:
    explicit TXStaticText(QWidget *parent = nullptr);
};

class TXLabeledEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TXLabeledEdit(QWidget *parent = nullptr);
};

// Adds no signal or handler to QObject; only the inherited constructors are offered.
class TXApplicationEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
