// Opening a template on the run panel and the template management commands.
#include "mainwindow/templates/TemplateManager.h"

#include "waybill/print/PrintRoutine.h"
#include "waybill/settings/AppGlobals.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/templates/TemplateDialogs.h"

#include "common/base/Base64.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/Pinyin.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"
#include "printmodel/page/TemplateXml.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns the selected tree node into an open page on the run panel and carries out the commands
// that add, rename, delete and find nodes. Opening reads the stored page and header, decodes both,
// builds the page, applies the header and hooks the run controls. Adding, renaming and deleting
// write to the store first, change the tree after the store has accepted, and clear FListsOpen so
// that the next click reads the lists again. CurrentPage is shared beyond the class, so each
// Pages.Clear() here goes with setting it to null.
const QString kHistory = QStringLiteral("histroy");

} // namespace

TTemplateManager::TTemplateManager(const TTemplateWidgets &widgets, QObject *parent) : QObject(parent), W(widgets)
{
    if (W.Tree) {
        connect(W.Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            // A repeated click adds no duplicates, because LoadTemplateChildren skips ids that are
            // already under the node.
            LoadTemplateChildren(item);
            SelectAndOpen(item);
        });
        connect(W.Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { SelectAndOpen(item); });
        // An open category shows the open folder (image 1), a closed one the closed folder.
        connect(W.Tree, &QTreeWidget::itemExpanded, this, &UpdateCategoryIcon);
        connect(W.Tree, &QTreeWidget::itemCollapsed, this, &UpdateCategoryIcon);
        // The selected node is drawn in blue.
        QPalette pal = W.Tree->palette();
        // Qt takes the Inactive colours while the window is not the active one; with Active alone
        // the selected node would change colour then.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::Highlight, QColor(220, 234, 252));
            pal.setColor(group, QPalette::HighlightedText, Qt::blue);
        }
        W.Tree->setPalette(pal);
    }
    Hooks.CellButtonGlyph = CellButtonPicture();
    if (W.Recent)
        connect(W.Recent, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { RecentLinkClick(item->data(Qt::UserRole).toString()); });
    if (W.RunPanel)
        connect(W.RunPanel, &TRunPanel::AddressParserClicked, this, &TTemplateManager::CbAddrparserClick);
}

TTemplateManager::~TTemplateManager()
{
    // The pages and their controls go before the widgets they stand on.
    Pages.Clear();
    // CurrentPage is not a member and stays after the manager is gone, so it must not point to a
    // page that was just cleared.
    CurrentPage = nullptr;
}

// Shows the message itself, so a command only has to return on false.
bool TTemplateManager::RequireAdmin()
{
    if (CurrentUserIsAdmin)
        return true;
    AppMessageBox(nullptr, QStringLiteral("需要管理员权限,请使用管理员用户登陆"), QStringLiteral("无法操作"),
                  MB_OK | MB_ICONWARNING);
    return false;
}

// ---- Opening

void TTemplateManager::CopyHeaderIntoWindow(const TTemplateHeader &h)
{
    BoUserPrintSetting = h.BoUserPrintSetting;
    PrintXCount = h.PrintXCount;
    PrintXWidth = h.PrintXWidth;
    PrintYCount = h.PrintYCount;
    PrintYWidth = h.PrintYWidth;
    ExprStr = h.ExprStr;
    FormulaFlag = h.BoExprStr;
    if (W.RunPanel)
        W.RunPanel->ShowOffsets(h.PrintLeft, h.PrintTop, h.RealType);
    // A width of 230 and a height of 127 give "模板真实宽度 230[毫米]   高度127[毫米]". The text is kept in
    // DocInfo even without a run panel.
    DocInfo = QStringLiteral("模板真实宽度 %1[毫米]   高度%2[毫米]").arg(h.RealWidth).arg(h.RealHeight);
    if (W.RunPanel)
        W.RunPanel->SetDocInfo(DocInfo);
}

void TTemplateManager::BuildRunSettingPanels()
{
    // Takes the controls the list holds at this moment, which is why OpenSelectedTemplate calls
    // this after HookRunControls.
    if (W.RunPanel)
        W.RunPanel->BuildRunSettingPanels(RunControlList().Controls());
}

// Opens whatever node the tree has selected; SelectAndOpen is the way to open a certain one. With
// no node or a category the page already open stays, but the messages are still cleared and both
// callbacks still run.
void TTemplateManager::OpenSelectedTemplate()
{
    if (OnOpening)
        OnOpening();   // loaded offsets are no change of the user's
    // The warnings of the last print belong to the template that was open.
    PrintRoad().ClearMemo();
    if (W.RunPanel) {
        W.RunPanel->ClearMessages();
        W.RunPanel->ClearRunSettingPanels();   // built again below for a template that has them
    }
    TWaitBox wait(QStringLiteral("加载模板..."));
    TRPNode *node = SelectedNode();
    if (node && node->Rec.Kind == 2) {
        // A QPointer turns null when its button has been destroyed elsewhere, and deleting null
        // does nothing, so no button is deleted twice.
        for (const QPointer<TAddrBtn> &b : QuickButtons)
            delete b.data();
        QuickButtons.clear();
        if (CurrentPage) {
            Pages.Clear();
            CurrentPage = nullptr;
        }
        const QString key = CleanIniKey(node->Rec.InnerID);
        // Counts the opening even if the read below fails: a missing key gives 0 + 1 = 1, a stored
        // 4 becomes 5. BuildRecentList and ClearRecentUse use the same section and the same
        // CleanIniKey form, so change them together.
        ConfigIni().WriteInteger(kHistory, key, ConfigIni().ReadInteger(kHistory, key, 0) + 1);

        const std::optional<QString> stored = ReadStoredPage(node->Rec.InnerID);
        if (!stored) {
            AppMessageBox(nullptr, QStringLiteral("读取模版数据失败,模板不存在!"), QStringLiteral("错误"),
                          MB_OK | MB_ICONERROR);
        } else {
            // The decoded text is kept after the page is built, because CbAddrparserClick changes
            // it and stores it again.
            CurrentPageXml = Base64DecodeTextSafe(*stored);
            TEditPanels *page = BuildTemplatePages(Pages, CurrentPageXml, true, W.ScrollBox, 0, Hooks);
            if (page) {
                // Title and id are taken from the tree node. DeleteTreeItem later compares DBID
                // with a node's InnerID to see whether the deleted template is the open one.
                page->Title = node->Rec.Title;
                page->DBID = node->Rec.InnerID;
                page->RefreshPanel();
                page->SetDesignVisible(true);
            } else if (!CurrentPageXml.trimmed().isEmpty()) {
                // Blank page text stays silent; this message is for text that was there but gave
                // no page.
                AppMessageBox(nullptr,
                              QStringLiteral("打开模版失败!\r\n产生此问题的原因可能是:\r\n1 程序内部缓存已满， "
                                             "请重新启动程序\r\n2  模板底图过大， 请缩小底图\r\n"),
                              QStringLiteral("打开模版失败!"), MB_OK | MB_ICONERROR);
            }
        }
        const std::optional<QString> header = ReadStoredHeader(node->Rec.InnerID);
        if (!header) {
            AppMessageBox(nullptr, QStringLiteral("读取模版数据不完整!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        } else {
            CurrentHeaderXml = Base64DecodeTextSafe(*header);
            const TTemplateHeader h = ReadTemplateHeader(CurrentHeaderXml);
            // The header has to wait for the page, because its values go onto CurrentPage as well
            // as into the fields of this class.
            if (CurrentPage) {
                ApplyHeaderToPage(CurrentPage, h);
                CopyHeaderIntoWindow(h);
            }
            const QList<TAddrBtn *> made = HookRunControls(CurrentHeaderXml, CurrentPageXml, CurrentPage, Hooks);
            for (TAddrBtn *b : made)
                QuickButtons << b;
            if (W.RunPanel && CurrentPage)
                W.RunPanel->SetAddressParser(CurrentPage->BoExcelAddrParser);
            BuildRunSettingPanels();
        }
    }
    // Product-serial controls compute their texts.
    for (QWidget *control : RunControlList().Controls()) {
        if (auto *serial = DesignInterfaceOf<IQAPSerialDesign>(control)) {
            QString text;
            serial->BuildSerialText(text);
        }
    }
    // No path above returns early, so this also runs after a failed read and each OnOpening gets
    // its counterpart.
    if (OnTemplateOpened)
        OnTemplateOpened();
}

// Changes one property in the kept page text and stores that text; the page is not rebuilt and the
// header is not written. Switching the option off is stored without a question.
void TTemplateManager::CbAddrparserClick(bool checked)
{
    TRPNode *node = SelectedNode();
    if (!node || !W.RunPanel || W.RunPanel->AddressParserTag() != 0)
        return;
    if (checked && !AskYesNo(QStringLiteral("仅当Excel中只有1列的情况下，启用此项\r\n将自动分析文字中的地址、电话等部分"),
                             true)) {
        // A refusal leaves the text untouched, so the option is set back to off.
        W.RunPanel->SetAddressParser(false);
        return;
    }
    CurrentPageXml = SetXmlPropValue(CurrentPageXml, QStringLiteral("TEditPanels"), QStringLiteral("BoExcelAddrParser"),
                                     checked ? QStringLiteral("True") : QStringLiteral("False"), QStringLiteral("ENUM"));
    TWaitBox wait(QStringLiteral("保存模板设置..."));
    SaveTemplateData(Base64EncodeTextSafe(CurrentPageXml), node->Rec.InnerID);
}

// ---- Management

namespace {

// The picture of a new template, or an error message.
std::optional<QImage> newTemplatePicture(const TNewTemplateRequest &r, QString *error)
{
    // The suffix is compared in upper case: "a.b.jpg" gives JPG and passes, while "a.jpeg" gives
    // JPEG and is refused.
    const QString ext = QFileInfo(r.PictureFile).suffix().toUpper();
    if (ext != QLatin1String("JPG") && ext != QLatin1String("BMP")) {
        *error = QStringLiteral("不支持选择的文件类型\r\n请选择.JPG | .BMP 类型");
        return std::nullopt;
    }
    QImageReader reader(r.PictureFile);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("无法读取图片文件:") + r.PictureFile;
        return std::nullopt;
    }
    // The factor is worked out from the width and the file type, not from the height.
    if (r.AutoShrink && image.width() > 0 && image.height() > 0)
        image = StretchPicture(image, ScaledPictureSize(image.size(), NewTemplatePictureFactor(image.width(), ext)));
    return image;
}

// " 100 " gives 100, while an empty text, "12.5" or a number too large for int gives 1. A typed 0
// stays 0, which NewTemplate then refuses.
int integerOf(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 1;
}

} // namespace

// Works in a fixed order: check the input, build the page in memory, turn it into text, store it,
// and only then add the tree node. The input checks return before the open page is closed, so a
// cancelled or refused request leaves that page as it was.
void TTemplateManager::NewTemplate()
{
    if (!RequireAdmin())
        return;
    QTreeWidgetItem *start = SelectedNode();
    // With nothing selected the first top-level node serves, so the error below is left for a
    // missing or empty tree.
    if (!start && W.Tree)
        start = W.Tree->topLevelItem(0);
    if (!start) {
        AppMessageBox(nullptr, QStringLiteral("未选择类别 无法新建模版"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    const std::optional<TNewTemplateRequest> request = AskNewTemplate ? AskNewTemplate() : AskNewTemplateDialog(W.Window);
    if (!request)
        return;
    if (request->Name.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("模版名称不能为空"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    const int width = integerOf(request->WidthText), height = integerOf(request->HeightText);
    if (width == 0 || height == 0) {
        AppMessageBox(nullptr, QStringLiteral("模版长度或宽度不能为0"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    std::optional<QImage> picture;
    // A path that is empty or does not exist counts as no picture and leads to the white
    // background; a file that exists but cannot be used stops the command.
    if (!request->PictureFile.isEmpty() && QFileInfo::exists(request->PictureFile)) {
        QString error;
        picture = newTemplatePicture(*request, &error);
        if (!picture) {
            AppMessageBox(nullptr, error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            return;
        }
    }
    TWaitBox wait(QStringLiteral("请稍等! 正在创建模板..."));
    auto *categoryNode = static_cast<TRPNode *>(start);
    // A selected template stands for the category it is in, so the new template becomes its
    // sibling.
    if (categoryNode->Rec.Kind != 1 && categoryNode->parent())
        categoryNode = static_cast<TRPNode *>(categoryNode->parent());

    // The page; without a picture a white background of the real size.
    if (CurrentPage) {
        Pages.Clear();
        CurrentPage = nullptr;
    }
    // Pages owns the page; both raw pointers to it are valid until the next Pages.Clear().
    TEditPanels *page = Pages.Add(std::make_unique<TEditPanels>(0, W.ScrollBox));
    CurrentPage = page;
    page->Title = request->Name;
    page->RealType = 1;
    page->RealWidth = width;
    page->RealHeight = height;
    // The same id is the key in the store and the InnerID of the node, so ReadRowId can find the
    // row after the insert.
    page->DBID = NewUniqueId();
    QImage background = picture ? *picture : QImage();
    if (background.isNull() && width > 0 && height > 0) {
        background = QImage(MmToDesignPixels(width), MmToDesignPixels(height), QImage::Format_RGB32);
        background.fill(Qt::white);
    }
    if (!background.isNull()) {
        TQapPicture pic;
        pic.SetImage(background);
        const QByteArray jpeg = pic.JpegBytes();
        page->SetImageData(BufferToBase64(jpeg.constData(), jpeg.size()));
    }
    const QString headerXml = NewTemplateHeaderXml(width, height);
    QString pageXml = SavePageToXml(page);
    pageXml = AddXmlValue(pageXml, QStringLiteral("TITLE"), page->Title, false);
    const QString storedPage = Base64EncodeTextSafe(pageXml);
    // The encoded text is measured, since that is what gets stored. Base64 makes 4 characters of 3
    // bytes, so 3000 bytes of page count as 4000.
    if (TemplateTextTooLarge(storedPage.size())) {
        DropUnsavedPage(TemplateTooLargeMessage(storedPage.size()));
        return;
    }
    QString error;
    if (!InsertNewTemplate(page->DBID, categoryNode->Rec.InnerID, page->Title, storedPage,
                           Base64EncodeTextSafe(headerXml), &error)) {
        DropUnsavedPage(QStringLiteral("新建模版失败!\r\n") + error);
        return;
    }
    // ReadRowId needs the row to exist, so the record is made after the insert. Its false asks for
    // a template row, where NewCategory passes true. The Md5 is that of the encoded text.
    TRPItem item{2, 1, page->DBID, categoryNode->Rec.InnerID, Md5TextAnsi(storedPage), ReadRowId(false, page->DBID),
                 page->Title};
    TRPNode *node = AddNode(categoryNode, item, false);
    TemplateNodes.append(node);
    TitleList.append(item.Title.trimmed());
    FListsOpen = false;   // the lists read again with the new row on the next click
    // Opens the template from the store, which replaces the page built above and counts as its
    // first use.
    SelectAndOpen(node);
}

void TTemplateManager::DropUnsavedPage(const QString &message)
{
    // A page that is not in the store must not stay open: its prints would record slips of a
    // template nobody can open again.
    Pages.Clear();
    CurrentPage = nullptr;
    AppMessageBox(nullptr, message + QStringLiteral("\r\n新模版未保存，已关闭"), QStringLiteral("错误"),
                  MB_OK | MB_ICONERROR);
    // NewTemplate adds its node only after a successful insert, so the selection is still the
    // earlier one, and a template selected there is opened again.
    OpenSelectedTemplate();
}

void TTemplateManager::NewCategory()
{
    if (!RequireAdmin())
        return;
    QString name;
    if (!InputText(QStringLiteral("类别名称:"), QString(), name))
        return;
    if (name.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("分类名称不能为空"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    // The text is measured as typed, outer spaces included: 20 characters pass, 21 are refused.
    if (name.size() > 20) {
        AppMessageBox(nullptr, QStringLiteral("分类名称过长，最长20"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    TRPNode *selected = SelectedNode();
    TRPNode *parent = selected;
    if (selected && selected->Rec.Kind == 2)
        parent = static_cast<TRPNode *>(selected->parent());
    // Without a selection parent is null: the row gets RootParaId and AddNode puts the node at the
    // top level.
    TRPItem item{1, 0, NewUniqueId(), parent ? parent->Rec.InnerID : RootParaId, QString(), 0, name};
    QString error;
    if (!InsertCategory(item.InnerID, item.ParaID, item.Title, &error)) {
        AppMessageBox(nullptr, QStringLiteral("新建类别失败!\r\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;   // a category that was not stored does not enter the tree
    }
    // Must come before AddNode, which copies the record into the node; PickSearchResult finds
    // nodes by this number.
    item.Id = ReadRowId(true, item.InnerID);
    AddNode(parent, item, true);
    FListsOpen = false;
}

void TTemplateManager::RenameTreeItem()
{
    if (!RequireAdmin())
        return;
    TRPNode *node = SelectedNode();
    if (!node)
        return;
    QString name;
    if (!InputText(QStringLiteral("类别名称:"), node->text(0), name))
        return;
    if (name.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("新名称不能为空"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    if (name.size() > 20) {
        AppMessageBox(nullptr, QStringLiteral("新名称过长，最长20"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    const bool category = node->Rec.Kind == 1;
    // The store is changed first, so after a failure the node still shows the title that is
    // stored.
    if (!(category ? RenameCategory(node->Rec.InnerID, name) : RenameTemplate(node->Rec.InnerID, name))) {
        AppMessageBox(nullptr, category ? QStringLiteral("更改分类名称失败") : QStringLiteral("更改模版名称失败"),
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    // Record and visible text must stay equal: the search reads text(0), the recent list reads
    // Rec.Title.
    node->Rec.Title = name;
    node->setText(0, name);
    FListsOpen = false;
}

void TTemplateManager::DeleteTreeItem()
{
    if (!RequireAdmin())
        return;
    TRPNode *node = SelectedNode();
    if (!node)
        return;
    if (AppMessageBox(nullptr, QStringLiteral("确定要删除?"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (node->childCount() > 0) {
        AppMessageBox(nullptr, QStringLiteral("此节点不为空，无法删除，请先删除子节点?"), QStringLiteral("错误"),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    const TRPItem rec = node->Rec;
    if (rec.Kind == 1) {
        // The child count above covers just the nodes in the tree, so the store is asked as well;
        // it may hold templates that are not loaded.
        if (CategoryHasTemplates(rec.InnerID)) {
            AppMessageBox(nullptr, QStringLiteral("分类中含有模板，请先删除模板再删除 分类"), QStringLiteral("错误"),
                          MB_OK | MB_ICONERROR);
            return;
        }
        if (!DeleteCategory(rec.InnerID)) {
            AppMessageBox(nullptr, QStringLiteral("删除模版失败"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            return;
        }
    } else {
        if (!DeleteTemplate(rec.InnerID)) {
            AppMessageBox(nullptr, QStringLiteral("删除模版失败"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            return;
        }
        // Has to happen before the node is deleted, or BuildRecentList and ClearRecentUse would
        // follow a dangling pointer.
        TemplateNodes.removeAll(node);
        if (CurrentPage && CurrentPage->DBID.trimmed() == rec.InnerID.trimmed()) {
            Pages.Clear();
            CurrentPage = nullptr;
        }
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so the selection changes and
    // OpenSelectedTemplate below works on whatever is current then.
    delete node;
    FListsOpen = false;
    OpenSelectedTemplate();
}

QList<TSearchHit> TTemplateManager::FindTemplates(const QString &text) const
{
    QList<TSearchHit> hits;
    const QString key = PinyinInitials(text);
    // Every string contains the empty string, so without this return a blank search would list the
    // whole tree.
    if (key.isEmpty())
        return hits;
    for (TRPNode *node : AllNodes())
        if (PinyinInitials(node->text(0)).contains(key))
            hits.append({node->text(0), node->Rec.Kind, node->Rec.Id});
    return hits;
}

void TTemplateManager::SearchTemplates(bool toggle)
{
    if (!FSearch)
        FSearch = new TFrmSearch(W.Window);
    FSearch->SetHits(FindTemplates(W.SearchEdit ? W.SearchEdit->text() : QString()));
    // A toggle closes a window that is shown; with toggle false the window stays open with the new
    // hits.
    if (toggle && FSearch->Shown) {
        FSearch->Shown = false;
        FSearch->hide();
        return;
    }
    if (W.SearchEdit) {
        // The lower left corner of the edit in screen coordinates: an edit at (300, 100) that is
        // 24 high puts the list at (300, 124).
        const QPoint origin = W.SearchEdit->mapToGlobal(QPoint(0, W.SearchEdit->height()));
        FSearch->setGeometry(origin.x(), origin.y(), W.SearchEdit->width(), 220);
    }
    FSearch->OnPick = [this](const TSearchHit &hit) { PickSearchResult(hit); };
    FSearch->Shown = true;
    FSearch->show();
}

void TTemplateManager::PickSearchResult(const TSearchHit &hit)
{
    // The node is looked up again by kind and number, so a hit whose node has been deleted
    // meanwhile opens nothing.
    for (TRPNode *node : AllNodes())
        if (node->Rec.Kind == hit.Kind && node->Rec.Id == hit.Id)
            SelectAndOpen(node);
}
