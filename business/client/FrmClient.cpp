#include "business/client/FrmClient.h"

#include "business/base/RecordEditState.h"
#include "business/import/ExcelToGoodsFrm.h"
#include "records/base/RecordList.h"

#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ExcelExchange.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/RukButtons.h"
#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TEditDef
{
    const char *Column;
    const char *Caption;
    int MaxLength;
};

// The edits of the group "编辑" in their order; PERSONID's label follows the type.
const TEditDef kEdits[] = {
    {"CLIENTNAME", "客户名称", 512}, {"PERSONID", "税务登记号", 72}, {"ADDR1", "地址", 512},
    {"PHONE", "电话", 72},           {"MPHONE", "手机", 72},          {"FAX", "FAX", 72},
    {"IMQQ", "QQ", 72},              {"IMMSN", "MSN", 72},            {"EMAIL", "电子邮件", 512},
    {"BANK", "开户银行", 512},       {"ACCOUNT", "账户", 512},        {"WEBSITE", "联系人", 512},
    {"ZIPCODE", "邮编", 72},
};

const QString kListSql = QStringLiteral(
    "select INNERID, SID, STATE, ILEVEL, CLIENTNAME, CLIENTTYPE, PERSONID, ADDR1, ADDR2, PHONE, MPHONE, FAX, "
    "IMQQ, IMMSN, EMAIL, BANK, ACCOUNT, WEBSITE, ZIPCODE, CUSTOMID, DESCRIPT from APP_COMM_CLIENT Order by SID ;");

} // namespace

TFrmClient::TFrmClient(QWidget *parent)
    : QDialog(parent)
    , m_data(std::make_unique<TInetDataSet>())
{
    setWindowTitle(QStringLiteral("客户信息"));
    resize(1000, 680);
    ExecImportWindow = [](TExcelToGoods_Frm &window) { window.exec(); };
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    SearchBar = new TInetSqlDbSearch(this);
    SearchBar->BoExcel = CurrentUserAdmin();
    SearchBar->setFixedSize(SearchBar->SearchButton()->geometry().right() + 3, SearchBar->height());
    top->addWidget(SearchBar);
    top->addStretch();
    BtnImport = new QPushButton(QStringLiteral("从Excel导入客户信息"), this);
    BtnExport = new QPushButton(QStringLiteral("导出到Excel"), this);
    top->addWidget(BtnImport);
    top->addWidget(BtnExport);
    outer->addLayout(top);
    Grid = new TInetDbGrid(this);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchBar->SetDbGrid(Grid);
    outer->addWidget(Grid, 1);

    EditGroup = new QGroupBox(QStringLiteral("编辑"), this);
    auto *form = new QGridLayout(EditGroup);
    TypeGroup = new TXRadioGroup(EditGroup);
    TypeGroup->setTitle(QStringLiteral("客户类型"));
    TypeGroup->SetItems({QStringLiteral("个人"), QStringLiteral("公司")});
    int i = 0;
    for (const TEditDef &def : kEdits) {
        auto *label = new QLabel(QString::fromUtf8(def.Caption), EditGroup);
        auto *edit = new QLineEdit(EditGroup);
        edit->setMaxLength(def.MaxLength);
        const QString column = QString::fromLatin1(def.Column);
        m_edits.insert(column, edit);
        if (column == u"PERSONID")
            PersonIdLabel = label;
        form->addWidget(label, i / 3, (i % 3) * 2);
        form->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    const int nextRow = (i + 2) / 3;
    form->addWidget(TypeGroup, 0, 6, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("备注"), EditGroup), nextRow, 0);
    MemoDescript = new TXMemo(EditGroup);
    MemoDescript->setMaximumHeight(60);
    form->addWidget(MemoDescript, nextRow, 1, 1, 6);
    outer->addWidget(EditGroup);

    auto *buttons = new QHBoxLayout;
    BtnNew = new QPushButton(QStringLiteral("新建"), this);
    BtnEdit = new QPushButton(QStringLiteral("编辑"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnDelete = new QPushButton(QStringLiteral("删除"), this);
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {BtnNew, BtnEdit, BtnCancel, BtnDelete, BtnSave})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    outer->addLayout(buttons);

    connect(BtnNew, &QPushButton::clicked, this, &TFrmClient::BtnNewClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmClient::BtnEditClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmClient::BtnCancelClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmClient::BtnDeleteClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmClient::BtnSaveClick);
    connect(BtnImport, &QPushButton::clicked, this, &TFrmClient::BtnImportClick);
    connect(BtnExport, &QPushButton::clicked, this, &TFrmClient::BtnExportClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(TypeGroup, &TXRadioGroup::ItemIndexChanged, this, &TFrmClient::TypeChosen);

    m_data->AfterScroll = [this](TDataSet &) {
        if (m_state == 4)
            ShowCurrentRow();
    };
    Grid->SetDataSet(m_data.get());
    LoadList();
    SetEditState(4);
}

TFrmClient::~TFrmClient()
{
    m_data->AfterScroll = nullptr;
}

void TFrmClient::LoadList()
{
    // A failing read leaves the list as it could be read; the message is kept in FbLastError.
    ReloadKeepingRow(*m_data, QStringLiteral("SID"), kListSql);
    if (m_data->Active()) {
        for (const TEditDef &def : kEdits)
            if (TField *field = m_data->FindField(QString::fromLatin1(def.Column)))
                field->SetDisplayLabel(QString::fromUtf8(def.Caption));
        if (TField *field = m_data->FindField(QStringLiteral("PERSONID")))
            field->SetDisplayLabel(QStringLiteral("身份证/税务登记号"));
        if (TField *field = m_data->FindField(QStringLiteral("CLIENTTYPE")))
            field->SetDisplayLabel(QStringLiteral("客户类型"));
        if (TField *field = m_data->FindField(QStringLiteral("DESCRIPT")))
            field->SetDisplayLabel(QStringLiteral("备注"));
    }
    Grid->UpdateFooter();
    Grid->resizeColumnsToContents();
    if (m_state == 4)
        ShowCurrentRow();
}

void TFrmClient::SetEditState(int state)
{
    m_state = state;
    const bool editing = state != 4;
    ApplyRecordEditState(editing, m_edits, MemoDescript, {BtnNew, BtnEdit, BtnDelete, BtnCancel, BtnSave});
    TypeGroup->setEnabled(editing);
    if (!editing)
        ShowCurrentRow();
}

void TFrmClient::ShowCurrentRow()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(CurrentText(*m_data, it.key()));
    MemoDescript->setPlainText(CurrentText(*m_data, QStringLiteral("DESCRIPT")));
    TypeGroup->SetItemIndex(CurrentInt64(*m_data, QStringLiteral("CLIENTTYPE"), 1) == 0 ? 0 : 1);
    TypeChosen();
}

void TFrmClient::TypeChosen()
{
    PersonIdLabel->setText(TypeGroup->ItemIndex() == 0 ? QStringLiteral("身份证") : QStringLiteral("税务登记号"));
}

void TFrmClient::BtnNewClick()
{
    SetEditState(0);
    for (QLineEdit *edit : m_edits)
        edit->clear();
    MemoDescript->clear();
    TypeGroup->SetItemIndex(1);
    TypeChosen();
}

void TFrmClient::BtnEditClick()
{
    SetEditState(1);
}

void TFrmClient::BtnCancelClick()
{
    SetEditState(4);
}

void TFrmClient::BtnSaveClick()
{
    if (m_state != 0 && m_state != 1)
        return;
    // A refused or failed save stays in the edit state with what was typed.
    if (Edit(QStringLiteral("CLIENTNAME"))->text().trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("客户名不能为空"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    if (m_state == 1 && (!m_data->Active() || m_data->IsEmpty()))
        return;
    const qint64 sid = m_state == 0 ? -1 : CurrentInt64(*m_data, QStringLiteral("SID"));
    TSqlParams params{{QStringLiteral("MODE"), m_state == 0 ? 0 : 1},
                      {QStringLiteral("SID"), sid},
                      {QStringLiteral("CLIENTTYPE"), TypeGroup->ItemIndex() == 0 ? 0 : 1},
                      {QStringLiteral("DESCRIPT"), MemoDescript->toPlainText().left(2048)}};
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        params << qMakePair(it.key(), QVariant(it.value()->text()));
    const QString sql = QStringLiteral(
        "EXECUTE PROCEDURE SP_APP_COMMON_ADDCLIENT (:MODE, :SID, -1, :CLIENTNAME, :CLIENTTYPE, :PERSONID, :ADDR1, '', "
        ":PHONE, :MPHONE, :FAX, :IMQQ, :IMMSN, :EMAIL, :BANK, :ACCOUNT, :WEBSITE, :ZIPCODE, -1, :DESCRIPT)");
    if (!ExecSql(sql, params)) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    const bool added = m_state == 0;
    m_state = 4;
    LoadList();
    if (added)
        m_data->Last();
    SetEditState(4);
}

void TFrmClient::BtnDeleteClick()
{
    if (!m_data->Active() || m_data->IsEmpty() || !ConfirmDelete())
        return;
    if (!ExecSql(QStringLiteral("delete from APP_COMM_CLIENT where sid = :SID;"),
                 {{QStringLiteral("SID"), CurrentInt64(*m_data, QStringLiteral("SID"))}})) {
        ShowChangeFailure(QStringLiteral("删除失败!\r\n"));
        return;
    }
    LoadList();
}

void TFrmClient::BtnImportClick()
{
    TExcelToClient_Frm window(this);
    window.setWindowTitle(QStringLiteral("从Excel导入客户信息"));
    window.WriteAppId = false;
    if (ExecImportWindow)
        ExecImportWindow(window);
    LoadList();
}

void TFrmClient::BtnExportClick()
{
    ExportGrid(Grid, QStringLiteral("客户信息"));
}
