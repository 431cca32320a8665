#include "records/dicts/FrmDicts.h"

#include "records/base/RecordList.h"

#include "printmodel/model/QapHelpers.h"

#include "common/base/AppConstants.h"
#include "common/base/Pinyin.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kDirsSql = QStringLiteral(
    "Select * from PP_DICTDIR where (DIRTYPE is null) or (DIRTYPE = :APPID) order by id;");
const QString kEntriesSql = QStringLiteral("select * from PP_DictDetail where DirId = :DIRID order by id");

TInetDbGrid *NewGrid(QWidget *parent)
{
    auto *grid = new TInetDbGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void ShowOnly(TDataSet &data, const QList<QPair<QString, QString>> &columns)
{
    for (int i = 0; i < data.FieldCount(); ++i)
        data.Fields(i)->SetVisible(false);
    for (const auto &c : columns)
        if (TField *field = data.FindField(c.first)) {
            field->SetDisplayLabel(c.second);
            field->SetVisible(true);
        }
}

} // namespace

void ShowDictEntryColumns(TInetDataSet &entries)
{
    ShowOnly(entries, {{QStringLiteral("ID"), QStringLiteral("序号")},
                       {QStringLiteral("TITLE"), QStringLiteral("字典标题")},
                       {QStringLiteral("DICTDATA"), QStringLiteral("字典数据")}});
}

TFrmDicts::TFrmDicts(QWidget *parent)
    : QDialog(parent)
    , m_dirs(std::make_unique<TInetDataSet>())
    , m_details(std::make_unique<TInetDataSet>())
{
    setWindowTitle(QStringLiteral("数据字典"));
    resize(758, 525);
    auto *outer = new QVBoxLayout(this);
    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    DBGrid1 = NewGrid(this);
    DBGrid1->setMaximumWidth(220);
    left->addWidget(DBGrid1, 1);
    auto *dirButtons = new QHBoxLayout;
    XBitBtn1 = new QPushButton(QStringLiteral("+添加分类"), this);
    XBitBtn2 = new QPushButton(QStringLiteral("-删除分类"), this);
    dirButtons->addWidget(XBitBtn1);
    dirButtons->addWidget(XBitBtn2);
    left->addLayout(dirButtons);
    grids->addLayout(left);
    DBGrid2 = NewGrid(this);
    grids->addWidget(DBGrid2, 1);
    outer->addLayout(grids, 1);

    auto *edits = new QGridLayout;
    XLabel1 = new QLabel(QStringLiteral("字典标题"), this);
    XLabel2 = new QLabel(QStringLiteral("字典数据"), this);
    XEdit1 = new QLineEdit(this);
    XEdit1->setMaxLength(25);
    XEdit2 = new QLineEdit(this);
    XEdit2->setMaxLength(255);
    edits->addWidget(XLabel1, 0, 0);
    edits->addWidget(XEdit1, 0, 1);
    edits->addWidget(XLabel2, 1, 0);
    edits->addWidget(XEdit2, 1, 1);
    outer->addLayout(edits);
    XLabel3 = new QLabel(this);
    XLabel3->setStyleSheet(QStringLiteral("color: #c00000"));
    outer->addWidget(XLabel3);

    auto *buttons = new QHBoxLayout;
    Btn1 = new QPushButton(QStringLiteral("新建"), this);
    Btn2 = new QPushButton(QStringLiteral("修改"), this);
    Btn3 = new QPushButton(QStringLiteral("取消"), this);
    Btn4 = new QPushButton(QStringLiteral("删除"), this);
    Btn5 = new QPushButton(QStringLiteral("保存"), this);
    XBitBtn5 = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {Btn1, Btn2, Btn3, Btn4, Btn5})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(XBitBtn5);
    outer->addLayout(buttons);

    connect(Btn1, &QPushButton::clicked, this, &TFrmDicts::Btn1Click);
    connect(Btn2, &QPushButton::clicked, this, &TFrmDicts::Btn2Click);
    connect(Btn3, &QPushButton::clicked, this, &TFrmDicts::Btn3Click);
    connect(Btn4, &QPushButton::clicked, this, &TFrmDicts::Btn4Click);
    connect(Btn5, &QPushButton::clicked, this, &TFrmDicts::Btn5Click);
    connect(XBitBtn1, &QPushButton::clicked, this, &TFrmDicts::XBitBtn1Click);
    connect(XBitBtn2, &QPushButton::clicked, this, &TFrmDicts::XBitBtn2Click);
    connect(XBitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TFrmDicts::EntryDoubleClick);
    // Typing a title fills the data edit with the same text.
    connect(XEdit1, &QLineEdit::textEdited, XEdit2, &QLineEdit::setText);

    ButtonsToRest();
    m_key.clear();
    m_mode = 0;
    m_dirs->AfterScroll = [this](TDataSet &) { CategoryMoved(); };
    m_details->AfterScroll = [this](TDataSet &) { EntryMoved(); };
    DBGrid1->SetDataSet(m_dirs.get());
    DBGrid2->SetDataSet(m_details.get());
    LoadCategories();
}

TFrmDicts::~TFrmDicts()
{
    m_dirs->AfterScroll = nullptr;
    m_details->AfterScroll = nullptr;
}

void TFrmDicts::SetPickMode()
{
    for (QWidget *w : std::initializer_list<QWidget *>{XBitBtn1, XBitBtn2, XEdit1, XEdit2, XLabel1, XLabel2, Btn1,
                                                       Btn2, Btn3, Btn4, Btn5})
        w->hide();
    XLabel3->setText(QStringLiteral("请选择一条数据,请在字典表设置中修改数据"));
    m_pickMode = true;
}

void TFrmDicts::ButtonsToRest()
{
    Btn1->setEnabled(true);
    Btn2->setEnabled(true);
    Btn4->setEnabled(true);
    Btn3->setEnabled(false);
    Btn5->setEnabled(false);
    XEdit1->setEnabled(false);
    XEdit2->setEnabled(false);
}

void TFrmDicts::ButtonsToEdit()
{
    Btn5->setEnabled(true);
    Btn3->setEnabled(true);
    Btn1->setEnabled(false);
    Btn2->setEnabled(false);
    Btn4->setEnabled(false);
    XEdit1->setEnabled(true);
    XEdit2->setEnabled(true);
}

void TFrmDicts::LoadCategories()
{
    if (!FbQuery9)
        return;
    // A failing read leaves the list empty.
    OpenQuerySql(FbQuery9, kDirsSql, {{QStringLiteral("APPID"), AppId}});
    CopyDataSet(*FbQuery9, *m_dirs);
    ShowOnly(*m_dirs, {{QStringLiteral("TITLE"), QStringLiteral("分类")}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    CategoryMoved();
}

void TFrmDicts::CategoryMoved()
{
    if (FbQuery9 && !m_dirs->IsEmpty())
        LocateInt64(*FbQuery9, QStringLiteral("ID"), CurrentInt64(*m_dirs, QStringLiteral("ID")));
    LoadEntries();
}

void TFrmDicts::LoadEntries()
{
    if (!FbQuery10)
        return;
    if (m_dirs->Active() && !m_dirs->IsEmpty())
        OpenQuerySql(FbQuery10, kEntriesSql, {{QStringLiteral("DIRID"), CurrentText(*m_dirs, QStringLiteral("INNERID"))}});
    else
        FbQuery10->RunClose();
    CopyDataSet(*FbQuery10, *m_details);
    ShowDictEntryColumns(*m_details);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    EntryMoved();
}

void TFrmDicts::EntryMoved()
{
    if (FbQuery10 && !m_details->IsEmpty())
        LocateInt64(*FbQuery10, QStringLiteral("ID"), CurrentInt64(*m_details, QStringLiteral("ID")));
    if (m_mode != 0)
        return;
    XEdit1->setText(CurrentText(*m_details, QStringLiteral("TITLE")).trimmed());
    XEdit2->setText(CurrentText(*m_details, QStringLiteral("DICTDATA")).trimmed());
}

void TFrmDicts::Btn1Click()
{
    if (!m_dirs->Active() || m_dirs->IsEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("请先添加分类"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ButtonsToEdit();
    XEdit1->clear();
    XEdit2->clear();
    m_key = CurrentText(*m_dirs, QStringLiteral("INNERID"));
    m_mode = 2;
}

void TFrmDicts::Btn2Click()
{
    if (!m_details->Active() || m_details->IsEmpty())
        return;
    ButtonsToEdit();
    m_key = CurrentText(*m_details, QStringLiteral("INNERID"));
    m_mode = 1;
}

void TFrmDicts::Btn3Click()
{
    ButtonsToRest();
    m_mode = 0;
    EntryMoved();
}

void TFrmDicts::RestorePositions(qint64 dirId, qint64 detailId)
{
    if (dirId >= 0)
        LocateInt64(*m_dirs, QStringLiteral("ID"), dirId);
    CategoryMoved();
    if (detailId >= 0 && LocateInt64(*m_details, QStringLiteral("ID"), detailId))
        EntryMoved();
}

void TFrmDicts::Btn5Click()
{
    if (m_mode != 1 && m_mode != 2)
        return;
    const qint64 dirId = CurrentInt64(*m_dirs, QStringLiteral("ID"));
    qint64 detailId = CurrentInt64(*m_details, QStringLiteral("ID"));
    bool ok = false;
    if (m_mode == 1) {
        ok = ExecSql(QStringLiteral("update PP_DictDetail set Title = :T, DictData = :D where InnerId = :K"),
                     {{QStringLiteral("T"), XEdit1->text()},
                      {QStringLiteral("D"), XEdit2->text()},
                      {QStringLiteral("K"), m_key}});
    } else {
        const qint64 id = NextGenId(QStringLiteral("GEN_PP_DICTDETAIL_ID"));
        ok = id >= 0
             && ExecSql(QStringLiteral("insert into PP_DictDetail (Id, InnerId, Title, DictData, PYM, DirId) "
                                       "values (:ID, :IID, :T, :D, :P, :DIR)"),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("IID"), NewUniqueId()},
                         {QStringLiteral("T"), XEdit1->text()},
                         {QStringLiteral("D"), XEdit2->text()},
                         {QStringLiteral("P"), PinyinInitials(XEdit1->text())},
                         {QStringLiteral("DIR"), m_key}});
        if (ok)
            detailId = id;
    }
    if (!ok) {
        // The edits keep what was typed; the user may try again or cancel.
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    m_mode = 0;
    ButtonsToRest();
    LoadCategories();
    RestorePositions(dirId, detailId);
}

void TFrmDicts::Btn4Click()
{
    if (!m_details->Active() || m_details->IsEmpty())
        return;
    if (AppMessageBox(nullptr, QStringLiteral("确定删除?"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const qint64 dirId = CurrentInt64(*m_dirs, QStringLiteral("ID"));
    const qint64 detailId = CurrentInt64(*m_details, QStringLiteral("ID"));
    if (!ExecSql(QStringLiteral("delete from  PP_DictDetail where innerid = :K"),
                 {{QStringLiteral("K"), CurrentText(*m_details, QStringLiteral("INNERID"))}})) {
        ShowChangeFailure(QStringLiteral("删除失败!\r\n"));
        return;
    }
    XEdit1->clear();
    XEdit2->clear();
    LoadCategories();
    RestorePositions(dirId, detailId);
}

void TFrmDicts::XBitBtn1Click()
{
    TInputRequest request;
    request.Caption = QStringLiteral("提示");
    request.Prompt = QStringLiteral("请输入新分类名称");
    const TInputAnswer answer = MessageService().Input(request);
    if (!answer.Confirmed)
        return;
    const QString name = answer.Text;
    if (name.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("请输入有效的分类名称"), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return;
    }
    if (name.size() > 25) {
        AppMessageBox(nullptr, QStringLiteral("新分类名称过长，最长25"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    TScopedQuery check;
    if (!OpenQuerySql(check.Query, QStringLiteral("select ID from PP_DictDir where Title = :T and DIRTYPE = :APPID"),
                      {{QStringLiteral("T"), name}, {QStringLiteral("APPID"), AppId}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    if (check->RecordCount() > 0) {
        AppMessageBox(nullptr, QStringLiteral("分类名称已存在"), QString(), MB_OK | MB_ICONERROR);
        return;
    }
    const qint64 dirId = CurrentInt64(*m_dirs, QStringLiteral("ID"));
    const qint64 id = NextGenId(QStringLiteral("GEN_PP_DICTDIR_ID"));
    if (id < 0
        || !ExecSql(QStringLiteral("insert into PP_DictDir (Id, Title, InnerId, DIRTYPE) values (:ID, :T, :IID, :APPID)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("T"), name},
                     {QStringLiteral("IID"), NewUniqueId()},
                     {QStringLiteral("APPID"), AppId}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    LoadCategories();
    RestorePositions(dirId, -1);
}

void TFrmDicts::XBitBtn2Click()
{
    if (!m_dirs->Active() || m_dirs->IsEmpty())
        return;
    if (AppMessageBox(nullptr, QStringLiteral("确定删除?\r\n删除将导致子项无效!"), QStringLiteral("提示"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    const int row = m_dirs->RecNo();
    if (!ExecSql(QStringLiteral("delete from  PP_DictDir where innerid = :K"),
                 {{QStringLiteral("K"), CurrentText(*m_dirs, QStringLiteral("INNERID"))}})) {
        ShowChangeFailure(QStringLiteral("删除失败!\r\n"));
        return;
    }
    XEdit1->clear();
    XEdit2->clear();
    LoadCategories();
    if (row > 1 && m_dirs->VisibleCount() > 0) {
        m_dirs->SetRecNo(std::min(row, m_dirs->VisibleCount()));
        CategoryMoved();
    }
}

void TFrmDicts::EntryDoubleClick()
{
    if (m_pickMode && m_details->Active() && !m_details->IsEmpty())
        accept();
}

TFrmDictFinds::TFrmDictFinds(QWidget *parent)
    : QDialog(parent)
    , m_details(std::make_unique<TInetDataSet>())
{
    setWindowTitle(QStringLiteral("选择数据"));
    resize(627, 493);
    auto *outer = new QVBoxLayout(this);
    XLabel1 = new QLabel(QStringLiteral("请在字典表设置中修改数据"), this);
    outer->addWidget(XLabel1);
    DBGrid2 = NewGrid(this);
    outer->addWidget(DBGrid2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    XBitBtn5 = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(XBitBtn5);
    outer->addLayout(buttons);
    connect(XBitBtn5, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    if (FbQuery10)
        CopyDataSet(*FbQuery10, *m_details);
    if (FbQuery10 && FbQuery10->Active() && FbQuery10->RecNo() > 0 && m_details->Active())
        LocateInt64(*m_details, QStringLiteral("ID"), FbQuery10->FieldAsInt64(QStringLiteral("ID")));
    if (m_details->Active())
        ShowDictEntryColumns(*m_details);
    m_details->AfterScroll = [this](TDataSet &) { EntryMoved(); };
    DBGrid2->SetDataSet(m_details.get());
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    EntryMoved();
}

TFrmDictFinds::~TFrmDictFinds()
{
    m_details->AfterScroll = nullptr;
}

void TFrmDictFinds::EntryMoved()
{
    if (FbQuery10 && m_details->Active() && !m_details->IsEmpty())
        LocateInt64(*FbQuery10, QStringLiteral("ID"), CurrentInt64(*m_details, QStringLiteral("ID")));
}
