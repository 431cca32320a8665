#pragma once

#include "waybill/templates/TemplateHeader.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>

class QScrollArea;
class QWidget;
class TEditPanels;
class TEditpanelsList;
class TInetMemoryDataSet;
class TInetSqlCustomCombobox;
class TInetSqlDbCombobox;
class TPCostomEdit;

// The decoded page and header texts of the template open on the run panel.
extern QString CurrentPageXml;
extern QString CurrentHeaderXml;
// Empties both texts, as when no template is open (tests start from here).
void ResetOpenTemplateTexts();

// A Config.ini key made from a template's id: trimmed, without the characters that end a key
// or open a section (= [ ] ; and line breaks).
QString CleanIniKey(const QString &id);

// Handlers of the run panel's editors, set by the units that provide them; an unset one is not
// attached.
struct TRunPanelHooks
{
    std::function<void(TInetSqlCustomCombobox *)> DropDownLookup;
    std::function<void(QWidget *cellControl)> CellButtonClick;
    std::function<void(TPCostomEdit *addressEdit)> AddressChanged;   // the routing mark
    std::function<void(QWidget *areaEdit)> AreaSelectData;
    std::function<void(TPCostomEdit *totalEdit)> CalculatorClick;   // the total's calculator button
    // Handed to the quick-setting buttons (TAddrBtn::SaveCallback, TAddrBtn::TextProvider).
    std::function<bool(const QString &pageXml, const QString &templateId, int flag)> SavePageText;
    std::function<QString()> CurrentPageText;
    // The region tree rows loaded at start; every area edit's drop-down gets a copy.
    TInetMemoryDataSet *RegionRows = nullptr;
    // The picture of the cell button of zip-code and identity-card cells.
    QIcon CellButtonGlyph;
};

// Empties a text edit's drop-down: no rows until a lookup fills it.
void ResetDropDown(TInetSqlDbCombobox *edit);
// The area edits' hint, by the automatic routing-mark setting.
QString AreaEditHint(bool routingMarkOn);

// Builds a page from its XML in two passes: every control is made and takes its ControlId
// first, then every control takes all its properties, so a link by ID finds its control.
// With mainPage the page goes onto the scroll box and becomes CurrentPage (the previous
// CurrentPage is released from the list first). None for a blank text, a text that does not
// parse, or a first root child that is no class element.
TEditPanels *BuildTemplatePages(TEditpanelsList &pages, const QString &xml, bool mainPage, QScrollArea *scrollBox,
                                int paperIndex, const TRunPanelHooks &hooks = {});

// The header values a page keeps.
void ApplyHeaderToPage(TEditPanels *page, const TTemplateHeader &header);

// The link texts of the page's paper-feed and print-range links.
QString PaperFeedLinkText(double width, double height);
QString PrintRangeLinkText(int width, int height);

// A quick-setting button beside a text edit (18 wide, right of it, at its top and height): the
// edit's default text (a dictionary entry) or its font; the amount button's click belongs to the
// price lists. Its click runs Click.
class TAddrBtn : public QPushButton
{
    Q_OBJECT
public:
    enum TKind { Address, Calculator, Font };
    TAddrBtn(TKind kind, TPCostomEdit *edit, const QString &pageXml, const QString &templateId);
    TKind Kind;
    QPointer<TPCostomEdit> Edit;
    QString PageXml;       // the page text when the button was made
    QString TemplateId;
    QString EntryKey;      // trimmed innerid of the dictionary entry; empty for font buttons
    QString EntryTitle;
    bool FontOnly = false;
    // Stores a changed page text for a template; flag 1 makes it the current page text too.
    // False when nothing was stored.
    std::function<bool(const QString &pageXml, const QString &templateId, int flag)> SaveCallback;
    // The current page text; unset: PageXml.
    std::function<QString()> TextProvider;

    // Font buttons: the font dialog; default-text buttons: the prompt with its "设置字体" option.
    void Click();
    void EditFont();
    QString CurrentPageText() const;
};

// The font the font dialog gives.
struct TFontChoice
{
    QString Name;
    int Size = 9;
    int Style = 1;   // 1 left, 2 centre, 3 right
    bool Bold = false;
};
// Shows the font dialog filled with the choice; true with the user's choice when confirmed.
// Tests replace the runner; nullptr goes back to the dialog.
using TFontDialogRunner = std::function<bool(TFontChoice &choice)>;
TFontDialogRunner SetFontDialogRunner(TFontDialogRunner runner);
bool RunFontDialog(TFontChoice &choice);

// Stores the text as the DictData of every PP_DictDetail row whose trimmed innerid is the key.
// False with the reason when no row was changed or the database refused it.
bool StoreDictEntryText(const QString &entryKey, const QString &text, QString *error);

// The longest text kept for a field of that store number: the limit, unchanged.
int StoredLengthHook(int storeNumber, int limit);

// Gives the control the font and sets its four font properties in the page text; the text is
// unchanged when the control offers no text design or nothing differs.
QString ApplyFontToControl(QWidget *control, const TFontChoice &font, const QString &pageXml);

// Hooks every control of the run list up from the header: bindings, dictionary values,
// lookups, display formats by store column and the quick-setting buttons. An error on one
// control is skipped. Returns the quick-setting buttons made.
QList<TAddrBtn *> HookRunControls(const QString &headerXml, const QString &pageXml, TEditPanels *page,
                                  const TRunPanelHooks &hooks);
