#include "IniFile.h"

#include "AppFolder.h"
#include "GbkCodec.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

namespace {

const char Utf8Bom[] = "\xEF\xBB\xBF";

// What identifies one version of the file on disk; a change means another writer was there.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stampOf(const QString &fileName)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(bytes);
    Q_UNUSED(text);
    return !dec.hasError();
}

std::string toKey(const QString &s)
{
    return s.toUtf8().toStdString();
}

// Windows drops one pair of matching quotes around a value.
QString unquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Integers as Delphi reads them: decimal, or hexadecimal after "$" or "0x".
bool parseInt64(const QString &text, qint64 &out)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        t.remove(0, 1);
        base = 16;
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t.remove(0, 2);
        base = 16;
    }
    if (t.isEmpty() || t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))
        return false;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (v > qulonglong(std::numeric_limits<qint64>::max()) + (neg ? 1u : 0u))
        return false;
    out = neg ? qint64(0 - v) : qint64(v);
    return true;
}

// A section line without its closing bracket names the section by the rest of the line, as
// Windows reads it; the parser would run the name on into the following lines.
QByteArray closeSectionLines(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 16);
    qsizetype pos = 0;
    while (pos <= bytes.size()) {
        // A line ends at CR, LF or CR LF, as the parser ends it.
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        QByteArray line = bytes.mid(pos, end - pos);
        if (line.trimmed().startsWith('[') && !line.contains(']'))
            line += ']';
        out += line;
        if (end >= bytes.size())
            break;
        const qsizetype next = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
        out += bytes.mid(end, next - end);
        pos = next;
    }
    return out;
}

} // namespace

struct TIniFile::Private {
    QString fileName;
    mutable std::recursive_mutex mutex;
    mutable CSimpleIniA ini{false, false, false};
    mutable FileStamp stamp;
    mutable bool loaded = false;
    mutable bool bom = false;
    mutable QByteArrayList head;   // comment lines above everything else

    // Keeps the comment block at the top of the file for ourselves (the parser would take only a
    // part of it) and answers the rest.
    QByteArray takeHead(const QByteArray &bytes) const
    {
        head.clear();
        qsizetype pos = 0;
        while (pos < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', pos);
            if (end < 0)
                end = bytes.size();
            QByteArray line = bytes.mid(pos, end - pos);
            if (line.endsWith('\r'))
                line.chop(1);
            const QByteArray t = line.trimmed();
            if (!t.isEmpty() && t[0] != ';' && t[0] != '#')
                break;
            head << line;
            pos = end + 1;
        }
        while (!head.isEmpty() && head.last().trimmed().isEmpty())
            head.removeLast();
        return bytes.mid(pos);
    }

    void configure() const
    {
        ini.SetSpaces(false);
        ini.SetUnicode(false);
    }

    void load() const
    {
        ini.Reset();
        configure();
        bom = false;
        head.clear();
        stamp = stampOf(fileName);
        loaded = true;
        QFile f(fileName);
        if (!stamp.exists || !f.open(QIODevice::ReadOnly))
            return;
        QByteArray bytes = f.readAll();
        if (bytes.startsWith(Utf8Bom)) {
            bom = true;
            bytes.remove(0, 3);
        }
        if (!isUtf8(bytes))
            bytes = GbkDecode(bytes).toUtf8();
        bytes = closeSectionLines(takeHead(bytes));
        ini.LoadData(bytes.constData(), size_t(bytes.size()));
        configure();
    }

    // Reads the file again when it changed on disk since we last saw it.
    void refresh() const
    {
        if (!loaded || !(stampOf(fileName) == stamp))
            load();
    }

    // The file as Windows writes it: sections and keys in their order, each comment above what it
    // belongs to, CR LF line ends, a blank line between sections.
    std::string serialize() const
    {
        std::string out;
        for (const QByteArray &line : head)
            out += line.toStdString() + "\r\n";
        auto comment = [&out](const char *text) {
            if (!text || !*text)
                return;
            const QStringList lines =
                QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
            for (const QString &line : lines)
                out += line.toStdString() + "\r\n";
        };
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        sections.sort(CSimpleIniA::Entry::LoadOrder());
        bool first = head.isEmpty();
        bool atTop = true;
        for (const auto &section : sections) {
            if (!first)
                out += "\r\n";
            first = false;
            comment(section.pComment);
            // The nameless section goes without a header only above every other one; further
            // down its keys would join the section before it.
            if (*section.pItem || !atTop)
                out += std::string("[") + section.pItem + "]\r\n";
            atTop = false;
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(section.pItem, keys);
            keys.sort(CSimpleIniA::Entry::LoadOrder());
            for (const auto &key : keys) {
                comment(key.pComment);
                const char *value = ini.GetValue(section.pItem, key.pItem, "");
                out += std::string(key.pItem) + "=" + value + "\r\n";
            }
        }
        return out;
    }

    bool save()
    {
        const std::string data = serialize();
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        bool ok = true;
        if (bom)
            ok = f.write(Utf8Bom, 3) == 3;
        ok = ok && f.write(data.data(), qint64(data.size())) == qint64(data.size());
        ok = f.flush() && ok;
        f.close();
        stamp = stampOf(fileName);
        return ok;
    }

    bool lookup(const QString &section, const QString &key, QString &value) const
    {
        const char *v = ini.GetValue(toKey(section).c_str(), toKey(key).c_str(), nullptr);
        if (!v)
            return false;
        value = unquote(QString::fromUtf8(v));
        return true;
    }
};

TIniFile::TIniFile(const QString &fileName)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const
{
    return d->fileName;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    QString value;
    return d->lookup(section, key, value) ? value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const qint64 v = ReadInt64(section, key, def);
    return (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? def : int(v);
}

qint64 TIniFile::ReadInt64(const QString &section, const QString &key, qint64 def) const
{
    qint64 v = 0;
    return parseInt64(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    qint64 v = 0;
    return parseInt64(text, v) ? v != 0 : def;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    bool ok = false;
    const double v = ReadString(section, key, QString()).trimmed().toDouble(&ok);
    return ok ? v : def;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    // A line break inside a value would split it into a second key on reading.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (d->ini.SetValue(toKey(section).c_str(), toKey(key).c_str(), toKey(v).c_str()) < 0)
        return false;
    return d->save();
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteInt64(const QString &section, const QString &key, qint64 value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString &section) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    return d->ini.GetSection(toKey(section).c_str()) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    QString value;
    return d->lookup(section, key, value);
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    CSimpleIniA::TNamesDepend keys;
    d->ini.GetAllKeys(toKey(section).c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &k : keys)
        out << QString::fromUtf8(k.pItem);
    return out;
}

QStringList TIniFile::ReadSections() const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    CSimpleIniA::TNamesDepend sections;
    d->ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto &s : sections) {
        // Lines above the first section header form an unnamed section of their own.
        if (*s.pItem)
            out << QString::fromUtf8(s.pItem);
    }
    return out;
}

bool TIniFile::EraseSection(const QString &section)
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    if (!d->ini.Delete(toKey(section).c_str(), nullptr))
        return true;
    return d->save();
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    if (!d->ini.Delete(toKey(section).c_str(), toKey(key).c_str()))
        return true;
    return d->save();
}

void TIniFile::Reload()
{
    std::lock_guard lock(d->mutex);
    d->load();
}

TIniFile &ConfigIni()
{
    // One object per path; a test that moves the program folder gets a fresh one, and
    // references handed out earlier stay valid.
    // Never freed: log lines written while the process ends may still read it.
    static auto *mutex = new std::mutex;
    static auto *files = new std::map<QString, std::unique_ptr<TIniFile>>;
    const QString path = AppFilePath(QStringLiteral("Config.ini"));
    std::lock_guard lock(*mutex);
    auto &slot = (*files)[path];
    if (!slot)
        slot = std::make_unique<TIniFile>(path);
    return *slot;
}
