#pragma once

#include <QList>
#include <QString>

// One row of PP_DataBind, the list of outside data sources.
struct TDataBindRow
{
    qint64 Id = 0;
    QString InnerId;
    QString Title;
    QString BindValue;   // file path, or connection text (stored without its password)
    QString Pym;
    int BindType = -1;   // TSourceKind
};

// The text a connection is stored as: without its password, which is kept for this run.
QString StoredBindValue(int kind, const QString &value);
// The text shown for a value: a password in a connection text is masked.
QString ShownBindValue(int kind, const QString &value);

// "select * from PP_DataBind order by id". False with the database message.
bool ReadDataBinds(QList<TDataBindRow> &rows, QString &error);
// Inserts a row (ID from GEN_PP_DATABIND_ID, INNERID a new database UUID, PYM the title's
// initials); title and value as given, the value without its password.
bool InsertDataBind(const QString &title, const QString &value, int kind, QString &error);
// Writes title, value and initials of the row with that INNERID.
bool UpdateDataBindTitle(const QString &innerId, const QString &title, const QString &value, int kind,
                         QString &error);
bool UpdateDataBindValue(const QString &innerId, const QString &value, int kind, QString &error);
bool DeleteDataBind(const QString &innerId, QString &error);
// The row with that INNERID (trimmed); false when none.
bool FindDataBind(const QString &innerId, TDataBindRow &row);
