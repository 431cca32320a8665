#pragma once

#include <QDate>
#include <QString>

// "2014-March-5"; "1900-January-01" when the flag is off or the date is not valid.
QString DateToMonthNameText(bool on, const QDate &date);
