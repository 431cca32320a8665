#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Day 0 of the platform's date numbers, what a stored date that is no date reads as.
inline const QDate DateDayZero{1899, 12, 30};

// An INI file with Windows semantics: sections and keys without regard to case, a key written
// twice read from its first line, file order and comments kept on write; read line by line as
// UTF-8 or GBK (files written on Windows), or as UTF-16 after its mark, and written as UTF-8 (see
// IniText.h). A file that could not be read as it stands (a key written twice counts too) is copied
// to "<name>.damaged-yyyyMMdd-HHmmss" before it is first written over.
// Every write goes straight through to the file (through a symbolic link to the file it names):
// under the writer lock (WriterLock.h), the file is read again, changed and put in place by
// renaming a new file over it, so programs and objects writing different keys of one file lose
// none of each other's, and a crash leaves the old file or the new one whole. In a folder that
// takes no new file the file is rewritten in place: a copy of its new text is first added to the
// file itself and synced, so that a rewrite cut short reads as its new text for every account that
// reads the file, as long as the text before the copy is what the rewrite left (IniJournal.h): a
// person's edit after it wins. Where the copy cannot be added the write fails and the file stays as
// it was.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    qint64 ReadInt64(const QString &section, const QString &key, qint64 def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;
    // A date written as yyyy-MM-dd, else in the system's short form; def when the key is missing
    // or empty, DateDayZero when its text is no date.
    QDate ReadDate(const QString &section, const QString &key, const QDate &def) const;

    // Each write returns false when the file cannot be written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteInt64(const QString &section, const QString &key, qint64 value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value);
    // As yyyy-MM-dd; an invalid date as DateDayZero.
    bool WriteDate(const QString &section, const QString &key, const QDate &value);

    // One read and write of a key under the file's lock, so that no other writer comes between:
    // change gets the value on disk now (none when the key is absent) and returns the value to
    // write, or none to leave the file as it is. False when the file cannot be read or written.
    bool UpdateString(const QString &section, const QString &key,
                      const std::function<std::optional<QString>(const std::optional<QString> &current)> &change);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;   // key names, in file order
    QStringList ReadSections() const;
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);

    // Reads the file again from disk.
    void Reload();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The one object for Config.ini beside the program, created on first use.
TIniFile &ConfigIni();

// An earlier version kept a full copy of each file it rewrote in place in a folder of the writing
// user's own (~/.local/share/QapLetter/in-place). Removes those older than `before`, but the copies
// of the files given: they are read until their file is next written, which removes them. The
// removed paths.
QStringList RemoveInPlaceCopies(const QDateTime &before, const QStringList &keepFor);
