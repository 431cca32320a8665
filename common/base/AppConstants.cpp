#include "AppConstants.h"

#include "IniFile.h"

#include <chrono>

QStringList CountyList;
QStringList CityList;
QStringList ProvinceList;
QStringList SurnameList;
QStringList SpareList1;
QStringList SpareList2;

qint64 TickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 StartupTickMark = TickCount() + 120000;
bool PrintRoutineEnabled = true;

QString AppTitleLine()
{
    TIniFile &ini = ConfigIni();
    return ini.ReadString(QStringLiteral("Maker"), QStringLiteral("Title"), QString())
        + QLatin1Char('|') + ini.ReadString(QStringLiteral("Maker"), QStringLiteral("Line"), QString());
}

QString ProductInfoUrl()
{
    return ConfigIni().ReadString(QStringLiteral("Maker"), QStringLiteral("ProductInfoUrl"), QString());
}
