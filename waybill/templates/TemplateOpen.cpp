/*
 * Turns a template's page and header texts into working controls on the run panel.
 * BuildTemplatePages makes the page and its controls from the page XML, ApplyHeaderToPage copies
 * the header's measures onto the page and fills its links, and HookRunControls walks the run list
 * to attach bindings, dictionary values, handlers and quick-setting buttons. The hookup comes
 * after the build, because it decides by store flags and other properties that the page XML sets.
 * CurrentPage is shared state: building a main page releases the old one and replaces the pointer.
 */
#include "waybill/templates/TemplateOpen.h"

#include "waybill/templates/WaybillFields.h"
#include "waybill/settings/ProgramSettings.h"

#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/InetSqlCombobox.h"
#include "common/db/FbHelpers.h"
#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEditDesigned.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/TemplateXml.h"

#include <QScrollArea>

#include <optional>

QString CurrentPageXml;
QString CurrentHeaderXml;

void ResetOpenTemplateTexts()
{
    CurrentPageXml.clear();
    CurrentHeaderXml.clear();
}

QString CleanIniKey(const QString &id)
{
    QString out;
    for (const QChar c : id.trimmed())
        if (c >= QLatin1Char(' ') && !QStringLiteral("=[];").contains(c))
            out += c;
    return out;
}

namespace {

bool isClassElement(const pugi::xml_node &n)
{
    return n.type() == pugi::node_element && XmlAttr(n, "TYPE").toUpper() == QLatin1String("CLASS");
}

QObject *designObjectOf(QWidget *control)
{
    IQAPDesign *design = DesignOf(control);
    return design ? design->GetDesignObject() : nullptr;
}

bool choosesData(int flag)
{
    // The first two tests look at the store code itself, the last one at the column that code maps
    // to.
    const int column = StoreCodeToColumn(flag);
    return (flag >= 1 && flag <= 7) || flag == 14 || (column >= 16 && column <= 20);
}

} // namespace

TEditPanels *BuildTemplatePages(TEditpanelsList &pages, const QString &xml, bool mainPage, QScrollArea *scrollBox,
                                int paperIndex, const TRunPanelHooks &hooks)
{
    if (xml.trimmed().isEmpty())
        return nullptr;
    TQAPXMLDocument doc;
    QString error;
    if (!doc.LoadText(xml, &error)) {
        LogError(QStringLiteral("Template page XML does not parse: ") + error);
        return nullptr;
    }
    // Comments and other non-element nodes before the page element are stepped over; only the
    // first real element counts as the page.
    pugi::xml_node pageElement = doc.Root().first_child();
    while (pageElement && pageElement.type() != pugi::node_element)
        pageElement = pageElement.next_sibling();
    if (!pageElement || !isClassElement(pageElement))
        return nullptr;

    if (scrollBox)
        scrollBox->setWidgetResizable(false);
    // The old page goes only after the new text has parsed and shown a page element, so a bad text
    // leaves the open page standing. Clear empties the whole list, and CurrentPage is reset at
    // once so that it does not point to a deleted page.
    if (mainPage && CurrentPage) {
        pages.Clear();   // the previous page and its controls go
        CurrentPage = nullptr;
    }
    // The list owns the page; the pointer kept here and returned at the end is borrowed and ends
    // with the next Clear.
    TEditPanels *page = pages.Add(std::make_unique<TEditPanels>(0, scrollBox));
    if (mainPage)
        CurrentPage = page;
    page->PaperIndex = paperIndex;
    page->DesignPanel()->SetActive(false);
    ApplyXmlProperties(pageElement, page, true);
    // Set a second time so that the caller's index stands even if the page's XML properties
    // changed it.
    page->PaperIndex = paperIndex;

    const QString pageName = QString::fromUtf8(pageElement.name());
    // The node handles point into doc, so this list is usable only while doc lives, which covers
    // both passes.
    QList<QPair<pugi::xml_node, QWidget *>> made;
    // First pass: the controls with their IDs.
    for (pugi::xml_node n = pageElement.first_child(); n; n = n.next_sibling()) {
        // A child named like the page itself is not taken for a control.
        if (!isClassElement(n) || XmlNameIs(n.name(), pageName))
            continue;
        QWidget *control = PrintControlFactory(QString::fromUtf8(n.name()), page->DesignPanel());
        // A class name the factory makes nothing for is skipped, and the rest of the page is still
        // built.
        if (!control)
            continue;
        // The unique suffix keeps several controls of the same class from sharing one object name.
        RenameComponent(control, control->objectName() + QLatin1Char('_') + NewUniqueId());
        if (QObject *design = designObjectOf(control))
            ApplyXmlControlId(n, design);
        if (auto *edit = qobject_cast<TPCostomEdit *>(control)) {
            if (hooks.DropDownLookup)
                edit->OnBeforeDropDown = hooks.DropDownLookup;
            if (edit->DbStoreFlag > 0)
                edit->SetShowRightBtn(true);
        } else if (auto *cells = dynamic_cast<TPCustomZipCodeEdit *>(control)) {
            if (qobject_cast<TQAPZipCodeEdit *>(control) || qobject_cast<TPersonCardCodeEdit *>(control)) {
                if (QPushButton *button = cells->Button()) {
                    button->setText(QStringLiteral("..."));
                    button->setIcon(hooks.CellButtonGlyph);
                }
                // The handler is copied into the lambda, so the caller's hooks need not outlive
                // the page. It is given the cell control instead of the sender.
                if (hooks.CellButtonClick)
                    cells->SetOnBtnClick([h = hooks.CellButtonClick, control](QObject *) { h(control); });
            }
        }
        made.append({n, control});
    }
    // Second pass: every property, links included.
    for (const auto &[n, created] : made) {
        // The control is looked up by the ID given in the first pass; the one made for this node
        // stands in when the lookup finds none.
        QWidget *control = FindControlById(ReadXmlControlId(n));
        if (!control)
            control = created;
        if (QObject *design = designObjectOf(control))
            ApplyXmlProperties(n, design, true);
        control->show();
        if (auto *area = qobject_cast<TQapAreaEdit *>(control)) {
            area->SetShowRightBtn(true);
        } else if (auto *edit = qobject_cast<TPCostomEdit *>(control)) {
            // The flag is final only now that the properties are in. Positive codes that choose no
            // data lose the button, then codes 1 to 36 get it back, so these always end with a
            // button. Code 40 keeps none unless its column lies in 16 to 20. Zero and negative
            // codes stay as the properties left them.
            const int m = edit->DbStoreFlag;
            if (m > 0 && !choosesData(m))
                edit->SetShowRightBtn(false);
            if (m >= 1 && m <= 36)
                edit->SetShowRightBtn(true);
        } else if (auto *sn = qobject_cast<TQapLetterSN *>(control)) {
            // The serial's text comes from Config.ini under its upper-cased ID, so the case used
            // in the template does not matter. With an empty key the file is not asked and the
            // text is cleared.
            const QString key = CleanIniKey(sn->GetID().toUpper());
            sn->setText(key.isEmpty() ? QString()
                                      : ConfigIni().ReadString(QStringLiteral("LetterSN"), key, QString()));
        }
    }
    page->DesignPanel()->show();
    return page;
}

QString PaperFeedLinkText(double width, double height)
{
    // Two decimals always: 210 and 93.5 show as [210.00] and [93.50].
    return QStringLiteral("打印走纸宽:[%1] 高:[%2]").arg(width, 0, 'f', 2).arg(height, 0, 'f', 2);
}

QString PrintRangeLinkText(int width, int height)
{
    return QStringLiteral("模板打印范围宽:[%1] 高:[%2]").arg(width).arg(height);
}

void ApplyHeaderToPage(TEditPanels *page, const TTemplateHeader &h)
{
    if (!page)
        return;
    page->RealWidth = h.RealWidth;
    page->RealHeight = h.RealHeight;
    page->PrintLeft = h.PrintLeft;
    page->PrintTop = h.PrintTop;
    page->RealType = h.RealType;
    page->DocType = h.DocType;
    page->PrintPaperWidth = h.PrintPaperWidth;
    page->PrintPaperHeight = h.PrintPaperHeight;
    // Each link is as wide as its text: none is cut off, none reaches over the next.
    const auto showLink = [](QLabel *link, const QString &text) {
        if (!link)
            return;
        link->setText(text);
        // The size hint follows the text, so the text has to be set before this line.
        link->resize(link->sizeHint().width(), link->height());
        link->show();
    };
    showLink(page->PaperFeedLink, PaperFeedLinkText(h.PrintPaperWidth, h.PrintPaperHeight));
    showLink(page->RangeLink, PrintRangeLinkText(h.RealWidth, h.RealHeight));
    showLink(page->PrinterLink, QStringLiteral("设置模板默认打印机"));
    page->UpdateBackground();
}

// The edit must not be null, since its parent and geometry are read here. The button belongs to
// the edit's parent, and Edit turns null by itself if the edit is deleted first. The place is
// computed once: an edit at x 20 that is 100 wide puts the button at 120, and a later move of the
// edit does not carry it along.
TAddrBtn::TAddrBtn(TKind kind, TPCostomEdit *edit, const QString &pageXml, const QString &templateId)
    : QPushButton(edit->parentWidget())
    , Kind(kind)
    , Edit(edit)
    , PageXml(pageXml)
    , TemplateId(templateId)
{
    setGeometry(edit->x() + edit->width(), edit->y(), 18, edit->height());
    setText(kind == Calculator ? QStringLiteral("=") : kind == Font ? QStringLiteral("A") : QStringLiteral(">"));
    // A click leaves the keyboard focus in the edit.
    setFocusPolicy(Qt::NoFocus);
    // The amount button's click is the price lists' (calculator), not this one's.
    if (kind != Calculator)
        connect(this, &QPushButton::clicked, this, &TAddrBtn::Click);
    show();
}

namespace {

// The DictData of one PP_DictDetail row; none when there is none.
std::optional<QString> dictData(const QString &sql, const TSqlParams &params, QString *title = nullptr)
{
    TScopedQuery q;
    std::optional<QString> out;
    // A failed query and a missing row both give none, while a row with empty DictData gives an
    // empty text. The title is written only when a row was found.
    if (OpenQuerySql(q.Query, sql, params) && q->RecordCount() > 0) {
        q->First();
        out = q->FieldAsString(QStringLiteral("DictData"));
        if (title)
            *title = q->FieldAsString(QStringLiteral("Title")).trimmed();
    }
    return out;
}

} // namespace

void ResetDropDown(TInetSqlDbCombobox *edit)
{
    // A popup not made yet has no rows; it is made when it first drops down.
    if (!edit || !edit->PopupContentBuilt())
        return;
    // Loading a data set without rows replaces whatever the drop-down held.
    TInetMemoryDataSet empty;
    edit->LoadFromDataSet(empty);
}

QString AreaEditHint(bool routingMarkOn)
{
    return routingMarkOn ? QStringLiteral("关闭自动大头笔-->设置中心-->E项") : QStringLiteral("开启自动大头笔-->设置中心-->E项");
}

QList<TAddrBtn *> HookRunControls(const QString &headerXml, const QString &pageXml, TEditPanels *page,
                                  const TRunPanelHooks &hooks)
{
    // The buttons belong to their parent widgets; the list only points to them.
    QList<TAddrBtn *> buttons;
    // Loaded once for the whole loop; the cached binding reads below depend on it.
    LoadXmlValueCache(headerXml);
    TControlList &list = RunControlList();
    // A copy of the list, so controls added or removed while hooking up do not disturb the loop.
    const QList<QWidget *> controls = list.Controls();
    for (QWidget *control : controls) {
        IQAPElment *element = ElementOf(control);
        if (!element)
            continue;
        // The try sits inside the loop, so an exception ends the work on this control only; the
        // steps already done on it stay.
        try {
            auto *edit = qobject_cast<TPCostomEdit *>(control);
            if (edit)
                edit->FoldWideCharacters = IsPhoneStoreCode(edit->DbStoreFlag);
            if (auto *text = qobject_cast<TQAPEdit *>(control))
                ResetDropDown(text);
            auto *bind = DesignInterfaceOf<IQAPDataBind>(control);
            TControlBinding b;
            if (bind) {
                // Without a binding interface b keeps Kind -1, which matches none of the binding
                // cases below.
                b = ReadControlBinding(headerXml, element->GetID(), true);
                bind->SetBindKind(b.Kind);
                bind->SetDataSourceName(b.Name);
                bind->SetTableName(b.Table);
                bind->SetFieldName(b.HelpName);
            }
            // Area edits, after the binding (which sets the choose-data button of text edits).
            if (auto *area = qobject_cast<TQapAreaEdit *>(control)) {
                area->SetPopupWidth(260);
                area->SetPopupHeight(350);
                area->SetCodeField(QStringLiteral("id"));
                area->SetNameField(QStringLiteral("name"));
                area->SetDBTreeItemField(QStringLiteral("name"));
                // The tree is built by matching a row's PARAID to the id of the row above it.
                area->SetDBTreeMasterField(QStringLiteral("id"));
                area->SetDBTreeDetailField(QStringLiteral("PARAID"));
                area->SetDBTreeIconField(QStringLiteral("itype"));
                area->SetShowDbSearch(false);
                area->SetShowNewBtn(false);
                area->SetShowTreeView(true);
                if (hooks.RegionRows)
                    area->LoadFromDataSet(*hooks.RegionRows);
                area->SetShowRightBtn(true);
                area->SetShowButton(true);
                // The hint is taken from the setting at this moment; a later change of the setting
                // does not reach it from here.
                area->setToolTip(AreaEditHint(AppSettings.RoutingMarkOn));
                area->ShowHint = true;
                if (hooks.AreaSelectData)
                    area->OnSelectData = [h = hooks.AreaSelectData, area](TInetSqlDbCombobox *) { h(area); };
            }
            if (!bind)
                continue;
            if (edit && b.Kind == 1) {
                if (hooks.DropDownLookup)
                    edit->OnBeforeDropDown = hooks.DropDownLookup;
                edit->SetShowRightBtn(true);
                // A negative item means no preset. The category is checked along with the row id,
                // so an entry that belongs to another category is not filled in.
                if (edit->BindDirItemid >= 0) {
                    if (auto text = dictData(QStringLiteral("select DictData, Title from PP_DictDetail where id = :id "
                                                            "and Trim(DirId) = :dir"),
                                             {{QStringLiteral("id"), edit->BindDirItemid},
                                              {QStringLiteral("dir"), b.Name.trimmed()}}))
                        edit->setText(*text);
                }
            }
            // Connected after the category preset above, so filling that in does not call the
            // handler. Each run adds a connection, so hooking up the same edit twice would call
            // the handler twice per change.
            if (edit && edit->DbStoreFlag == 4 && hooks.AddressChanged) {
                QPointer<TPCostomEdit> guard(edit);
                QObject::connect(edit, &QLineEdit::textChanged, edit, [guard, h = hooks.AddressChanged] {
                    if (guard)
                        h(guard);
                });
            }
            if (edit && edit->DbStoreFlag == 4)
                if (auto *text = qobject_cast<TQAPEdit *>(control))
                    ResetDropDown(text);
            QString entryTitle;
            // For kind 0 the name holds the innerid of the dictionary entry; a blank name counts
            // as not bound.
            const bool entryBound = b.Kind == 0 && !b.Name.trimmed().isEmpty();
            if (entryBound) {
                if (auto text = dictData(QStringLiteral("select DictData, Title from PP_DictDetail where "
                                                        "Trim(innerid) = :id"),
                                         {{QStringLiteral("id"), b.Name.trimmed()}}, &entryTitle)) {
                    // Without a matching row the control keeps its value and tooltip, and
                    // entryTitle stays empty.
                    bind->SetBoundValue(*text);
                    control->setToolTip(*text);
                }
            }
            if (edit && page) {
                const QString id = page->DBID;
                TAddrBtn *button = nullptr;
                // An edit gets at most one button, and the first case that fits decides. An
                // entry-bound edit with the quick setting off gets none, even with store flag
                // 1109.
                if (entryBound) {
                    if (edit->ShowRightQuickConfig) {
                        button = new TAddrBtn(TAddrBtn::Address, edit, pageXml, id);
                        button->setToolTip(QStringLiteral("单击设置-->") + entryTitle);
                        button->EntryKey = b.Name.trimmed();
                        button->EntryTitle = entryTitle;
                    }
                } else if (edit->DbStoreFlag == 1109) {
                    button = new TAddrBtn(TAddrBtn::Calculator, edit, pageXml, id);
                    button->setToolTip(QStringLiteral("单击设置-->计算金额"));
                    // The constructor leaves a calculator button's click unconnected, so this
                    // handler is the one it runs. The guard covers an edit deleted before its
                    // button.
                    if (hooks.CalculatorClick) {
                        QPointer<TPCostomEdit> guard(edit);
                        QObject::connect(button, &QPushButton::clicked, button, [guard, h = hooks.CalculatorClick] {
                            if (guard)
                                h(guard);
                        });
                    }
                    button->FontOnly = true;
                } else if (edit->ShowRightQuickConfig) {
                    button = new TAddrBtn(TAddrBtn::Font, edit, pageXml, id);
                    button->setToolTip(QStringLiteral("单击设置-->字体"));
                    button->FontOnly = true;
                }
                if (button) {
                    button->SaveCallback = hooks.SavePageText;
                    button->TextProvider = hooks.CurrentPageText;
                    buttons << button;
                }
            }
            // The field's number format by its column, unless the template gave the edit one
            // (a weight in kilograms with decimals stays decimal).
            if (edit && edit->DisplayFormat() == dfNone) {
                // Column 95 gives dfInteger and column 105 gives dfCurrency; a column outside 90
                // to 129 leaves the edit without a format.
                const int column = StoreCodeToColumn(edit->DbStoreFlag);
                if ((column >= 90 && column <= 99) || (column >= 110 && column <= 119))
                    edit->SetDisplayFormat(dfInteger);
                else if ((column >= 100 && column <= 109) || (column >= 120 && column <= 129))
                    edit->SetDisplayFormat(dfCurrency);
            }
        } catch (const std::exception &e) {
            LogError(QStringLiteral("Hooking up a template control failed: ") + QString::fromUtf8(e.what()));
        }
    }
    return buttons;
}
