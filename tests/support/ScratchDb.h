#pragma once

#include "support/TempAppDir.h"

#include <QString>

// A scratch database for a test: a temporary program folder holding db/QAP_DATA3.FDB, copied
// from a template that db/make-database makes once per build folder and script version.
// The database is opened with OpenFireBirdDb unless asked otherwise, and closed on destruction.
class ScratchDb
{
public:
    enum Mode { Open, FileOnly };
    explicit ScratchDb(Mode mode = Open);
    ~ScratchDb();
    ScratchDb(const ScratchDb &) = delete;
    ScratchDb &operator=(const ScratchDb &) = delete;

    // The name the program passes to OpenFireBirdDb.
    static QString RelativeName() { return QStringLiteral("db\\QAP_DATA3.FDB"); }
    QString dir() const { return m_dir.path(); }
    QString dbPath() const { return m_dir.filePath(QStringLiteral("db/QAP_DATA3.FDB")); }

    // The template file, made on first use (or the one QAP_SCRATCH_TEMPLATE names); empty with a
    // failed test when it cannot be made.
    static QString TemplatePath();

private:
    TempAppDir m_dir;
};
