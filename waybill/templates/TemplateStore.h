#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The template store: categories in PP_LIST, templates with their page text in PP_ITEMS and
// their header text in PP_CUSTOMDATA, rows of this program carrying application id 2. Page and
// header texts are passed in their stored form (Base64EncodeTextSafe of the XML). Every value
// reaches SQL as a bound parameter.

// The longest stored page text the store takes (characters).
constexpr qsizetype TemplateTextMax = 8388608;
// Whether a stored page text of that length is refused: the one test of saving, inserting and
// making a new template.
constexpr bool TemplateTextTooLarge(qsizetype length)
{
    return length > TemplateTextMax;
}

struct TCategoryRow
{
    qint64 Id = 0;
    QString InnerID;
    QString ParaID;
    QString Title;   // trimmed
};

struct TTemplateRow
{
    qint64 Id = 0;
    QString Md5;
    QString InnerID;
    QString ParaID;
    QString Title;   // trimmed
    int ItemType = 0;
};

// The ParaID of a top-level category.
inline const QString RootParaId = QStringLiteral("RPNULL");

// All categories of this program by ID; all templates by ID descending; the top-level
// categories in the database's order. Empty (FbLastError set, ok false) on an error.
QList<TCategoryRow> ReadCategoryList(bool *ok = nullptr);
QList<TTemplateRow> ReadTemplateList(bool *ok = nullptr);
QList<TCategoryRow> ReadTopCategories(bool *ok = nullptr);

// The stored texts of one template; none when there is no row (or on an error).
std::optional<QString> ReadStoredPage(const QString &innerId);
std::optional<QString> ReadStoredHeader(const QString &innerId);
struct TTemplateInfo
{
    QString Title;
    QString ParaID;
    QString CategoryTitle;   // empty when the category is missing
};
std::optional<TTemplateInfo> ReadTemplateInfo(const QString &innerId);

// "数据太大，..." with the size in K.
QString TemplateTooLargeMessage(qsizetype length);
// Stores a page text. False after the size message when the text is too large, or after the
// error message when the database refuses it; the stored template is then unchanged.
bool SaveTemplateData(const QString &storedText, const QString &innerId);
// Replaces the header text in one transaction. False after the error message on a failure;
// the old header then stays.
bool SaveTemplateSettings(const QString &storedText, const QString &innerId);

// A new template: its row, page and header in one transaction. False (error set, nothing
// written) on a failure.
bool InsertNewTemplate(const QString &innerId, const QString &paraId, const QString &title,
                       const QString &storedPage, const QString &storedHeader, QString *error);
bool InsertCategory(const QString &innerId, const QString &paraId, const QString &title, QString *error);
bool RenameCategory(const QString &innerId, const QString &title);
bool RenameTemplate(const QString &innerId, const QString &title);
// Whether a template of any application stands in the category.
bool CategoryHasTemplates(const QString &innerId);
bool DeleteCategory(const QString &innerId);
// The template's row and header in one transaction.
bool DeleteTemplate(const QString &innerId);

// The trimmed titles of every template of this program.
QStringList InstalledTemplateTitles();

// An imported template: the category row when a new category is asked for, then the template
// row and its header, in one transaction. False (error set, nothing written) on a failure.
struct TImportedTemplate
{
    QString NewCategoryId;        // empty: the template goes into CategoryId
    QString NewCategoryParaId;
    QString NewCategoryTitle;
    QString CategoryId;           // the category the template goes into
    QString InnerID;
    QString Title;
    QString StoredPage;
    QString StoredHeader;
    int ItemType = 0;
    QString CreateDate;
};
bool InsertImportedTemplate(const TImportedTemplate &t, QString *error);

// The ID of the row of a category (PP_LIST) or a template (PP_ITEMS); 0 when there is none.
qint64 ReadRowId(bool category, const QString &innerId);
