#pragma once

#include <QObject>
#include <QStringList>

// Holds a SQL text (long scripts kept with a window and read when needed).
class TInetSqlText : public QObject
{
public:
    explicit TInetSqlText(QObject *owner = nullptr)
        : QObject(owner)
    {
    }

    const QStringList &GetSql() const { return m_sql; }
    void SetSql(const QStringList &sql) { m_sql = sql; }

private:
    QStringList m_sql;
};
