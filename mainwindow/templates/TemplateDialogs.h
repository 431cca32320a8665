/*
 * Lets the user create, pick, export and import templates. Widgets and result flags are public, so
 * a caller fills fields before exec() and reads the outcome after it.
 */
#pragma once

#include "mainwindow/templates/TemplateExchange.h"
#include "mainwindow/templates/TemplateManager.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

// "新建模版": name, real size in millimetres, background picture.
class TFrmNew : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNew(QWidget *parent = nullptr);
    TNewTemplateRequest Request() const;
    QLineEdit *XEdit1, *XEdit2, *XEdit3, *XEdit4;
    QCheckBox *AutoChk;
    bool Confirmed = false;
};
std::optional<TNewTemplateRequest> AskNewTemplateDialog(QWidget *parent);

// The search pick list below the search edit.
class TFrmSearch : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSearch(QWidget *parent = nullptr);
    void SetHits(const QList<TSearchHit> &hits);
    // May be left empty: a pick then only closes the list.
    std::function<void(const TSearchHit &)> OnPick;
    bool Shown = false;
    QListWidget *XListBox1;

private:
    void Pick();
    // Entry i belongs to row i of XListBox1.
    QList<TSearchHit> FHits;
};

// "导出模板".
class TFrmExports : public QDialog
{
    Q_OBJECT
public:
    TFrmExports(const QString &storedPage, const QString &storedHeader, QWidget *parent = nullptr);
    QLineEdit *XEdit1, *XEdit2, *XEdit3, *XEdit4, *XEdit5;
    void XButton1Click();

private:
    // The stored texts as given at construction; the form does not show them, and OK writes them
    // unchanged.
    QString FPage, FHeader;
};

// "导入模板".
class TFrmImports : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmImports(QWidget *parent = nullptr);
    void LoadImportCategories();
    void BitBtn1Click();
    void XButton1Click();
    TTemplateImporter Importer;
    QLineEdit *XEdit1, *XEdit2, *XEdit3, *XEdit4, *XEdit5;
    QComboBox *XComboBox1;
    // Set only after Importer.Import() has succeeded, so true means the stored templates have
    // changed.
    bool Imported = false;

private:
    void ShowFile();
};
