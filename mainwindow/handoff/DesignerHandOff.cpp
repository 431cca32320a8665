/*
 * Runs one editing session of a stored template, from Base64 text in the store to a filled
 * TFrmDesign and back. OpenTemplateDesigner checks the user and the selection, decodes the page
 * and passes it to runDesigner, which fills the window in a fixed order: header, binding lists,
 * page, control bindings, save handlers, unchanged mark. Saves come back through the two
 * callbacks, which settle the key, encode the text and write it. DesignerOpen and
 * DesignerControlList are shared state that belongs to the session and is reset when it ends, also
 * after an error.
 */
#include "mainwindow/handoff/DesignerHandOff.h"

#include "mainwindow/templates/TemplateManager.h"

#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "designer/window/FrmDesign.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/templates/TemplateHeader.h"
#include "waybill/templates/TemplateStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

std::function<void(TFrmDesign &designer)> ShowDesignerHook;
std::function<void(TFrmDesign &designer)> PrepareDesignerHook;

namespace {

const QString OpenFailedHead = QStringLiteral("打开设计模版失败!\r\n请重新运行程序...\r\n错误明细:");

void errorBox(const QString &text)
{
    AppMessageBox(nullptr, text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
}

// The template a save goes to: its own key, else the selected template's.
QString saveKey(TTemplateManager &templates, const QString &innerId)
{
    // A key of blanks counts as missing, so such a save falls through to the selected template.
    if (!innerId.trimmed().isEmpty())
        return innerId.trimmed();
    // Only a node of kind 2 supplies a key. Anything else yields an empty string, which both save
    // callbacks report as a failed save.
    TRPNode *node = templates.SelectedNode();
    return node && node->Rec.Kind == 2 ? node->Rec.InnerID.trimmed() : QString();
}

// Parses the decoded header once and spreads it over the designer's edits and fields. runDesigner
// catches what it throws, so a failure here leaves the remaining fields as they were.
void copyHeaderIntoDesigner(TFrmDesign &d, const QString &headerXml)
{
    const TTemplateHeader h = ReadTemplateHeader(headerXml);
    d.XEdit1->setText(QString::number(h.RealWidth));
    d.XEdit2->setText(QString::number(h.RealHeight));
    d.XEdit3->setText(QString::number(h.PrintLeft));
    d.XEdit4->setText(QString::number(h.PrintTop));
    // Keeps the index inside the list: a stored 7 with 5 entries becomes 4, and an empty list
    // gives -1, which Qt takes as no selection.
    d.DocType = std::min(h.DocType, d.CB_ModelTypeList->count() - 1);
    d.CB_ModelTypeList->setCurrentIndex(d.DocType);
    d.ApplyTemplateType();
    (h.RealType == 1 ? d.OffSetRd2 : d.OffSetRd1)->setChecked(true);
    d.BoUserPrintSetting = h.BoUserPrintSetting;
    d.PrintXCount = h.PrintXCount;
    d.PrintXWidth = h.PrintXWidth;
    d.PrintYCount = h.PrintYCount;
    d.PrintYWidth = h.PrintYWidth;
    d.ExprText = h.ExprStr;
    d.SetFormulaEnabled(h.BoExprStr);
    d.CombineValues = h.Combine;
    d.PrintPaperWidth = h.PrintPaperWidth;
    d.PrintPaperHeight = h.PrintPaperHeight;
}

// Gives the loaded controls their data bindings, matching header entries by element ID. It walks
// DesignerControlList, so the page must have been loaded first.
void copyBindings(const QString &headerXml)
{
    LoadXmlValueCache(headerXml);
    const TControlList &list = DesignerControlList();
    for (int i = 0; i < list.Count(); ++i) {
        IQAPElment *element = list.Element(i);
        auto *bind = list.Control(i) ? DesignInterfaceOf<IQAPDataBind>(list.Control(i)) : nullptr;
        // Elements whose control offers no data binding are passed over; the rest of the list is
        // still handled.
        if (!element || !bind)
            continue;
        const TControlBinding b = ReadControlBinding(headerXml, element->GetID(), true);
        bind->SetBindKind(b.Kind);
        bind->SetDataSourceName(b.Name);
        bind->SetTableName(b.Table);
        bind->SetFieldName(b.HelpName);
    }
}

// Owns the designer for the whole session: the window is a local object, so it and its handlers
// are gone when this returns.
void runDesigner(TTemplateManager &templates, QWidget *parent, const TRPNode &node, const QString &pageXml)
{
    TFrmDesign d(parent);
    if (PrepareDesignerHook)
        PrepareDesignerHook(d);
    const std::optional<QString> header = ReadStoredHeader(node.Rec.InnerID);
    QString headerXml;
    if (!header) {
        // A missing header is reported but does not stop the session; the page still opens, with
        // empty header text and without copied bindings.
        errorBox(QStringLiteral("读取设计模版数据不完整!"));
    } else {
        headerXml = Base64DecodeTextSafe(*header);
        try {
            copyHeaderIntoDesigner(d, headerXml);
        } catch (const std::exception &e) {
            errorBox(OpenFailedHead + QString::fromUtf8(e.what()));
        }
    }
    d.LoadBindingLists();
    TEditPanels *page = d.LoadDesignSurface(pageXml);
    if (header)
        copyBindings(headerXml);
    d.LoadedPageXml = pageXml;
    d.LoadedHeaderXml = headerXml;
    // The surface may come back null, so the title and key are only set on a page that exists.
    if (page) {
        page->Title = node.Rec.Title;
        page->DBID = node.Rec.InnerID;
        page->SetDesignVisible(true);
    }
    // Both handlers must be in place before SilentSaveAndClose and the modal run, as either can
    // save. Capturing templates by reference is enough because the designer ends before the
    // caller's manager does.
    d.PageSaveHandler = [&templates](const QString &xml, const QString &id, bool keep) {
        return SaveTemplateDataCallback(templates, xml, id, keep);
    };
    d.HeaderSaveHandler = [&templates](const QString &xml, const QString &id, bool flag) {
        return SaveTemplateSettingsCallback(templates, xml, id, flag);
    };
    // What this designer would write now counts as unchanged.
    d.MarkLoaded();
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    d.setWindowTitle(d.windowTitle() + QStringLiteral("--") + node.Rec.Title);
    d.SilentSaveAndClose();
    if (!QuickFontMode) {
        if (ShowDesignerHook)
            ShowDesignerHook(d);
        else
            d.exec();
    }
}

}   // namespace

void OpenTemplateDesigner(TTemplateManager &templates, QWidget *parent, const std::function<void()> &requestReopen)
{
    if (!CurrentUserIsAdmin) {
        AppMessageBox(nullptr, QStringLiteral("需要管理员权限,请使用管理员用户登陆"), QStringLiteral("无法操作"),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // Stays set over every branch below, including the error messages, and is reset once the
    // control list is empty.
    DesignerOpen = true;
    TRPNode *node = templates.SelectedNode();
    if (!node || node->Rec.Kind != 2) {
        errorBox(QStringLiteral("未选择模板"));
    } else if (const std::optional<QString> stored = ReadStoredPage(node->Rec.InnerID); !stored) {
        errorBox(QStringLiteral("读取模版数据失败!"));
    } else {
        try {
            runDesigner(templates, parent, *node, Base64DecodeTextSafe(*stored));
        } catch (const std::exception &e) {
            // Catches what runDesigner lets through, such as a failing page load, so the cleanup
            // and reopening below still take place.
            LogError(QStringLiteral("Designer: ") + QString::fromUtf8(e.what()));
            errorBox(OpenFailedHead + QString::fromUtf8(e.what()));
        }
    }
    // The designer window has been destroyed by now, so its controls must not stay listed.
    DesignerControlList().Clear();
    DesignerOpen = false;
    // The run panel shows the stored state again.
    if (requestReopen)
        requestReopen();
    else
        templates.OpenSelectedTemplate();
}

bool SaveTemplateDataCallback(TTemplateManager &templates, const QString &xml, const QString &innerId, bool keep)
{
    TWaitBox wait(QStringLiteral("请稍等! 正在存盘..."));
    const QString key = saveKey(templates, innerId);
    if (key.isEmpty()) {
        errorBox(QStringLiteral("保存失败!\r\n未选择模板"));
        return false;
    }
    // Comes after the key check, so a save refused for lack of a key leaves CurrentPageXml
    // untouched.
    if (keep)
        CurrentPageXml = xml;
    return SaveTemplateData(Base64EncodeTextSafe(xml), key);
}

bool SaveTemplateSettingsCallback(TTemplateManager &templates, const QString &xml, const QString &innerId, bool)
{
    TWaitBox wait(QStringLiteral("请稍等! 正在存盘..."));
    const QString key = saveKey(templates, innerId);
    if (key.isEmpty()) {
        errorBox(QStringLiteral("保存失败!\r\n未选择模板"));
        return false;
    }
    return SaveTemplateSettings(Base64EncodeTextSafe(xml), key);
}
