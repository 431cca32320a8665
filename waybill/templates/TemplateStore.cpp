/*
 * Reads and writes the template tables of a Firebird database: PP_List holds the categories,
 * PP_Items the templates with their page texts, and PP_CustomData the header texts. A template's
 * two rows share one InnerID, and its ParaID names the InnerID of its category. Work that takes
 * several statements goes through runInTransaction, so the tables change together or not at all.
 * Page and header texts are stored and returned in their stored form, without encoding or
 * decoding. Lookups by ID trim both sides, so padding around an ID does not matter.
 */
#include "waybill/templates/TemplateStore.h"

#include "common/base/AppConstants.h"
#include "common/base/Md5Digester.h"
#include "common/base/Pinyin.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"

#include <memory>

namespace {

// Runs the statements in one transaction; false (error set) and rolled back on a failure. A unit
// of our own is never swallowed by somebody else's: inside one it is refused.
bool runInTransaction(const QList<QPair<QString, TSqlParams>> &statements, QString *error)
{
    TScopedTransaction unit;
    // When the transaction does not start, the loop is skipped and not one statement runs.
    bool ok = unit.Started();
    // Declared after the transaction and so destroyed before it: the query is gone by the time the
    // unit closes.
    TScopedQuery q;
    // The first failure ends the loop, so later statements can rely on the earlier ones, such as a
    // template on its new category.
    for (qsizetype i = 0; ok && i < statements.size(); ++i)
        ok = ExecQuerySql(q.Query, statements[i].first, false, statements[i].second);
    // Commit is tried only when every statement succeeded, and a failed commit counts as a failure
    // of the whole. The error text is taken while the unit still exists, before leaving the scope
    // closes it.
    ok = ok && unit.Commit();
    if (!ok && error)
        *error = FbLastError.trimmed();
    return ok;
}

// None means that the query failed or no row has this ID; a row with an empty field gives an empty
// text instead. Callers can therefore tell a missing template from an empty one, but not a missing
// one from a database error.
std::optional<QString> readText(const QString &sql, const QString &innerId, const QString &field)
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, sql, {{QStringLiteral("id"), innerId.trimmed()}}) || q.Query->RecordCount() == 0)
        return std::nullopt;
    q.Query->First();
    const QVariant v = q.Query->FieldValue(field);
    // Latin-1 turns each byte into exactly one character, so no byte of the stored text is lost or
    // merged.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

} // namespace

QList<TCategoryRow> ReadCategoryList(bool *ok)
{
    QList<TCategoryRow> out;
    TScopedQuery q;
    const bool opened = OpenQuerySql(
        q.Query, QStringLiteral("select ID, InnerID, ParaID, Title from PP_List where AppId = :app order by ID"),
        {{QStringLiteral("app"), AppId}});
    // An empty list alone does not tell a failed query from a program without categories; this
    // flag does.
    if (ok)
        *ok = opened;
    // The conditional start keeps First from being called on a query that did not open, and the
    // loop test checks opened before it touches the query. The two list readers below use the same
    // form.
    for (opened ? q.Query->First() : void(); opened && !q.Query->Eof(); q.Query->Next())
        out.append({q.Query->FieldAsInt64(QStringLiteral("ID")), q.Query->FieldAsString(QStringLiteral("InnerID")),
                    q.Query->FieldAsString(QStringLiteral("ParaID")),
                    q.Query->FieldAsString(QStringLiteral("Title")).trimmed()});
    return out;
}

QList<TTemplateRow> ReadTemplateList(bool *ok)
{
    QList<TTemplateRow> out;
    TScopedQuery q;
    // The highest ID comes first, and IDs are drawn from a generator, so newer templates lead. The
    // page text is not selected, which keeps the list light; ReadStoredPage fetches it for one
    // template.
    const bool opened = OpenQuerySql(
        q.Query,
        QStringLiteral("select ID, Md5, InnerID, ParaID, Title, ItemType from PP_Items where APPID = :app order by ID desc"),
        {{QStringLiteral("app"), AppId}});
    if (ok)
        *ok = opened;
    for (opened ? q.Query->First() : void(); opened && !q.Query->Eof(); q.Query->Next())
        out.append({q.Query->FieldAsInt64(QStringLiteral("ID")), q.Query->FieldAsString(QStringLiteral("Md5")),
                    q.Query->FieldAsString(QStringLiteral("InnerID")), q.Query->FieldAsString(QStringLiteral("ParaID")),
                    q.Query->FieldAsString(QStringLiteral("Title")).trimmed(),
                    q.Query->FieldAsInteger(QStringLiteral("ItemType"))});
    return out;
}

QList<TCategoryRow> ReadTopCategories(bool *ok)
{
    QList<TCategoryRow> out;
    TScopedQuery q;
    // Only rows directly under RootParaId are taken. There is no order clause, so the order is up
    // to the database.
    const bool opened = OpenQuerySql(
        q.Query,
        QStringLiteral("select ID, InnerID, ParaID, Title from PP_List where ParaID = :root and AppId = :app"),
        {{QStringLiteral("root"), RootParaId}, {QStringLiteral("app"), AppId}});
    if (ok)
        *ok = opened;
    for (opened ? q.Query->First() : void(); opened && !q.Query->Eof(); q.Query->Next())
        out.append({q.Query->FieldAsInt64(QStringLiteral("ID")), q.Query->FieldAsString(QStringLiteral("InnerID")),
                    q.Query->FieldAsString(QStringLiteral("ParaID")),
                    q.Query->FieldAsString(QStringLiteral("Title")).trimmed()});
    return out;
}

std::optional<QString> ReadStoredPage(const QString &innerId)
{
    // Found by InnerID alone, without the AppId condition that the lists use.
    return readText(QStringLiteral("select RPData from PP_Items where Trim(InnerID) = :id"), innerId,
                    QStringLiteral("RPData"));
}

std::optional<QString> ReadStoredHeader(const QString &innerId)
{
    return readText(QStringLiteral("select CustomData from PP_CustomData where Trim(Innerid) = :id"), innerId,
                    QStringLiteral("CustomData"));
}

std::optional<TTemplateInfo> ReadTemplateInfo(const QString &innerId)
{
    TScopedQuery q;
    // The category title comes from a subselect and not a join, so a template whose category is
    // gone still gives a row, with a null CatTitle. "first 1" keeps the subselect to one value
    // when several categories match.
    if (!OpenQuerySql(q.Query,
                      QStringLiteral("select i.Title, i.ParaID, (select first 1 l.Title from PP_List l where "
                                     "Trim(l.InnerID) = Trim(i.ParaID) and l.AppId = :app) as CatTitle "
                                     "from PP_Items i where Trim(i.InnerID) = :id"),
                      {{QStringLiteral("app"), AppId}, {QStringLiteral("id"), innerId.trimmed()}})
        || q.Query->RecordCount() == 0)
        return std::nullopt;
    q.Query->First();
    return TTemplateInfo{q.Query->FieldAsString(QStringLiteral("Title")).trimmed(),
                         q.Query->FieldAsString(QStringLiteral("ParaID")).trimmed(),
                         q.Query->FieldAsString(QStringLiteral("CatTitle")).trimmed()};
}

QString TemplateTooLargeMessage(qsizetype length)
{
    // Whole kilobytes, rounded down: a length of 2500000 shows as 2441K.
    return QStringLiteral("数据太大，超过数据库的限制，无法保存\r\n建议缩小图片尺寸以减少数据\r\n大小:")
        + QString::number(length / 1024) + QStringLiteral("K");
}

bool SaveTemplateData(const QString &storedText, const QString &innerId)
{
    // The size is checked before the database is touched, so a refused text leaves the stored one
    // as it was.
    if (TemplateTextTooLarge(storedText.size())) {
        AppMessageBox(nullptr, TemplateTooLargeMessage(storedText.size()), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    TScopedQuery q;
    // The digest is computed from the same text that goes into RPData, so both change in one
    // statement. This is a plain update: it adds no row, so the template must have been inserted
    // before.
    const bool ok = ExecQuerySql(q.Query,
                                 QStringLiteral("update PP_Items set Md5 = :md5, RPData = :Blob, ModiftyDate = "
                                                "CURRENT_TIMESTAMP, ItemType = 1 where Trim(InnerID) = :id"),
                                 true,
                                 {{QStringLiteral("md5"), Md5TextAnsi(storedText)},
                                  {QStringLiteral("Blob"), storedText},
                                  {QStringLiteral("id"), innerId.trimmed()}});
    if (!ok)
        AppMessageBox(nullptr, QStringLiteral("保存模版失败!\r\n") + FbLastError.trimmed(), QStringLiteral("错误"),
                      MB_OK | MB_ICONERROR);
    return ok;
}

bool SaveTemplateSettings(const QString &storedText, const QString &innerId)
{
    QString error;
    // Delete and insert instead of an update, so it works with or without an earlier header and
    // leaves exactly one row for the ID. Sharing a transaction matters: if the insert fails, the
    // old header is still there.
    const bool ok = runInTransaction(
        {{QStringLiteral("delete from PP_CustomData where Trim(innerid) = :id"), {{QStringLiteral("id"), innerId.trimmed()}}},
         {QStringLiteral("insert into PP_CustomData (ID, Innerid, CUSTOMDATA) values "
                         "(Gen_Id(GEN_PP_CUSTOMDATA_ID, 1), :id, :Blob)"),
          {{QStringLiteral("id"), innerId.trimmed()}, {QStringLiteral("Blob"), storedText}}}},
        &error);
    if (!ok)
        AppMessageBox(nullptr, QStringLiteral("保存模版设置失败!\r\n") + error, QStringLiteral("错误"),
                      MB_OK | MB_ICONERROR);
    return ok;
}

bool InsertNewTemplate(const QString &innerId, const QString &paraId, const QString &title,
                       const QString &storedPage, const QString &storedHeader, QString *error)
{
    // Unlike SaveTemplateData this shows no message; the reason goes to the caller through error,
    // which may be null.
    if (TemplateTextTooLarge(storedPage.size())) {
        if (error)
            *error = TemplateTooLargeMessage(storedPage.size());
        return false;
    }
    // Page and header rows are added together, so a failure cannot leave a template without its
    // header. The ID is stored as given, since trimming is done only in lookups.
    return runInTransaction(
        {{QStringLiteral("insert into PP_Items (ID, InnerID, ParaID, PYM, Title, Md5, RPData, ModiftyDate, ItemType, "
                         "APPID) values (GEN_ID(GEN_PP_Items_ID, 1), :id, :para, :pym, :title, :md5, :Blob, "
                         "CURRENT_TIMESTAMP, 1, :app)"),
          {{QStringLiteral("id"), innerId},
           {QStringLiteral("para"), paraId},
           {QStringLiteral("pym"), PinyinInitials(title)},
           {QStringLiteral("title"), title},
           {QStringLiteral("md5"), Md5TextAnsi(storedPage)},
           {QStringLiteral("Blob"), storedPage},
           {QStringLiteral("app"), AppId}}},
         {QStringLiteral("insert into PP_CustomData (ID, Innerid, CUSTOMDATA) values "
                         "(Gen_Id(GEN_PP_CUSTOMDATA_ID, 1), :id, :Blob)"),
          {{QStringLiteral("id"), innerId}, {QStringLiteral("Blob"), storedHeader}}}},
        error);
}

bool InsertCategory(const QString &innerId, const QString &paraId, const QString &title, QString *error)
{
    TScopedQuery q;
    // A single statement, so it does without runInTransaction; the reason for a failure is passed
    // on in the same way.
    const bool ok = ExecQuerySql(q.Query,
                                 QStringLiteral("insert into PP_List (Id, InnerID, ParaID, Title, Appid) values "
                                                "(GEN_ID(GEN_PP_List_ID, 1), :id, :para, :title, :app)"),
                                 true,
                                 {{QStringLiteral("id"), innerId},
                                  {QStringLiteral("para"), paraId},
                                  {QStringLiteral("title"), title},
                                  {QStringLiteral("app"), AppId}});
    if (!ok && error)
        *error = FbLastError.trimmed();
    return ok;
}

bool RenameCategory(const QString &innerId, const QString &title)
{
    return ExecSql(QStringLiteral("update PP_List set Title = :title where Trim(InnerId) = :id"),
                   {{QStringLiteral("title"), title}, {QStringLiteral("id"), innerId.trimmed()}});
}

bool RenameTemplate(const QString &innerId, const QString &title)
{
    // Only the Title column changes; the page text and its digest stay as they are.
    return ExecSql(QStringLiteral("update PP_Items set Title = :title where Trim(InnerId) = :id"),
                   {{QStringLiteral("title"), title}, {QStringLiteral("id"), innerId.trimmed()}});
}

bool CategoryHasTemplates(const QString &innerId)
{
    TScopedQuery q;
    // One row is enough to answer the question, so the query stops at the first.
    if (!OpenQuerySql(q.Query, QStringLiteral("select first 1 ID from PP_Items where Trim(ParaID) = :id"),
                      {{QStringLiteral("id"), innerId.trimmed()}}))
        return true;   // unknown counts as not empty: nothing is deleted on a guess
    return q.Query->RecordCount() > 0;
}

// Removes the category row alone. Templates that name it in ParaID would stay behind without a
// category, so ask CategoryHasTemplates first.
bool DeleteCategory(const QString &innerId)
{
    return ExecSql(QStringLiteral("delete from PP_List where Trim(InnerId) = :id"),
                   {{QStringLiteral("id"), innerId.trimmed()}});
}

bool DeleteTemplate(const QString &innerId)
{
    QString error;
    // Both rows go or neither does, so no header is left for a template that no longer exists. The
    // caller learns only whether it worked; the error text is not handed on.
    return runInTransaction(
        {{QStringLiteral("delete from PP_Items where Trim(InnerId) = :id"), {{QStringLiteral("id"), innerId.trimmed()}}},
         {QStringLiteral("delete from PP_CustomData where Trim(innerid) = :id"),
          {{QStringLiteral("id"), innerId.trimmed()}}}},
        &error);
}

QStringList InstalledTemplateTitles()
{
    QStringList out;
    TScopedQuery q;
    // A failed query gives the same empty list as a program without templates.
    if (!OpenQuerySql(q.Query, QStringLiteral("select TITLE from PP_ITEMS where APPID = :app"),
                      {{QStringLiteral("app"), AppId}}))
        return out;
    for (q.Query->First(); !q.Query->Eof(); q.Query->Next())
        out << q.Query->FieldAsString(QStringLiteral("TITLE")).trimmed();
    return out;
}

bool InsertImportedTemplate(const TImportedTemplate &t, QString *error)
{
    QList<QPair<QString, TSqlParams>> statements;
    QString category = t.CategoryId;
    // A filled NewCategoryId wins over CategoryId: with "A" as CategoryId and "B" as
    // NewCategoryId, category B is created and the template goes under B. With an empty one, the
    // template goes under the existing category A.
    if (!t.NewCategoryId.isEmpty()) {
        statements.append({QStringLiteral("insert into PP_List (ID, innerid, ParaId, Title, AppId) values "
                                          "(GEN_ID(GEN_PP_LIST_ID, 1), :id, :para, :title, :app)"),
                           {{QStringLiteral("id"), t.NewCategoryId},
                            {QStringLiteral("para"), t.NewCategoryParaId},
                            {QStringLiteral("title"), t.NewCategoryTitle},
                            {QStringLiteral("app"), AppId}}});
        category = t.NewCategoryId;
    }
    // Item type and creation date come from the import, where InsertNewTemplate writes a fixed
    // type 1 and sets no creation date. The modification date is the moment of the import.
    statements.append({QStringLiteral("insert into PP_Items (ID, InnerID, ParaID, PYM, Title, Md5, ModiftyDate, RPData, "
                                      "ItemType, APPID, CREATEDATE) values (GEN_ID(GEN_PP_ITEMS_ID, 1), :id, :para, "
                                      ":pym, :title, :md5, CURRENT_TIMESTAMP, :Blob, :itype, :app, :cdate)"),
                       {{QStringLiteral("id"), t.InnerID},
                        {QStringLiteral("para"), category},
                        {QStringLiteral("pym"), PinyinInitials(t.Title)},
                        {QStringLiteral("title"), t.Title},
                        {QStringLiteral("md5"), Md5TextAnsi(t.StoredPage)},
                        {QStringLiteral("Blob"), t.StoredPage},
                        {QStringLiteral("itype"), t.ItemType},
                        {QStringLiteral("app"), AppId},
                        {QStringLiteral("cdate"), t.CreateDate}}});
    // Stored under the template's own InnerID, which is how ReadStoredHeader finds it again.
    statements.append({QStringLiteral("insert into PP_CustomData (ID, Innerid, CustomData) values "
                                      "(GEN_ID(GEN_PP_CUSTOMDATA_ID, 1), :id, :Blob)"),
                       {{QStringLiteral("id"), t.InnerID}, {QStringLiteral("Blob"), t.StoredHeader}}});
    // The list runs in the order it was built, category first. If a later insert fails, the new
    // category is rolled back too, so a failed import leaves no empty category.
    return runInTransaction(statements, error);
}

qint64 ReadRowId(bool category, const QString &innerId)
{
    TScopedQuery q;
    // A table name cannot be bound as a parameter, so the choice is between two fixed statements.
    const QString sql = category ? QStringLiteral("select ID from PP_List where Trim(InnerID) = :id")
                                 : QStringLiteral("select ID from PP_Items where Trim(InnerID) = :id");
    // Zero stands for both a failed query and an unknown ID, so callers must not use it as a row
    // ID.
    if (!OpenQuerySql(q.Query, sql, {{QStringLiteral("id"), innerId.trimmed()}}) || q.Query->RecordCount() == 0)
        return 0;
    q.Query->First();
    return q.Query->FieldAsInt64(QStringLiteral("ID"));
}
