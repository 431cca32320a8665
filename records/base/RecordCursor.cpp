#include "RecordCursor.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString ErrorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}
} // namespace

TRecordCursor::TRecordCursor() = default;

TRecordCursor::~TRecordCursor()
{
    Close();
}

bool TRecordCursor::Open(const QString &sql, const TSqlParams &params)
{
    Close();
    FError.clear();
    QSqlDatabase db = FbConnect();
    if (!db.isValid() || !db.isOpen()) {
        FError = QStringLiteral("Database is not open");
        return false;
    }
    FQuery = std::make_unique<QSqlQuery>(db);
    FQuery->setForwardOnly(true);
    bool ok = FQuery->prepare(sql);
    if (ok) {
        for (const auto &param : params)
            FQuery->bindValue(QLatin1Char(':') + param.first, param.second);
        ok = FQuery->exec();
    }
    if (!ok || !FQuery->isSelect()) {
        FError = ok ? QStringLiteral("not a select") : ErrorText(FQuery->lastError());
        Close();
        return false;
    }
    const QSqlRecord record = FQuery->record();
    for (int i = 0; i < record.count(); ++i)
        FFields << record.fieldName(i);
    FActive = true;
    FAtEnd = false;
    return true;
}

void TRecordCursor::Close()
{
    if (FQuery) {
        FQuery->finish();
        FQuery.reset();
    }
    FFields.clear();
    FActive = false;
    FAtEnd = true;
}

int TRecordCursor::Fetch(int max, std::vector<QList<QVariant>> &rows)
{
    if (!FActive || FAtEnd)
        return 0;
    const int count = int(FFields.size());
    int n = 0;
    while (n < max) {
        if (!FQuery->next()) {
            FAtEnd = true;
            if (FQuery->lastError().isValid()) {
                FError = ErrorText(FQuery->lastError());
                LogError(QStringLiteral("读取记录失败: ") + FError);
            }
            FQuery->finish();
            break;
        }
        QList<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(FQuery->value(i));
        rows.push_back(std::move(row));
        ++n;
    }
    return n;
}
