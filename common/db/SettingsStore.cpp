#include "SettingsStore.h"

#include "FbHelpers.h"
#include "common/base/LogGuard.h"

namespace {

TFireBirdQuery *g_cache = nullptr;

// Walks from the current row to the last, then from the first to the last.
bool findSetting(TFireBirdQuery *cache, int configId)
{
    if (!cache || !cache->Active())
        return false;
    try {
        for (; !cache->Eof(); cache->Next()) {
            if (cache->FieldAsInteger(QStringLiteral("CONFIGID")) == configId)
                return true;
        }
        for (cache->First(); !cache->Eof(); cache->Next()) {
            if (cache->FieldAsInteger(QStringLiteral("CONFIGID")) == configId)
                return true;
        }
    } catch (const EFireBirdError &) {
        LogCurrentException(QStringLiteral("查找设置项"));
    }
    return false;
}

bool writeSetting(int configId, const QString &text, int value)
{
    bool ok;
    {
        // The delete and the insert: both or neither.
        TScopedTransaction unit(TScopedTransaction::JoinCaller);
        TScopedQuery query;
        ok = unit.Started()
            && ExecQuerySql(query.Query, QStringLiteral("delete from PP_CONFIG where CONFIGID = :CONFIGID"), false,
                            {{QStringLiteral("CONFIGID"), configId}})
            && ExecQuerySql(query.Query,
                            QStringLiteral("insert into PP_CONFIG (ID, CONFIGID, CONFIG_CVALUE, CONFIG_IVALUE) "
                                           "values (Gen_ID(GEN_PP_CONFIG_ID, 1), :CONFIGID, :CVALUE, :IVALUE)"),
                            false,
                            {{QStringLiteral("CONFIGID"), configId},
                             {QStringLiteral("CVALUE"), text.isNull() ? QStringLiteral("") : text},
                             {QStringLiteral("IVALUE"), value}})
            && unit.Commit();
    }
    ReloadConfigCache();
    return ok;
}

} // namespace

TFireBirdQuery *ConfigCache()
{
    return g_cache;
}

void ReloadConfigCache()
{
    if (!g_cache)
        g_cache = NewFireBirdQuery();
    const QString kept = FbLastError;
    OpenQuerySql(g_cache, QStringLiteral("select * from PP_CONFIG order by CONFIGID; "));
    FbLastError = kept;
}

void ReleaseConfigCache()
{
    ReleaseFireBirdQuery(g_cache);
}

int ReadConfigInt(TFireBirdQuery *cache, int configId, int def)
{
    if (!findSetting(cache, configId))
        return def;
    try {
        const QVariant v = cache->FieldValue(QStringLiteral("CONFIG_IVALUE"));
        return v.isNull() ? def : v.toInt();
    } catch (const EFireBirdError &) {
        return def;
    }
}

QString ReadConfigText(TFireBirdQuery *cache, int configId, const QString &def)
{
    if (!findSetting(cache, configId))
        return def;
    try {
        const QVariant v = cache->FieldValue(QStringLiteral("CONFIG_CVALUE"));
        return v.isNull() ? def : v.toString().trimmed();
    } catch (const EFireBirdError &) {
        return def;
    }
}

int ReadConfigInt(int configId, int def)
{
    return ReadConfigInt(g_cache, configId, def);
}

QString ReadConfigText(int configId, const QString &def)
{
    return ReadConfigText(g_cache, configId, def);
}

bool WriteConfigInt(int configId, int value)
{
    return writeSetting(configId, QStringLiteral(""), value);   // an empty text, not NULL
}

bool WriteConfigText(int configId, const QString &text)
{
    return writeSetting(configId, text, 0);
}
