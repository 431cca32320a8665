/*
 * Builds the dialogs for creating, searching, exporting and importing waybill templates, and the
 * manager commands that open the last two. Each dialog collects its input and hands it on: the
 * new-template form returns a request, the search popup calls back with the chosen hit, the export
 * form writes the file itself, and the import form drives a TTemplateImporter. An import runs in a
 * fixed order: the categories are loaded, a file is chosen and checked, the form is filled from
 * the importer, and OK copies the edits back before the insert. The manager rebuilds its tree
 * after an import only when the dialog reports success.
 */
#include "mainwindow/templates/TemplateDialogs.h"

#include "waybill/templates/TemplateStore.h"

#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The "确定" / "取消" row at the foot of a form; cancel rejects the dialog, OK is the caller's.
QPushButton *addOkCancelRow(QFormLayout *form, QDialog *dialog)
{
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace

// ---- TFrmNew

TFrmNew::TFrmNew(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建模版"));
    auto *form = new QFormLayout(this);
    XEdit1 = new QLineEdit(this);
    XEdit2 = new QLineEdit(this);
    XEdit3 = new QLineEdit(this);
    // Millimetres; a decimal is rounded. 0 is taken here and refused by the command.
    for (QLineEdit *e : {XEdit2, XEdit3})
        MakeWholeNumberEdit(e, TWholeNumbers::NotNegative, 18);
    XEdit4 = new QLineEdit(this);
    XEdit4->setReadOnly(true);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setToolTip(QStringLiteral("选择背景图片"));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(XEdit4, 1);
    pictureRow->addWidget(pick);
    AutoChk = new QCheckBox(QStringLiteral("自动缩小图片到合适的大小"), this);
    AutoChk->setChecked(true);
    form->addRow(QStringLiteral("名称"), XEdit1);
    form->addRow(QStringLiteral("宽度(水平|左右)"), XEdit2);
    form->addRow(QStringLiteral("高度(垂直|上下)"), XEdit3);
    form->addRow(QStringLiteral("背景图片"), pictureRow);
    form->addRow(AutoChk);
    struct TPreset
    {
        const char *Caption;
        int Width, Height;
    };
    // Each lambda holds its own copy of p, because the list being walked is gone once the loop
    // ends and the buttons are clicked later.
    for (const TPreset &p : {TPreset{"中通、圆通、申通、韵达等长宽", 231, 127}, TPreset{"顺丰、Ems等长宽", 215, 140}}) {
        auto *button = new QPushButton(QString::fromUtf8(p.Caption), this);
        connect(button, &QPushButton::clicked, this, [this, p] {
            XEdit2->setText(QString::number(p.Width));
            XEdit3->setText(QString::number(p.Height));
        });
        form->addRow(button);
    }
    // The form opens with the size of the first preset, 231 x 127, so OK without touching the
    // sizes sends those.
    XEdit2->setText(QStringLiteral("231"));
    XEdit3->setText(QStringLiteral("127"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    form->addRow(ok);
    // Confirmed is set nowhere else, so closing the window or pressing Escape leaves it false and
    // AskNewTemplateDialog returns nothing. The fields are not checked here.
    connect(ok, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择背景图片"), QString(),
                                                          QStringLiteral("图像文件(JPEG,BMP) (*.jpg *.bmp)"));
        // An empty name means the file dialog was cancelled; the picture chosen before then stays.
        if (!file.isEmpty()) {
            XEdit4->setText(file);
            XEdit4->setToolTip(file);
        }
    });
}

TNewTemplateRequest TFrmNew::Request() const
{
    return {XEdit1->text(), WholeNumberText(XEdit2), WholeNumberText(XEdit3), XEdit4->text(), AutoChk->isChecked()};
}

// Runs the form modally. The request is read after exec() but before the dialog leaves scope,
// because Request() takes its values straight from the widgets.
std::optional<TNewTemplateRequest> AskNewTemplateDialog(QWidget *parent)
{
    TFrmNew dialog(parent);
    dialog.exec();
    if (!dialog.Confirmed)
        return std::nullopt;
    return dialog.Request();
}

// ---- TFrmSearch

TFrmSearch::TFrmSearch(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    XListBox1 = new QListWidget(this);
    layout->addWidget(XListBox1);
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setToolTip(QStringLiteral("关闭"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(close);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &TFrmSearch::Pick);
    connect(close, &QPushButton::clicked, this, &TFrmSearch::Pick);
    connect(XListBox1, &QListWidget::itemDoubleClicked, this, &TFrmSearch::Pick);
    connect(XListBox1, &QListWidget::itemActivated, this, &TFrmSearch::Pick);
}

// FHits and the list rows are filled in the same order, which lets Pick use the row number as an
// index into FHits. Replace both together.
void TFrmSearch::SetHits(const QList<TSearchHit> &hits)
{
    FHits = hits;
    XListBox1->clear();
    for (const TSearchHit &hit : hits)
        XListBox1->addItem(hit.Text);
}

// Hides the popup and clears Shown before the callback runs, so OnPick finds the list already
// closed. With no current row currentRow() is -1 and nothing is passed on.
void TFrmSearch::Pick()
{
    Shown = false;
    hide();
    const int row = XListBox1->currentRow();
    if (row >= 0 && row < FHits.size() && OnPick)
        OnPick(FHits[row]);
}

// ---- TFrmExports

TFrmExports::TFrmExports(const QString &storedPage, const QString &storedHeader, QWidget *parent)
    : QDialog(parent), FPage(storedPage), FHeader(storedHeader)
{
    setWindowTitle(QStringLiteral("导出模板"));
    auto *form = new QFormLayout(this);
    XEdit1 = new QLineEdit(this);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setToolTip(QStringLiteral("选择文件储存路径"));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(XEdit1, 1);
    pathRow->addWidget(browse);
    XEdit2 = new QLineEdit(this);
    // The limits of the four edits (64, 64, 32, 64) equal the cuts made in BuildTemplatePacket, so
    // the user sees the shortening while typing and not first in the file. Change them together.
    XEdit2->setMaxLength(64);
    XEdit3 = new QLineEdit(this);
    XEdit3->setMaxLength(64);
    XEdit4 = new QLineEdit(this);
    XEdit4->setMaxLength(32);
    XEdit5 = new QLineEdit(this);
    XEdit5->setMaxLength(64);
    form->addRow(QStringLiteral("模板保存路径"), pathRow);
    form->addRow(QStringLiteral("标题"), XEdit2);
    form->addRow(QStringLiteral("分类"), XEdit3);
    form->addRow(QStringLiteral("作者"), XEdit4);
    form->addRow(QStringLiteral("联系信息"), XEdit5);
    connect(addOkCancelRow(form, this), &QPushButton::clicked, this, &TFrmExports::XButton1Click);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = MessageService().GetSaveFileName(
            QStringLiteral("导出模板"), QStringLiteral("QAP 模板 (*.qap *.QAP)"), QStringLiteral("Qap"), XEdit2->text());
        if (!file.isEmpty())
            XEdit1->setText(file);
    });
}

// Closes the dialog only after a successful write. An empty path does nothing, and a declined
// overwrite or a failed write leaves the form open with its input, so the user can change the path
// and try again.
void TFrmExports::XButton1Click()
{
    const QString path = XEdit1->text().trimmed();
    if (path.isEmpty())
        return;
    // The path edit can also be typed into without the file dialog, so the overwrite question has
    // to be asked here.
    if (QFileInfo::exists(path)
        && AppMessageBox(nullptr, QStringLiteral("文件以存在\r\n是否覆盖?"), QStringLiteral("警告"),
                         MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    QString error;
    // The braces fill TTemplateExportFields by position: title, category, author, contact.
    // Reordering that struct would swap the texts without an error, as all four are strings.
    if (!ExportTemplateFile(path, FPage, FHeader, {XEdit2->text(), XEdit3->text(), XEdit4->text(), XEdit5->text()},
                            &error)) {
        AppMessageBox(nullptr, QStringLiteral("导出模板失败!\r\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    AppMessageBox(nullptr, QStringLiteral("文件被创建在:\r\n") + path, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    accept();
}

// ---- TFrmImports

TFrmImports::TFrmImports(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导入模板"));
    auto *form = new QFormLayout(this);
    XEdit1 = new QLineEdit(this);
    // Read-only, so a path gets in only through BitBtn1Click, which also hands it to the importer.
    XEdit1->setReadOnly(true);
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setToolTip(QStringLiteral("选择模版文件"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(XEdit1, 1);
    fileRow->addWidget(pick);
    XComboBox1 = new QComboBox(this);
    // Editable, so a category that is not offered can be typed; Import then creates it.
    XComboBox1->setEditable(true);
    XEdit2 = new QLineEdit(this);
    XEdit2->setMaxLength(64);
    XEdit3 = new QLineEdit(this);
    XEdit4 = new QLineEdit(this);
    XEdit5 = new QLineEdit(this);
    // Date, author and contact are for display: XButton1Click copies only the title and the
    // category back.
    for (QLineEdit *e : {XEdit3, XEdit4, XEdit5})
        e->setReadOnly(true);
    form->addRow(QStringLiteral("模板文件"), fileRow);
    form->addRow(QStringLiteral("存放的分类"), XComboBox1);
    form->addRow(QStringLiteral("标题"), XEdit2);
    form->addRow(QStringLiteral("创建日期"), XEdit3);
    form->addRow(QStringLiteral("作者"), XEdit4);
    form->addRow(QStringLiteral("联系信息"), XEdit5);
    connect(pick, &QPushButton::clicked, this, &TFrmImports::BitBtn1Click);
    connect(addOkCancelRow(form, this), &QPushButton::clicked, this, &TFrmImports::XButton1Click);
}

// Must run before a file is chosen, since ChooseFile matches the file's category against this
// list. The box gets the titles in the importer's order, so a box row is also an index into
// CategoryIds.
void TFrmImports::LoadImportCategories()
{
    Importer.LoadImportCategories();
    XComboBox1->clear();
    XComboBox1->addItems(Importer.CategoryTitles);
    XComboBox1->setCurrentIndex(Importer.ChosenCategory);
}

// Empties the edits before anything else, so a file refused by ChooseFile does not leave the
// details of an earlier one on display.
void TFrmImports::BitBtn1Click()
{
    for (QLineEdit *e : {XEdit1, XEdit2, XEdit3, XEdit4, XEdit5})
        e->clear();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择模版文件"), QString(),
                                                      QStringLiteral("QAP 模板 (*.qap *.QAP)"));
    if (file.isEmpty())
        return;
    XEdit1->setText(file);
    if (Importer.ChooseFile(file))
        ShowFile();
}

void TFrmImports::ShowFile()
{
    // A matched category selects its row. Otherwise the file's own category text goes into the
    // edit part, and if left so, OK creates a category of that name.
    if (Importer.ChosenCategory >= 0)
        XComboBox1->setCurrentIndex(Importer.ChosenCategory);
    else
        XComboBox1->setEditText(Importer.CategoryText);
    XEdit2->setText(Importer.Title);
    XEdit3->setText(Importer.Created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    XEdit4->setText(Importer.Author);
    XEdit5->setText(Importer.Contact);
}

void TFrmImports::XButton1Click()
{
    Importer.Title = XEdit2->text();
    // The text is read and not currentIndex(), because setEditText and typing can leave the index
    // on an earlier row. FindCategory turns the text back into an index, so typing an offered
    // title by hand selects that category, and -1 asks for a new one.
    Importer.CategoryText = XComboBox1->currentText();
    Importer.ChosenCategory = Importer.FindCategory(Importer.CategoryText);
    // On a failure Import has already shown its message, and the dialog stays open for another
    // try.
    if (Importer.Import()) {
        Imported = true;
        accept();
    }
}

// ---- The manager's exchange commands

void TTemplateManager::ExportSelectedTemplate()
{
    TRPNode *node = SelectedNode();
    // Only a node of Kind 2 is taken as a template; another kind gets the same message as no
    // selection.
    if (!node || node->Rec.Kind != 2) {
        AppMessageBox(nullptr, QStringLiteral("未选择模板"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    const std::optional<QString> page = ReadStoredPage(node->Rec.InnerID);
    const std::optional<TTemplateInfo> info = ReadTemplateInfo(node->Rec.InnerID);
    if (!page || !info) {
        AppMessageBox(nullptr, QStringLiteral("读取模板失败"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    // A missing header does not stop the export: it is written as an empty text, while the page
    // and the info are required above.
    TFrmExports dialog(*page, ReadStoredHeader(node->Rec.InnerID).value_or(QString()), W.Window);
    // Title and category are proposals the user may change. setText keeps to the edit's maximum
    // length, so a stored title of 70 characters appears cut to 64.
    dialog.XEdit2->setText(info->Title);
    dialog.XEdit3->setText(info->CategoryTitle);
    dialog.exec();
}

void TTemplateManager::ImportTemplate()
{
    TFrmImports dialog(W.Window);
    dialog.LoadImportCategories();
    dialog.exec();
    // Clearing comes before loading, and both are left out after a cancel, when nothing was
    // inserted.
    if (dialog.Imported) {
        ClearTemplateTree();
        LoadTemplateTree();
    }
}

void TTemplateManager::ImportUpdatedTemplates()
{
    // The number of imported templates is dropped and the tree is not reloaded here.
    ImportWaitingTemplates();
}
