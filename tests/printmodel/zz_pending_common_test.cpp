// Temporary stand-ins for common services that have not landed yet; removed on merge.
#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"

#include <QSettings>

void LogInfo(const QString &) {}
void LogError(const QString &) {}
void DebugLog(const QString &) {}

struct TIniFile::Private
{
    QSettings settings;
    explicit Private(const QString &f) : settings(f, QSettings::IniFormat) {}
};
TIniFile::TIniFile(const QString &fileName) : d(std::make_unique<Private>(fileName)) {}
TIniFile::~TIniFile() = default;
int TIniFile::ReadInteger(const QString &s, const QString &k, int def) const
{
    d->settings.sync();
    return d->settings.value(s + "/" + k, def).toInt();
}
double TIniFile::ReadFloat(const QString &s, const QString &k, double def) const
{
    d->settings.sync();
    return d->settings.value(s + "/" + k, def).toDouble();
}
bool TIniFile::WriteInteger(const QString &s, const QString &k, int v)
{
    d->settings.setValue(s + "/" + k, v);
    d->settings.sync();
    return true;
}
bool TIniFile::WriteFloat(const QString &s, const QString &k, double v)
{
    d->settings.setValue(s + "/" + k, v);
    d->settings.sync();
    return true;
}
TIniFile &ConfigIni()
{
    static TIniFile *ini = nullptr;
    delete ini;
    ini = new TIniFile(AppFilePath("Config.ini"));
    return *ini;
}
