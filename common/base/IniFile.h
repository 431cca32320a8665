#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// An INI file with Windows semantics: sections and keys without regard to case, file order and
// comments kept on write; read as UTF-8 (GBK for files written on Windows), written as UTF-8.
// Every write goes straight through to the file.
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

    // Each write returns false when the file cannot be written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    // The same, written to a new file that is flushed to disk and renamed over the old one:
    // after a crash the file holds the old or the new value, never a cut file.
    bool WriteStringReplacing(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteInt64(const QString &section, const QString &key, qint64 value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value);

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
