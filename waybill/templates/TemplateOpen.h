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

// A quick-setting button beside a text edit (18 wide, right of it, at its top and height).
class TAddrBtn : public QPushButton
{
    Q_OBJECT
public:
    enum TKind { Address, Calculator, Font };
    TAddrBtn(TKind kind, TPCostomEdit *edit, const QString &pageXml, const QString &templateId);
    TKind Kind;
    QPointer<TPCostomEdit> Edit;
    QString PageXml;
    QString TemplateId;
};

// Hooks every control of the run list up from the header: bindings, dictionary values,
// lookups, display formats by store column and the quick-setting buttons. An error on one
// control is skipped. Returns the quick-setting buttons made.
QList<TAddrBtn *> HookRunControls(const QString &headerXml, const QString &pageXml, TEditPanels *page,
                                  const TRunPanelHooks &hooks);
