#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class QButtonGroup;
class QVBoxLayout;

// The wrapped standard controls every form uses.

class TXLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TXLabel(QWidget *parent = nullptr);
    explicit TXLabel(const QString &text, QWidget *parent = nullptr);
};

class TXEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TXEdit(QWidget *parent = nullptr);
};

class TXButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TXButton(QWidget *parent = nullptr);
};

class TXRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit TXRadioButton(QWidget *parent = nullptr);
};

class TXListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TXListBox(QWidget *parent = nullptr);
};

class TXComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TXComboBox(QWidget *parent = nullptr);
};

class TXGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TXGroupBox(QWidget *parent = nullptr);
};

// A group box of radio items, one chosen at most (ItemIndex -1: none).
class TXRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TXRadioGroup(QWidget *parent = nullptr);

    void SetItems(const QStringList &items);
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *Button(int index) const;

signals:
    void ItemIndexChanged(int index);

private:
    QButtonGroup *m_group;
    QVBoxLayout *m_layout;
};

class TXMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TXMemo(QWidget *parent = nullptr);
};

class TXCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TXCheckBox(QWidget *parent = nullptr);
};

// A panel that reports its painting and can disable its edits at once.
class TXPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TXPanel(QWidget *parent = nullptr);

    // Disables every direct child edit, memo, radio button or radio group (either value).
    void SetDisableAll(bool value);
    bool DisableAll() const { return m_disableAll; }
    void SetReadOnlayAll(bool value) { m_readOnlyAll = value; }
    bool ReadOnlayAll() const { return m_readOnlyAll; }

signals:
    // After the panel has painted itself.
    void OnPaint(TXPanel *sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_disableAll = false;
    bool m_readOnlyAll = false;
};

class TXPopupMenu : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;
};

class TXActionList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
