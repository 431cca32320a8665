// The statements and data of the table editor. Every value reaches SQL as a bound parameter.
#include "common/ui/SingleTableEditFrm.h"

#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlCombobox.h"
#include "common/ui/NumEdit.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Alias of the main table in the select. Fields are written as abc.NAME so that a lookup subselect
// can name the outer row even when its own columns are called the same.
const QString kAlias = QStringLiteral("abc");

bool SameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Opens a query on the program's connection and copies it into a fresh data set.
std::unique_ptr<TInetDataSet> OpenIntoDataSet(const QString &sql)
{
    QSqlQuery query(FbConnect());
    // Has to be set before exec to take effect. The rows are read once, front to back, so Qt need
    // not keep them.
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        FbLastError = QStringLiteral("\r\n") + query.lastError().text();
        return nullptr;
    }
    // A query without rows still gives a data set, so nullptr means failure alone.
    auto data = std::make_unique<TInetDataSet>();
    CopyDataSet(query, *data);
    return data;
}

} // namespace

// Key of the current master row, or -1 when the master list is not open, is empty or lacks
// RootKeyField. The select then asks for rows linked to -1, and is still valid SQL.
qint64 TSingleTable_Edit_Frm::MasterKey() const
{
    if (!m_root || !m_root->Active() || m_root->IsEmpty())
        return -1;
    const TField *key = m_root->FindField(RootKeyField.trimmed());
    return key ? key->AsLargeInt() : -1;
}

// Needs at least one shown field, or the column list is empty. With ShowRootList it reads
// MasterKey, so the master data must be opened first.
QString TSingleTable_Edit_Frm::BuildSelectSql() const
{
    QStringList items;
    for (const auto &info : m_fields) {
        // A field skipped here is absent from the main data set too, so the key field must be
        // shown for BuildKeyCondition to find it.
        if (!info->Shown())
            continue;
        // A trimmed column is an expression, so it gets its field name back as an alias: kind 1
        // and field NAME give trim(abc.NAME) as "NAME".
        QString item = info->FieldKind == 1
                           ? QStringLiteral("trim(") + kAlias + u'.' + info->FieldName + QStringLiteral(") as \"")
                                 + info->FieldName + QStringLiteral("\" ")
                           : kAlias + u'.' + info->FieldName + u' ';
        // The lookup name comes from a subselect tied to the current row. With alias k, name field
        // TITLE, key field KIND and code field CODE it reads ( select TITLE from (...)  k where
        // abc.KIND=k.CODE). LookupSql must therefore be a bare select without a closing semicolon,
        // and give at most one row for a code.
        if (info->HasLookup)
            item += QStringLiteral(",( select ") + info->LookupNameField + QStringLiteral(" from (")
                    + info->LookupSql + QStringLiteral(")  ") + info->LookupAlias + QStringLiteral(" where ")
                    + kAlias + u'.' + info->LookupKeyField + u'=' + info->LookupAlias + u'.'
                    + info->LookupCodeField + QStringLiteral(") as \"") + info->LookupResultName
                    + QStringLiteral("\" ");
        items << item;
    }
    QString sql = QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                  + SelectTable + QStringLiteral("  ") + kAlias + u' ';
    if (FilterByAppId)
        sql += QStringLiteral(" where ") + kAlias + u'.' + AppIdField + QStringLiteral(" = ")
               + QString::number(AppIdValue);
    // The link condition opens the where clause itself when the AppId filter has not done so.
    if (ShowRootList)
        sql += (FilterByAppId ? QStringLiteral(" and ") : QStringLiteral(" where ")) + RootLinkField
               + QStringLiteral(" = ") + QString::number(MasterKey());
    // OrderBy should name one column: the alias is put before the text once and "descending" after
    // it once.
    const QString order = OrderBy.trimmed().isEmpty() ? KeyField.trimmed() : OrderBy.trimmed();
    sql += QStringLiteral(" order by  ") + kAlias + u'.' + order
           + (Descending ? QStringLiteral("  descending  ") : QString()) + QStringLiteral("  ;");
    return sql;
}

// Chooses by the class of the editor, not by FieldKind. A description without an editor leaves the
// value invalid and still returns true. On failure SqlValue keeps its earlier text.
bool TSingleTable_Edit_Frm::EditorValue(TDbEditInfo &info, QVariant &value, QString &error) const
{
    QWidget *editor = Editor(info.Index);
    value = QVariant();
    const QString caption = info.Caption.trimmed();
    if (auto *e = qobject_cast<TFloatEdit *>(editor)) {
        const QString text = e->text().trimmed();
        bool ok = true;
        const double v = text.isEmpty() ? 0.0 : text.toDouble(&ok);  // "." whatever the locale
        if (!ok) {
            error = QStringLiteral("[%1] 不是有效的数值: %2").arg(caption, text);
            return false;
        }
        value = v;
    } else if (auto *e = qobject_cast<TIntEdit *>(editor)) {
        const QString text = e->text().trimmed();
        bool ok = true;
        const qint64 v = text.isEmpty() ? 0 : text.toLongLong(&ok);
        if (!ok) {
            error = QStringLiteral("[%1] 不是有效的整数: %2").arg(caption, text);
            return false;
        }
        value = v;
    } else if (auto *e = qobject_cast<QLineEdit *>(editor); e && !qobject_cast<TInetSqlDbCombobox *>(editor)) {
        // The combobox is kept out of this branch so that its code is read further down, not its
        // displayed text.
        value = e->text();
    } else if (auto *e = qobject_cast<TXMemo *>(editor)) {
        value = e->toPlainText();
    } else if (auto *e = qobject_cast<TXCheckBox *>(editor)) {
        value = e->isChecked() ? 1 : 0;
    } else if (auto *e = qobject_cast<TXDateTimePicker *>(editor)) {
        value = e->date();
    } else if (auto *e = qobject_cast<TInetSqlDbCombobox *>(editor)) {
        const QString code = e->GetCodeValue().trimmed();
        bool ok = true;
        // No choice becomes -1, while an empty number edit above becomes 0.
        const qint64 v = code.isEmpty() ? -1 : code.toLongLong(&ok);
        if (!ok) {
            error = QStringLiteral("[%1] 的代码不是有效的整数: %2").arg(caption, code);
            return false;
        }
        value = v;
    }
    // 17 significant digits are enough to get the same double back from the text.
    info.SqlValue = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                                                         : value.toString();
    return true;
}

// Columns and values grow in step, one entry each per field. AppIdField and RootLinkField are
// added apart from the descriptions, so when they are in use they must not also be described
// fields, or a column would be listed twice.
TSqlStatement TSingleTable_Edit_Frm::BuildInsertSql()
{
    TSqlStatement st;
    QStringList columns, values;
    if (FilterByAppId) {
        columns << AppIdField;
        values << QStringLiteral(":APPID");
        st.Params.append({QStringLiteral("APPID"), AppIdValue});
    }
    for (const auto &info : m_fields) {
        QVariant value;
        QString error;
        const bool readable = EditorValue(*info, value, error);
        columns << info->FieldName;
        // Gen_Id steps the generator by 1 and returns the new number, so what the key editor holds
        // is not used. A key of another kind takes one of the branches below.
        if (SameName(info->FieldName, KeyField) && (info->FieldKind == 3 || info->FieldKind == 25)) {
            values << QStringLiteral("Gen_Id(") + GeneratorName + QStringLiteral(", 1)");
        } else if (info->AutoValue) {
            values << QStringLiteral("UUID_TO_CHAR(GEN_UUID())");
        } else {
            // Only a bound value can stop the insert; generated columns ignore what their editor
            // holds. The first error is kept.
            if (!readable && st.Error.isEmpty())
                st.Error = error;
            const QString name = QStringLiteral("V%1").arg(info->Index);
            values << u':' + name;
            st.Params.append({name, value});
        }
    }
    if (ShowRootList) {
        columns << RootLinkField;
        values << QStringLiteral(":ROOTKEY");
        st.Params.append({QStringLiteral("ROOTKEY"), MasterKey()});
    }
    st.Sql = QStringLiteral("Insert Into ") + InsertTable + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
             + QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QStringLiteral(");");
    return st;
}

// Takes the key from the current row of the main data set, not from its editor. The text ends with
// a semicolon, so it must come last in a statement.
TSqlStatement TSingleTable_Edit_Frm::BuildKeyCondition() const
{
    TSqlStatement st;
    const TField *key = m_main ? m_main->FindField(KeyField.trimmed()) : nullptr;
    if (!key || !m_main->Active() || m_main->IsEmpty()) {
        st.Error = QStringLiteral("无数据");
        return st;
    }
    // Trimming both sides lets a key padded with blanks match: "A1   " finds "A1".
    if (IsTextFieldType(key->DataType())) {
        st.Sql = QStringLiteral(" where Trim(") + KeyField + QStringLiteral(") = Trim(:KEY);");
        st.Params.append({QStringLiteral("KEY"), key->AsString()});
    } else {
        st.Sql = QStringLiteral(" where ") + KeyField + QStringLiteral(" = :KEY;");
        st.Params.append({QStringLiteral("KEY"), key->Value()});
    }
    return st;
}

TSqlStatement TSingleTable_Edit_Frm::BuildUpdateSql()
{
    TSqlStatement st;
    QStringList sets;
    for (const auto &info : m_fields) {
        if (info->AutoValue || SameName(info->FieldName, KeyField))
            continue;
        QVariant value;
        QString error;
        if (!EditorValue(*info, value, error) && st.Error.isEmpty())
            st.Error = error;
        const QString name = QStringLiteral("V%1").arg(info->Index);
        sets << QStringLiteral("  ") + info->FieldName + QStringLiteral(" = :") + name;
        st.Params.append({name, value});
    }
    // Without a current row the condition is empty and the update has no where clause, so Error
    // must be checked before the statement is run.
    const TSqlStatement condition = BuildKeyCondition();
    if (st.Error.isEmpty())
        st.Error = condition.Error;
    st.Sql = QStringLiteral("Update  ") + UpdateTable + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
             + condition.Sql;
    st.Params += condition.Params;
    return st;
}

// A failed query and a thrown database error both end as false with FbLastError set, and the rows
// loaded before stay in place.
bool TSingleTable_Edit_Frm::OpenMain()
{
    std::unique_ptr<TInetDataSet> fresh;
    try {
        fresh = OpenIntoDataSet(BuildSelectSql());
    } catch (const EDatabaseError &e) {
        FbLastError = QStringLiteral("\r\n") + e.Message();
    }
    if (!fresh)
        return false;
    // While a new row is being entered (state 0), scrolling must not overwrite the typed values.
    fresh->AfterScroll = [this](TDataSet &) {
        if (!m_loading && EditState != 0)
            LoadEditors();
    };
    // The grid is moved to the new data set first, because the assignment below destroys the old
    // one.
    MainDbGrid->SetDataSet(fresh.get());
    m_main = std::move(fresh);
    return true;
}

bool TSingleTable_Edit_Frm::OpenData()
{
    if (ShowRootList) {
        std::unique_ptr<TInetDataSet> fresh;
        try {
            fresh = OpenIntoDataSet(RootSql);
        } catch (const EDatabaseError &e) {
            FbLastError = QStringLiteral("\r\n") + e.Message();
        }
        if (!fresh)
            return false;
        RootDbGrid->SetDataSet(fresh.get());
        m_root = std::move(fresh);
        for (int i = 0; i < m_root->FieldCount(); ++i) {
            TField *field = m_root->Fields(i);
            const bool shown = SameName(field->FieldName(), RootNameField);
            field->SetVisible(shown);
            if (shown) {
                field->SetDisplayLabel(RootCaption);
                field->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        // The single visible column fills the grid less 35 pixels, but gets at least 50: a width
        // of 300 gives 265, one of 60 gives 50.
        const int column = RootDbGrid->Model()->columnOfField(RootNameField.trimmed());
        if (column >= 0)
            RootDbGrid->setColumnWidth(column, std::max(RootDbGrid->width() - 35, 50));
        // Attached once the master list is set up; the first load of the main rows is left to
        // OpenMain below.
        m_root->AfterScroll = [this](TDataSet &) { MasterRowChanged(); };
    }
    return OpenMain();
}

void TSingleTable_Edit_Frm::MasterRowChanged()
{
    if (m_loading)
        return;
    OpenMain();
    ArrangeGridColumns();
    if (m_main && m_main->Active() && EditState != 0)
        LoadEditors();
}

// False can also mean that the statement ran and only the reload failed.
bool TSingleTable_Edit_Frm::RunAndReopen(const TSqlStatement &statement)
{
    if (!ExecSql(statement.Sql, statement.Params))
        return false;
    return OpenMain();
}

bool TSingleTable_Edit_Frm::DeleteCurrent()
{
    const TSqlStatement condition = BuildKeyCondition();
    if (!condition.Error.isEmpty())
        return false;
    TSqlStatement st;
    st.Sql = QStringLiteral("delete from ") + DeleteTable + condition.Sql;
    st.Params = condition.Params;
    return RunAndReopen(st);
}
