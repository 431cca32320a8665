/*
 * Supplies the data behind the run panel's drop-downs and cell buttons. Install routes the panel's
 * hooks to one TRunLookups, which chooses by bind kind and store code between address book,
 * dictionary and no popup. Lists are queried when a drop-down opens; its handlers then lead from
 * the picked id to fillRecord, which spreads one PP_EXT_LETTER row over the matching controls of
 * RunControlList. Area picks become a dotted region path. Hooks and edits keep the object's this
 * pointer in their lambdas, so it must outlive them.
 */
#include "mainwindow/lookups/RunLookups.h"

#include "waybill/settings/RegionNames.h"
#include "waybill/templates/TemplateOpen.h"
#include "waybill/templates/WaybillFields.h"

#include "records/dicts/FrmDicts.h"

#include "common/base/Log.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "common/ui/SingleTableEditFrm.h"
#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"

#include <QApplication>
#include <QClipboard>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Title and width of one grid column, keyed by field name. Titles are UTF-8 literals, field names
// plain Latin-1, and layColumn converts them accordingly.
struct TColumnLayout
{
    const char *Field;
    const char *Title;
    int Width;
};

// Looks the column up by name, ignoring case. A null column or a name not in the table leaves
// width and caption as the caller passed them.
void layColumn(const TColumnLayout *layouts, int count, TField *column, int &width, QString &caption)
{
    if (!column)
        return;
    const QString name = column->FieldName().trimmed();
    for (int i = 0; i < count; ++i)
        if (name.compare(QString::fromLatin1(layouts[i].Field), Qt::CaseInsensitive) == 0) {
            caption = QString::fromUtf8(layouts[i].Title);
            width = layouts[i].Width;
            return;
        }
}

// Rows of a query into a drop-down; false with the message logged.
bool loadRows(TInetSqlDbCombobox *drop, const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery query(FbConnect());
    // Must be set before the query runs; the rows are read once, front to back, into the memory
    // set below.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        LogError(QStringLiteral("Lookup query failed: ") + query.lastError().text());
        return false;
    }
    // Keys come without the colon: "dir" is bound to the placeholder :dir.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec()) {
        LogError(QStringLiteral("Lookup query failed: ") + query.lastError().text());
        return false;
    }
    // The drop-down is filled from a memory copy, so the forward-only query can end with this
    // function.
    TInetMemoryDataSet rows;
    CopyDataSet(query, rows);
    drop->LoadFromDataSet(rows);
    return true;
}

// Builds the list query for one kind of address, newest first. Type 0 holds recipients and 2
// senders; first 1 and last 5 select id and Value_1 to Value_5, each trimmed under its own name.
QString bookSql(int type, int first, int last)
{
    QStringList columns{QStringLiteral("id")};
    for (int i = first; i <= last; ++i)
        columns << QStringLiteral("trim(Value_%1) as Value_%1").arg(i);
    return QStringLiteral("select %1 from PP_EXT_LETTER where iType = %2 and STATUS = 0 order by CREATEDATETIME desc")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(type);
}

// Reads the record id from the drop-down's code value, which works because the address-book setups
// make id the code field. Empty or non-numeric text gives false, and the callers then fill
// nothing.
bool pickedId(TInetSqlDbCombobox *drop, qint64 &id)
{
    bool ok = false;
    id = drop->GetCodeValue().trimmed().toLongLong(&ok);
    return ok;
}

// Writes one column of the row into every control whose store number passes the test.
bool fillRecord(qint64 id, bool recipients)
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, QStringLiteral("select * from PP_EXT_LETTER where id = :id"), {{QStringLiteral("id"), id}})) {
        ErrorBox(QStringLiteral("读取地址簿失败!\r\n") + FbLastError.trimmed(), true);
        return false;
    }
    if (q->RecordCount() == 0)
        return false;   // deleted meanwhile: the page keeps what it has
    q->First();
    // The three phone columns are read ahead because a control may need another column's number as
    // a substitute. Senders have no such substitution.
    const QString landline = recipients ? q->FieldAsString(QStringLiteral("Value_6")) : QString();
    const QString mobile = recipients ? q->FieldAsString(QStringLiteral("Value_7")) : QString();
    const QString phoneText = recipients ? q->FieldAsString(QStringLiteral("Value_14")) : QString();
    const TControlList &list = RunControlList();
    for (int i = 0; i < list.Count(); ++i) {
        QWidget *control = list.Control(i);
        if (!control)
            break;
        if (!ElementOf(control))
            continue;
        auto *store = DesignInterfaceOf<IQAPDBStore>(control);
        auto *bind = DesignInterfaceOf<IQAPDataBind>(control);
        if (!store || !bind)
            continue;
        const int code = store->GetDbStoreFlag();
        // Each control belongs to one side at most for this call: a recipient pick leaves sender
        // controls alone, and the other way round.
        if (recipients ? !IsRecipientStoreCode(code) : !IsSenderStoreCode(code))
            continue;
        const QString column = QStringLiteral("Value_%1").arg(StoreCodeToColumn(code));
        // The store code decides the column, so a code leading to a column the row lacks is
        // skipped instead of read.
        if (!q->HasField(column))
            continue;
        // Caught per control, so one that rejects its value is logged and the others are still
        // filled.
        try {
            bind->SetBoundValue(q->FieldAsString(column));
        } catch (const std::exception &e) {
            LogError(QStringLiteral("Filling a control from the address book failed: ") + QString::fromUtf8(e.what()));
        }
        if (!recipients)
            continue;
        // Code 14 shows the general phone text. If that is empty it joins the other two: landline
        // 010-1 and mobile 138 give "010-1 138".
        if (code == 14 && bind->GetBoundValue().trimmed().isEmpty())
            bind->SetBoundValue(landline + QLatin1Char(' ') + mobile);
        // The reverse case: an empty landline or mobile control falls back to the text of
        // Value_14.
        if ((code == 6 || code == 7) && bind->GetBoundValue().trimmed().isEmpty())
            bind->SetBoundValue(phoneText);
    }
    return true;
}

} // namespace

// Completes a city name with its suffix: 石家庄 becomes 石家庄市, while 延边自治州 already ends in a kept
// suffix and stays as it is.
QString CityFullName(const QString &name)
{
    const QString n = name.trimmed();
    for (const QString &kept : {u"市"_s, u"自治州"_s, u"地区"_s, u"盟"_s, u"区划"_s})
        if (n.endsWith(kept))
            return n;
    // Placeholder names stay unchanged, because with 市 appended AreaSelectData could no longer
    // recognise and drop them. Empty input stays empty.
    if (n.isEmpty() || n == u"辖区"_s || n == u"县"_s)
        return n;
    return n + u"市"_s;
}

// Column layout for the recipient list; the fields match those bookSql(0, 1, 5) selects. The count
// passed on must follow the table's size.
void LetterDbGridShowColumns(TInetSqlDbCombobox *, TField *column, int &width, QString &caption)
{
    static const TColumnLayout layouts[] = {{"id", "编号", 38},      {"Value_1", "收件公司/单位", 100},
                                            {"Value_2", "收件人", 80}, {"Value_3", "城市", 50},
                                            {"Value_4", "地址", 260},  {"Value_5", "区号", 30}};
    layColumn(layouts, 6, column, width, caption);
}

// Counterpart for senders, matching the columns of bookSql(2, 16, 20).
void LetterDbGridShowColumns2(TInetSqlDbCombobox *, TField *column, int &width, QString &caption)
{
    static const TColumnLayout layouts[] = {{"id", "编号", 50},           {"Value_16", "寄件人名称", 100},
                                            {"Value_17", "寄件人城市", 130}, {"Value_18", "寄件人电话", 130},
                                            {"Value_19", "地址", 180},       {"Value_20", "寄件人公司/单位", 180}};
    layColumn(layouts, 6, column, width, caption);
}

void DictBindDbGridShowColumns(TInetSqlDbCombobox *, TField *column, int &width, QString &caption)
{
    static const TColumnLayout layouts[] = {{"id", "序号", 50}, {"Title", "字典标题", 130}, {"DictData", "字典数据", 180}};
    layColumn(layouts, 3, column, width, caption);
}

bool FillRecipientRecord(qint64 id) { return fillRecord(id, true); }
bool FillSenderRecord(qint64 id) { return fillRecord(id, false); }

// Describes the address book to the generic table editor. Call it before BuildEditors, as the
// editing methods below do.
void SetUpAddressBookEditor(TSingleTable_Edit_Frm &e, bool recipients)
{
    const QString columns = recipients
                                ? QStringLiteral("id, Value_1, Value_2, Value_3, Value_4, Value_5, Value_6, Value_7, Value_14, "
                                                 "Value_15, Value_79, Value_23, Value_65, Value_60, Value_62, Value_61, "
                                                 "Value_114, CREATEDATETIME")
                                : QStringLiteral("id, Value_0, Value_1, Value_2, Value_3, Value_4, Value_5, Value_15, Value_16, "
                                                 "Value_17, Value_18, Value_19, Value_20, Value_21, Value_79, Value_23, "
                                                 "Value_65, Value_60, Value_62, Value_61, Value_114, Value_80, CREATEDATETIME");
    // Reading goes through a filtered subselect, limited to one address type and status 0. Writing
    // cannot target a subselect, so update, delete and insert name the bare table.
    e.SelectTable = QStringLiteral("(select %1 from PP_EXT_LETTER where iType = %2 and STATUS = 0)")
                        .arg(columns)
                        .arg(recipients ? 0 : 2);
    e.UpdateTable = QStringLiteral("PP_EXT_LETTER");
    e.DeleteTable = QStringLiteral("PP_EXT_LETTER");
    e.InsertTable = QStringLiteral("PP_EXT_LETTER");
    e.KeyField = QStringLiteral("ID");
    e.GeneratorName = QStringLiteral("GEN_PP_EXTDATA_ID");
    e.BtnNew->hide();
    e.SetFormWidth(recipients ? 1050 : 850);
    e.OrderBy = QStringLiteral("  CREATEDATETIME descending ");
    e.SetExcelExport(true);
    e.AddField(QStringLiteral("ID"), QStringLiteral("编号"), QString(), 25, 16, true, false);
    // The texts are kept as raw UTF-8 and converted when the fields are added; Length is passed
    // through as a quint16.
    struct TBookField
    {
        const char *Column, *Caption, *Hint;
        int Length;
    };
    static const TBookField recipientFields[] = {
        {"Value_1", "收件公司/单位", "收件公司/单位", 50}, {"Value_2", "收件人", "收件人", 50},
        {"Value_3", "城市", "城市", 50},                   {"Value_4", "      地址               ", "地址", 220},
        {"Value_5", "区号", "区号", 80},                   {"Value_7", " 手机", "手机", 80},
        {"Value_6", " 座机 ", "座机", 80},                 {"Value_14", " 电话 ", "电话", 80},
        {"Value_79", " 镇/乡 ", "镇/乡", 8},               {"Value_15", " 邮编 ", "邮编", 16},
    };
    static const TBookField senderFields[] = {
        {"Value_16", "寄件人名称", "寄件人名称", 50},
        {"Value_17", "寄件人城市", "寄件人城市", 50},
        {"Value_18", "寄件人电话", "寄件人电话", 50},
        {"Value_19", "寄件人地址", "寄件人地址", 50},
        {"Value_20", "寄件人公司/单位", "寄件人公司/单位", 50},
        {"Value_21", "寄件人邮编", "寄件人邮编", 50},
        {"Value_0", "客户编号", "客户编号", 16},
        {"Value_23", " 商家名称 ", "商家名称", 16},
        {"Value_65", " 商家/客服电话 ", "商家/客服电话", 16},
        {"Value_60", " 代收货款开户行 ", "代收货款开户行", 16},
        {"Value_62", " 代收货款账户(卡号) ", "代收货款账户(卡号) ", 16},
        {"Value_61", " 代收货款户名 ", "代收货款户名", 16},
        {"Value_114", " 月结 ", "月结", 16},
        {"Value_80", " 月结帐户 ", "月结帐户", 16},
    };
    // Pointer and count are chosen by the same flag, so the loop stays within the table it walks.
    const TBookField *fields = recipients ? recipientFields : senderFields;
    const int count = recipients ? int(std::size(recipientFields)) : int(std::size(senderFields));
    for (int i = 0; i < count; ++i) {
        // Value_114 is the one sender column added with type 5 instead of 1.
        const bool check = !recipients && qstrcmp(fields[i].Column, "Value_114") == 0;
        e.AddField(QString::fromLatin1(fields[i].Column), QString::fromUtf8(fields[i].Caption),
                   QString::fromUtf8(fields[i].Hint), check ? 5 : 1, quint16(fields[i].Length), false, false);
    }
}

// Both dialogs sit behind replaceable functions; these defaults run them modally, so the calling
// code continues only after they close.
TRunLookups::TRunLookups()
{
    ShowEditor = [](TSingleTable_Edit_Frm &editor) { editor.exec(); };
    ShowDictFinds = [] {
        TFrmDictFinds finds;
        finds.exec();
    };
}

// Prepares an edit at the moment its list opens. Because the setup is repeated on each opening, a
// changed binding or new records take effect without further notice.
void TRunLookups::DropDownLookup(TInetSqlCustomCombobox *sender)
{
    try {
        if (auto *area = qobject_cast<TQapAreaEdit *>(sender)) {
            // The region tree, copied once into each area edit.
            TDataSet *tree = RegionTree ? RegionTree() : nullptr;
            // Copies only while the edit has no rows. If the tree was still empty at the first
            // opening, the next one tries again.
            if (tree && (!area->MemoryData() || area->MemoryData()->RecordCount() == 0))
                area->LoadFromDataSet(*tree);
            return;
        }
        auto *edit = qobject_cast<TQAPEdit *>(sender);
        if (!edit || !ElementOf(edit))
            return;
        auto *bind = DesignInterfaceOf<IQAPDataBind>(edit);
        if (!bind)
            return;
        // The bind kind has priority over the store code: below 1 with a positive code means
        // address book, 1 dictionary, 2 no popup. Kind 0 without a store code is left as it is.
        const int kind = bind->GetBindKind();
        const int d = edit->DbStoreFlag;
        if (kind < 1 && d > 0) {
            const int column = StoreCodeToColumn(d);
            // Senders are recognised by column number, recipients below by the store code itself,
            // so the two tests are not interchangeable.
            if (column >= 16 && column <= 20) {
                edit->SetNameField(QStringLiteral("Value_16"));
                // The id has to be the code value, since LoadSenderRecord turns it back into the
                // record to load.
                edit->SetCodeField(QStringLiteral("id"));
                edit->SetPopupWidth(800);
                edit->OnDbGridShowColumns = LetterDbGridShowColumns2;
                edit->SetNewLblCaption(QStringLiteral("编辑"));
                edit->OnSelectData = [this](TInetSqlDbCombobox *drop) { LoadSenderRecord(drop); };
                edit->OnAddRecord = [this](TInetSqlDbCombobox *, TDataSet &) { EditSenderBook(); };
                loadRows(edit, bookSql(2, 16, 20));
            } else if ((d >= 1 && d <= 7) || d == 14) {
                // The recipient setup mirrors the sender one; picking a row loads the full record
                // by id, beyond the five columns listed here.
                edit->SetNameField(QStringLiteral("Value_1"));
                edit->SetCodeField(QStringLiteral("id"));
                edit->SetPopupWidth(800);
                edit->OnDbGridShowColumns = LetterDbGridShowColumns;
                edit->SetNewLblCaption(QStringLiteral("编辑"));
                edit->SetNewLblHighlight(true);
                edit->OnSelectData = [this](TInetSqlDbCombobox *drop) { LoadRecipientRecord(drop); };
                edit->OnAddRecord = [this](TInetSqlDbCombobox *, TDataSet &) { EditRecipientBook(); };
                loadRows(edit, bookSql(0, 1, 5));
            } else {
                // A store code outside both groups has no list, so the button is hidden and the
                // return skips showing the new-record button.
                edit->SetShowRightBtn(false);
                return;
            }
            edit->SetShowNewBtn(true);
        } else if (kind == 1) {
            edit->SetNameField(QStringLiteral("DictData"));
            edit->SetCodeField(QStringLiteral("Title"));
            edit->OnDbGridShowColumns = DictBindDbGridShowColumns;
            // An empty handler replaces a record loader left from an earlier address-book binding;
            // otherwise a dictionary title would be handed to it as a record id.
            edit->OnSelectData = [](TInetSqlDbCombobox *) {};
            edit->OnAddRecord = [this](TInetSqlDbCombobox *, TDataSet &) {
                // The callback is optional and read at click time, so it may be set after the edit
                // was prepared.
                if (OpenDictionarySettings)
                    OpenDictionarySettings();
            };
            // The data source name of the binding is the dictionary's DirId. Both sides are
            // trimmed, so padding does not prevent a match.
            loadRows(edit,
                     QStringLiteral("select id, trim(Title) as Title, trim(DictData) as DictData from PP_DictDetail "
                                    "where trim(DirId) = :dir"),
                     {{QStringLiteral("dir"), bind->GetDataSourceName().trimmed()}});
        } else if (kind == 2) {
            edit->DisablePopup = true;
        }
    } catch (const std::exception &e) {
        // Stops exceptions here, because Qt does not support letting them pass through its event
        // handling.
        LogError(QStringLiteral("Lookup failed: ") + QString::fromUtf8(e.what()));
    }
}

// A null drop-down or a code that is no number ends the pick quietly, leaving the page unchanged.
void TRunLookups::LoadRecipientRecord(TInetSqlDbCombobox *drop)
{
    qint64 id = 0;
    if (drop && pickedId(drop, id))
        FillRecipientRecord(id);
}

void TRunLookups::LoadSenderRecord(TInetSqlDbCombobox *drop)
{
    qint64 id = 0;
    if (drop && pickedId(drop, id))
        FillSenderRecord(id);
}

// Opens the editor for type 0 rows. The list of an open drop-down is not reloaded here; the next
// DropDownLookup queries it again.
void TRunLookups::EditRecipientBook()
{
    TSingleTable_Edit_Frm editor;
    SetUpAddressBookEditor(editor, true);
    editor.BuildEditors();
    ShowEditor(editor);
}

void TRunLookups::EditSenderBook()
{
    TSingleTable_Edit_Frm editor;
    SetUpAddressBookEditor(editor, false);
    editor.BuildEditors();
    ShowEditor(editor);
}

// Replaces the picked region's bare name with its full path, climbing PARAID links from the picked
// row. If a parent cannot be read, the text stays as picked.
void TRunLookups::AreaSelectData(QWidget *areaEdit)
{
    auto *area = qobject_cast<TQapAreaEdit *>(areaEdit);
    if (!area)
        return;
    try {
        TInetMemoryDataSet *rows = area->MemoryData();
        if (!rows || rows->RecordCount() == 0 || rows->Eof())
            return;
        const int type = area->GetFieldAsInt64(QStringLiteral("itype"));
        const qint64 parent = area->GetFieldAsInt64(QStringLiteral("PARAID2"));
        // Fetches a region's name by id. A non-null paraId also selects PARAID and returns it,
        // which gives the next level up; a failed query is logged, a missing row is not, and both
        // yield nullopt.
        auto nameOf = [](const char *table, qint64 id, qint64 *paraId) -> std::optional<QString> {
            TScopedQuery q;
            const QString sql = paraId ? QStringLiteral("select NAME, PARAID from %1 where ID = :id")
                                       : QStringLiteral("select NAME from %1 where ID = :id");
            // The table name is inserted as text because SQL cannot bind identifiers; the calls
            // below pass literals, while the id is bound.
            if (!OpenQuerySql(q.Query, sql.arg(QString::fromLatin1(table)), {{QStringLiteral("id"), id}})) {
                LogError(QStringLiteral("Region pick failed: ") + FbLastError.trimmed());
                return std::nullopt;
            }
            if (q->RecordCount() == 0)
                return std::nullopt;
            if (paraId)
                *paraId = q->FieldAsInt64(QStringLiteral("PARAID"));
            return q->FieldAsString(QStringLiteral("NAME")).trimmed();
        };
        // The placeholder level (辖区, 县, 省直辖县级行政区划 ...) of the region list stays out of
        // the path: 北京市.西城区.
        auto path = [](const QStringList &levels) {
            QStringList kept;
            for (const QString &level : levels)
                if (!IsRegionPlaceholder(level))
                    kept << level;
            return kept.join(QLatin1Char('.'));
        };
        // Type 1 is a city whose parent is a province: 石家庄 under 河北省 becomes 河北省.石家庄市.
        if (type == 1) {
            if (auto province = nameOf("PROVINCE", parent, nullptr))
                area->setText(path({*province, CityFullName(area->text())}));
        } else if (type == 2) {
            // Type 2 lies below a city, so two lookups are needed: 长安区 leads to 石家庄 and its PARAID
            // to 河北省, giving 河北省.石家庄市.长安区. The last level gets no suffix.
            qint64 provinceId = 0;
            if (auto city = nameOf("CITY", parent, &provinceId))
                if (auto province = nameOf("PROVINCE", provinceId, nullptr))
                    area->setText(path({*province, CityFullName(*city), area->text()}));
        }
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Region pick failed: ") + QString::fromUtf8(e.what()));
    }
}

// Serves the button of a cell by bind kind: 1 picks a dictionary entry, 0 with a source name edits
// that single entry, 0 without one copies the value. Other kinds do nothing.
void TRunLookups::CellButtonClick(QWidget *control)
{
    if (!control || !ElementOf(control))
        return;
    auto *bind = DesignInterfaceOf<IQAPDataBind>(control);
    if (!bind)
        return;
    const int kind = bind->GetBindKind();
    const QString name = bind->GetDataSourceName().trimmed();
    if (kind == 1) {
        // Uses the shared FbQuery10 instead of a scoped query, because its current row brings the
        // choice back once the dialog has closed.
        if (!OpenQuerySql(FbQuery10,
                          QStringLiteral("select id, trim(Title) as Title, trim(DictData) as DictData from PP_DictDetail "
                                         "where trim(DirId) = :dir"),
                          {{QStringLiteral("dir"), name}})) {
            ErrorBox(QStringLiteral("读取字典失败!\r\n") + FbLastError.trimmed(), true);
            return;
        }
        ShowDictFinds();
        // With no rows, or the cursor past the end, the control keeps its value.
        if (FbQuery10->RecordCount() > 0 && !FbQuery10->Eof())
            bind->SetBoundValue(FbQuery10->FieldAsString(QStringLiteral("DictData")));
    } else if (kind == 0 && !name.isEmpty()) {
        // Here the source name is the innerid of one entry, not a DirId as in the branch above.
        TScopedQuery q;
        if (!OpenQuerySql(q.Query, QStringLiteral("select DictData from PP_DictDetail where trim(innerid) = :id"),
                          {{QStringLiteral("id"), name}})) {
            ErrorBox(QStringLiteral("读取字典失败!\r\n") + FbLastError.trimmed(), true);
            return;
        }
        // An entry that does not exist starts the input box with empty text.
        const QString current = q->RecordCount() ? q->FieldAsString(QStringLiteral("DictData")).trimmed() : QString();
        QString text;
        if (!InputTextWithOption(QStringLiteral("<b><font color=\"#0000FF\">点确定修改</font>"), text, current, QString(),
                                 QString(), nullptr))
            return;
        text = text.trimmed();
        // The dictionary is written first, and the control takes the text only if that succeeded,
        // so a failed update leaves the page as it was.
        if (!ExecSql(QStringLiteral("update PP_DictDetail set DictData = :d where trim(innerid) = :id"),
                     {{QStringLiteral("d"), text}, {QStringLiteral("id"), name}})) {
            ErrorBox(QStringLiteral("保存失败!\r\n") + FbLastError.trimmed(), true);
            return;
        }
        bind->SetBoundValue(text);
    } else if (kind == 0) {
        QApplication::clipboard()->setText(bind->GetBoundValue());
        AppMessageBox(nullptr, QStringLiteral("数据已经拷贝到剪贴板"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
    }
}

// Hands the panel lambdas holding this object's address; hooks set here before are overwritten.
void TRunLookups::Install(TRunPanelHooks &hooks)
{
    hooks.DropDownLookup = [this](TInetSqlCustomCombobox *edit) { DropDownLookup(edit); };
    hooks.CellButtonClick = [this](QWidget *control) { CellButtonClick(control); };
    hooks.AreaSelectData = [this](QWidget *area) { AreaSelectData(area); };
}
