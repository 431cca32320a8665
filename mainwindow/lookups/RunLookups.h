#pragma once

#include <QString>

#include <functional>

class QWidget;
class TDataSet;
class TField;
class TInetSqlCustomCombobox;
class TInetSqlDbCombobox;
class TSingleTable_Edit_Frm;
struct TRunPanelHooks;

// Column layouts of the run panel's drop-downs: recipients, senders, dictionary entries.
void LetterDbGridShowColumns(TInetSqlDbCombobox *, TField *column, int &width, QString &caption);
void LetterDbGridShowColumns2(TInetSqlDbCombobox *, TField *column, int &width, QString &caption);
void DictBindDbGridShowColumns(TInetSqlDbCombobox *, TField *column, int &width, QString &caption);

// A city's name in a region path: the region tables keep prefecture-level cities without their
// final "市" (杭州), which the path puts back (杭州市); other kinds (自治州, 地区, 盟) and the
// placeholders stand as stored.
QString CityFullName(const QString &name);

// The address books in the generic table editor: recipients (iType 0) or senders (iType 2).
void SetUpAddressBookEditor(TSingleTable_Edit_Frm &editor, bool recipients);

// Picks a row of the address books into the page: every recipient (or sender) control of the
// run list gets the row's column for its store number. A row that is gone changes nothing.
// True when a row was found.
bool FillRecipientRecord(qint64 id);
bool FillSenderRecord(qint64 id);

// The lookups of the run panel's editors: the handlers the template opening hooks to them.
class TRunLookups
{
public:
    TRunLookups();

    // The main window's "字典表设置".
    std::function<void()> OpenDictionarySettings;
    // Modal parts, replaced by tests.
    std::function<void(TSingleTable_Edit_Frm &)> ShowEditor;
    // The dictionary picker over the entries opened in FbQuery10; the entry current at the
    // end is the result.
    std::function<void()> ShowDictFinds;
    // The region tree copied into area edits that have no rows yet (may give null).
    std::function<TDataSet *()> RegionTree;

    void DropDownLookup(TInetSqlCustomCombobox *edit);
    void LoadRecipientRecord(TInetSqlDbCombobox *dropDown);
    void LoadSenderRecord(TInetSqlDbCombobox *dropDown);
    void EditRecipientBook();
    void EditSenderBook();
    void AreaSelectData(QWidget *areaEdit);
    void CellButtonClick(QWidget *cellControl);

    // Sets the hooks of the run panel's editors.
    void Install(TRunPanelHooks &hooks);
};
