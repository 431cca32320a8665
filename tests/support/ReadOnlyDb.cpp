/*
 * Switches a scratch database to read-only with gfix, between closing and reopening the program's
 * connection to it.
 */
#include "support/ReadOnlyDb.h"

#include "support/ScratchDb.h"

#include "common/db/FbHelpers.h"

#include <QProcess>

#include <gtest/gtest.h>

bool MakeScratchDbReadOnly(ScratchDb &db)
{
    // gfix needs the database to itself to change the mode.
    CloseFireBirdDb();
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-mode"),
                                        QStringLiteral("read_only"), db.dbPath()});
    const bool ok = gfix.waitForFinished(60000) && gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "gfix failed: " << gfix.readAll().toStdString();
    // Reopened even when gfix failed, so that the test still has an open database; the result
    // tells of the failure.
    try {
        OpenFireBirdDb(ScratchDb::RelativeName());
    } catch (const EFireBirdError &e) {
        ADD_FAILURE() << "reopen failed: " << e.Message().toStdString();
        return false;
    }
    return ok;
}
