#include "ScratchDb.h"

#include "common/db/FbHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The template's folder is named after the scripts' contents, so a changed script gives a new one.
QString scriptsDigest()
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QDir db(QStringLiteral(QAP_SOURCE_DIR "/db"));
    for (const QString &name : {QStringLiteral("make-database"), QStringLiteral("schema.sql"),
                                QStringLiteral("seed.sql"), QStringLiteral("sample-template.sql"),
                                QStringLiteral("regions.sql")}) {
        QFile file(db.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

QString ScratchDb::TemplatePath()
{
    static const QString path = [] {
        // A child process run as another user is handed a copy it may read.
        const QString given = qEnvironmentVariable("QAP_SCRATCH_TEMPLATE");
        if (!given.isEmpty())
            return given;
        const QString file = QStringLiteral(QAP_BINARY_DIR "/scratch-db/") + scriptsDigest()
            + QStringLiteral("/QAP_DATA3.FDB");
        if (QFile::exists(file))
            return file;
        // make-database builds under a temporary name and renames, so test programs that
        // race here each get a whole file.
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral(QAP_SOURCE_DIR "/db/make-database"), {file});
        const bool ok = make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit
            && make.exitCode() == 0 && QFile::exists(file);
        if (!ok) {
            ADD_FAILURE() << "db/make-database failed: " << make.readAll().toStdString();
            return QString();
        }
        return file;
    }();
    return path;
}

ScratchDb::ScratchDb(Mode mode)
{
    const QString source = TemplatePath();
    if (source.isEmpty())
        return;
    QDir().mkpath(m_dir.filePath(QStringLiteral("db")));
    if (!QFile::copy(source, dbPath())) {
        ADD_FAILURE() << "cannot copy the template database to " << dbPath().toStdString();
        return;
    }
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    if (mode == Open) {
        try {
            OpenFireBirdDb(RelativeName());
        } catch (const EFireBirdError &e) {
            ADD_FAILURE() << "cannot open the scratch database: " << e.what();
        }
    }
}

ScratchDb::~ScratchDb()
{
    CloseFireBirdDb();
}
