/*
 * Spells dates with month names from a fixed English table, so the locale has no effect.
 */
#include "DateText.h"

QString DateToMonthNameText(bool on, const QDate &date)
{
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (!on || !date.isValid())
        return QStringLiteral("1900-January-01");
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.day());
}
