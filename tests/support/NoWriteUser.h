#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// A user who may not write a folder the test makes read-only. Root writes every folder, so under
// root it is a throw-away user ("qapnowrite", made when missing); otherwise the test's own user.
struct TNoWriteUser
{
    uid_t Uid = 0;
    gid_t Gid = 0;

    // None, with the reason, when no such user can be had.
    static std::optional<TNoWriteUser> Get(QString *why);
    // A folder of the user's own (made when missing), for its TMPDIR and HOME.
    bool MakeOwnFolder(const QString &path) const;
    // The process runs as the user, with a home, temporary and runtime folder of its own in
    // `own`, and its own database lock folder there.
    void RunAs(QProcess &process, const QString &own) const;
    // This test program at a path in `own`, which the user reaches also where the build folder
    // is closed to others (a checkout in a private temporary folder); empty when it cannot be put
    // there.
    QString Program(const QString &own) const;
};

// Read and search by every user, written by its owner.
constexpr QFile::Permissions OpenFolderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// A program folder (its parent searchable by every user) that nobody but root may write, holding
// a Config.ini with the given text that everybody may write. False when it cannot be made.
bool MakeFolderWithoutWriteRight(const QString &folder, const QByteArray &configIni);
// Gives the folder's owner the write right back, so that it can be removed.
void GiveWriteRightBack(const QString &folder);

// The program folder "program" in `top` that two accounts print from: it and `top` searchable by
// all and written by their owner only, with a Config.ini of the given text and mode. Empty when
// it cannot be made.
QString MakeSharedProgramFolder(const QString &top, const QByteArray &configIni, mode_t iniMode);

// Starts this test program with the arguments; as the user, in its own folder `own`, where one
// is given.
void StartThisProgram(QProcess &child, const QStringList &arguments, const TNoWriteUser *user = nullptr,
                      const QString &own = QString());

// Runs fn under the umask.
template<typename Fn>
void UnderUmask(mode_t mask, Fn fn)
{
    const mode_t old = ::umask(mask);
    fn();
    ::umask(old);
}
