#include "business/supplier/RukSupplierFrm.h"

#include "business/base/RecordEditState.h"
#include "records/base/RecordList.h"

#include "common/base/AppConstants.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const kColumns[][2] = {
    {"SUPPLYNAME", "供应商"},          {"SUPPLYADDR", "地址"},          {"SUPPLYPHONE", "电话"},
    {"SUPPLYFAX", "传真"},             {"ORGANIZEID", "组织机构代码证编号"}, {"BUSINESSID", "营业执照编号"},
    {"TAXID", "税务登记证编号"},        {"BANKNAME", "开户行"},          {"BANKACCOUNT", "银行账户"},
    {"ZIPCODE", "邮编"},               {"WEBSITE", "网站"},
};

// The columns checked against live suppliers, in order, with their messages.
const char *const kChecks[][2] = {
    {"SUPPLYNAME", "供应商已存在!!!"},
    {"ORGANIZEID", "组织机构代码证编号已存在!!!"},
    {"BUSINESSID", "营业执照编号已存在!!!"},
    {"TAXID", "税务登记证编号已存在!!!"},
};

const QString kListSql = QStringLiteral(
    "select INNERID, UPDATEID, SID, CLIENTID, ITYPE, SUPPLYNAME, SUPPLYADDR, SUPPLYPHONE, SUPPLYFAX, ORGANIZEID, "
    "BUSINESSID,TAXID, BANKNAME, BANKACCOUNT, ZIPCODE, WEBSITE, AREAID, STATUS, DESCRIPT from APP_RUK_SUPPLIER where "
    "STATUS = 0 and APPID = :APPID order by sid;");

} // namespace

TRuk_Supplier_Frm::TRuk_Supplier_Frm(QWidget *parent)
    : QDialog(parent)
    , m_data(std::make_unique<TInetDataSet>())
{
    setWindowTitle(QStringLiteral("供应商"));
    resize(960, 560);
    auto *outer = new QVBoxLayout(this);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Grid = new TInetDbGrid(Splitter);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pages = new QTabWidget(Splitter);
    auto *page = new QWidget(Pages);
    auto *pageLayout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    for (const auto &c : kColumns) {
        auto *edit = new QLineEdit(page);
        edit->setMaxLength(100);
        m_edits.insert(QString::fromLatin1(c[0]), edit);
        form->addRow(QString::fromUtf8(c[1]), edit);
    }
    MemoDescript = new TXMemo(page);
    MemoDescript->setMaximumHeight(80);
    form->addRow(QStringLiteral("备注***"), MemoDescript);
    pageLayout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnNew = new QPushButton(QStringLiteral("新建"), page);
    BtnEdit = new QPushButton(QStringLiteral("编辑"), page);
    BtnSave = new QPushButton(QStringLiteral("保存"), page);
    BtnDelete = new QPushButton(QStringLiteral("删除"), page);
    BtnCancel = new QPushButton(QStringLiteral("取消"), page);
    for (QPushButton *b : {BtnNew, BtnEdit, BtnSave, BtnDelete, BtnCancel})
        buttons->addWidget(b);
    pageLayout->addLayout(buttons);
    pageLayout->addStretch();
    Pages->addTab(page, QStringLiteral("供应商"));
    Splitter->setStretchFactor(0, 1);
    outer->addWidget(Splitter);

    connect(BtnNew, &QPushButton::clicked, this, &TRuk_Supplier_Frm::BtnNewClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TRuk_Supplier_Frm::BtnEditClick);
    connect(BtnSave, &QPushButton::clicked, this, &TRuk_Supplier_Frm::BtnSaveClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TRuk_Supplier_Frm::BtnDeleteClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TRuk_Supplier_Frm::BtnCancelClick);

    m_data->AfterScroll = [this](TDataSet &) {
        if (m_state == 4)
            ShowCurrentRow();
    };
    Grid->SetDataSet(m_data.get());
    LoadList();
    SetEditState(4);
}

TRuk_Supplier_Frm::~TRuk_Supplier_Frm()
{
    m_data->AfterScroll = nullptr;
}

void TRuk_Supplier_Frm::LoadList()
{
    ReloadKeepingRow(*m_data, QStringLiteral("SID"), kListSql, {{QStringLiteral("APPID"), AppId}});
    if (m_data->Active()) {
        for (const auto &c : kColumns)
            if (TField *field = m_data->FindField(QString::fromLatin1(c[0])))
                field->SetDisplayLabel(QString::fromUtf8(c[1]));
        if (TField *field = m_data->FindField(QStringLiteral("DESCRIPT")))
            field->SetDisplayLabel(QStringLiteral("备注***"));
        for (const char *name : {"INNERID", "UPDATEID", "SID", "CLIENTID", "ITYPE", "AREAID", "STATUS"})
            if (TField *field = m_data->FindField(QString::fromLatin1(name)))
                field->SetVisible(false);
    }
    Grid->resizeColumnsToContents();
    if (m_state == 4)
        ShowCurrentRow();
}

void TRuk_Supplier_Frm::SetEditState(int state)
{
    m_state = state;
    const bool editing = state != 4;
    ApplyRecordEditState(editing, m_edits, MemoDescript, {BtnNew, BtnEdit, BtnDelete, BtnCancel, BtnSave});
    if (!editing)
        ShowCurrentRow();
}

void TRuk_Supplier_Frm::ShowCurrentRow()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(CurrentText(*m_data, it.key()));
    MemoDescript->setPlainText(CurrentText(*m_data, QStringLiteral("DESCRIPT")));
}

void TRuk_Supplier_Frm::BtnNewClick()
{
    SetEditState(0);
    for (QLineEdit *edit : m_edits)
        edit->clear();
    MemoDescript->clear();
}

void TRuk_Supplier_Frm::BtnEditClick()
{
    if (m_data->Active() && !m_data->IsEmpty())
        SetEditState(1);
}

void TRuk_Supplier_Frm::BtnCancelClick()
{
    SetEditState(4);
}

bool TRuk_Supplier_Frm::FindDuplicate(QString &message)
{
    message.clear();
    TScopedQuery query;
    for (const auto &check : kChecks) {
        const QString column = QString::fromLatin1(check[0]);
        const QString value = Edit(column)->text().trimmed();
        if (value.isEmpty())
            continue;
        // Only this application's live suppliers count; a change leaves its own row out.
        QString sql = QStringLiteral("select count(*) as c1 from APP_RUK_SUPPLIER where trim(%1) = :V and STATUS = 0 "
                                     "and APPID = :APPID")
                          .arg(column);
        TSqlParams params{{QStringLiteral("V"), value}, {QStringLiteral("APPID"), AppId}};
        if (m_state == 1) {
            sql += QStringLiteral(" and sid <> :SID");
            params << qMakePair(QStringLiteral("SID"), QVariant(CurrentInt64(*m_data, QStringLiteral("SID"))));
        }
        if (!OpenQuerySql(query.Query, sql, params))
            return false;
        if (query->RecordCount() > 0 && query->FieldAsInteger(QStringLiteral("c1")) > 0) {
            message = QString::fromUtf8(check[1]);
            return true;
        }
    }
    return true;
}

void TRuk_Supplier_Frm::BtnSaveClick()
{
    if (m_state != 0 && m_state != 1)
        return;
    // A refused or failed save stays in the edit state with what was typed.
    if (Edit(QStringLiteral("SUPPLYNAME"))->text().trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("供应商名不能为空"), QStringLiteral("错误"), MB_OK | MB_ICONERROR, true);
        return;
    }
    if (m_state == 1 && (!m_data->Active() || m_data->IsEmpty()))
        return;
    QString duplicate;
    if (!FindDuplicate(duplicate)) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    if (!duplicate.isEmpty()) {
        AppMessageBox(nullptr, duplicate, QStringLiteral("提示"), MB_OK | MB_ICONWARNING, true);
        return;
    }
    TSqlParams params;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        params << qMakePair(it.key(), QVariant(it.value()->text()));
    params << qMakePair(QStringLiteral("DESCRIPT"), QVariant(MemoDescript->toPlainText().left(500)));
    bool ok = false;
    const bool added = m_state == 0;
    if (added) {
        params << qMakePair(QStringLiteral("APPID"), QVariant(AppId));
        ok = ExecSql(QStringLiteral("EXECUTE PROCEDURE   SP_APP_RUK_ADD_SUPPLIER (:APPID, -1, :SUPPLYNAME, :SUPPLYADDR, "
                                    ":SUPPLYPHONE, :SUPPLYFAX, :ORGANIZEID, :BUSINESSID, :TAXID, :BANKNAME, :BANKACCOUNT, "
                                    ":ZIPCODE, :WEBSITE, '', -1, :DESCRIPT)"),
                     params);
    } else {
        params << qMakePair(QStringLiteral("SID"), QVariant(CurrentInt64(*m_data, QStringLiteral("SID"))));
        ok = ExecSql(QStringLiteral("update APP_RUK_SUPPLIER  set UPDATEID = UUID_TO_CHAR(GEN_UUID()), SUPPLYNAME = :SUPPLYNAME, "
                                    "SUPPLYADDR = :SUPPLYADDR, SUPPLYPHONE = :SUPPLYPHONE, SUPPLYFAX = :SUPPLYFAX, "
                                    "ORGANIZEID = :ORGANIZEID, BUSINESSID = :BUSINESSID, TAXID = :TAXID, BANKNAME = :BANKNAME, "
                                    "BANKACCOUNT = :BANKACCOUNT, ZIPCODE = :ZIPCODE, WEBSITE = :WEBSITE, DESCRIPT = :DESCRIPT "
                                    "where sid = :SID"),
                     params);
    }
    if (!ok) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    m_state = 4;
    LoadList();
    if (added)
        m_data->Last();
    SetEditState(4);
}

void TRuk_Supplier_Frm::BtnDeleteClick()
{
    if (!m_data->Active() || m_data->IsEmpty() || !ConfirmDelete())
        return;
    if (!ExecSql(QStringLiteral("update APP_RUK_SUPPLIER set STATUS = 1 where sid = :SID"),
                 {{QStringLiteral("SID"), CurrentInt64(*m_data, QStringLiteral("SID"))}})) {
        ShowChangeFailure(QStringLiteral("删除失败!\r\n"));
        return;
    }
    LoadList();
}
