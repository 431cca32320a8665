#pragma once

#include <QString>
#include <QStringList>

// Values fixed at build time, shared by both programs.

// This program's number in the shared tables, settings keys and the update list.
inline constexpr int AppId = 2;

inline const QString AppVersionSuffix = QStringLiteral("(SP3)");
inline const QString AppReleaseDate = QStringLiteral("2014年11月07日");
// The programs' file version (what the version resource held on the other platform).
inline const QString AppFileVersion = QStringLiteral("5.0.0.0");

inline const QString ExcelTestFileName =
    QStringLiteral("qap_test_{B8D39A16-E518-43D8-BE6C-D19012E10B6E}.xls");
inline const QString AppMutexName = QStringLiteral("{96F15E30-3912-46D9-BD57-A9A663BFEE88}");
// The operator: there is no log-in, every run is the administrator. The name goes into the
// operation log and the print history, the id into the waybill and history rows.
inline const QString DefaultUserName = QStringLiteral("admin");
inline constexpr int DefaultUserId = -99;
// The two programs' file names in the program folder.
inline const QString MainProgramFileName = QStringLiteral("QapLetter");
inline const QString UpdaterProgramFileName = QStringLiteral("QapUpdate");

// Placeholders inserted by the data-binding SQL editor.
inline const QString WaybillNoToken = QStringLiteral("$|<面单号>|");
inline const QString OrderNoToken = QStringLiteral("$|<订单号>|");
inline const QString WaybillNameToken = QStringLiteral("$|<面单名称>|");

inline const QString FirebirdClientLibName = QStringLiteral("fbembed.dll");
inline const QString DefaultDateText = QStringLiteral("1900-January-01");
inline const QString GridCheckMark = QStringLiteral("√");

// The product title and the makers' line, joined by "|". Both are settings of Config.ini
// (section Maker, keys Title and Line), empty by default.
QString AppTitleLine();
// The address pattern of the makers' product-information page, with one "%d" (section Maker,
// key ProductInfoUrl); empty by default, and an empty address opens nothing.
QString ProductInfoUrl();

// Lists made empty at start and kept to the end: filled and read by the address recognition
// (the last two are filled by nothing).
extern QStringList CountyList;
extern QStringList CityList;
extern QStringList ProvinceList;
extern QStringList SurnameList;
extern QStringList SpareList1;
extern QStringList SpareList2;

// Milliseconds of a steady clock, the counterpart of the system tick count.
qint64 TickCount();

// Tick count at start plus 120000 ms; the main window's timer reads and renews it.
extern qint64 StartupTickMark;

// Switched on at start; the print routine tests it.
extern bool PrintRoutineEnabled;
