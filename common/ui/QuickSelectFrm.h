#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;

// Result of the quick-select dialog: the check box and the chosen row's ID (-1 for none).
struct TQuickSelectResult
{
    bool Checked = false;
    qint64 Id = -1;
};

// A small dialog that picks one row of an SQL result by name and carries a check box.
class TDbQuickSelectFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDbQuickSelectFrm(QWidget *parent = nullptr);

    QCheckBox *XCheckBox1;
    QComboBox *DbUiList;
    QPushButton *XButton1;
    QList<QPair<QString, qint64>> NameIdList;

    // Fills the list from the query; the row whose ID equals preselectId becomes the choice.
    void Fill(const QString &sql, const QString &nameField, const QString &idField, qint64 preselectId);
    TQuickSelectResult Result() const;

private:
    void ChoiceChanged(int index);
};

void ShowDbQuickSelect(const QString &checkCaption, bool checked, const QString &nameField,
                       TQuickSelectResult &result, const QString &sql, const QString &idField,
                       qint64 preselectId);
