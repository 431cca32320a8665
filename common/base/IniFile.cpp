#include "IniFile.h"

#include "AppFolder.h"
#include "FileSteps.h"
#include "IniJournal.h"
#include "IniText.h"
#include "Log.h"
#include "TempName.h"
#include "WriterLock.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cctype>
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

std::string toKey(const QString &s)
{
    return s.toUtf8().toStdString();
}

// A key name as the reader gives it back: the marks among the blanks at its start go, as they go
// from the start of every line read.
std::string toKeyName(const QString &key)
{
    QString name = key;
    for (qsizetype i = 0; i < name.size();) {
        if (name.at(i) == QChar(0xFEFF))
            name.remove(i, 1);
        else if (name.at(i) == QLatin1Char(' ') || name.at(i) == QLatin1Char('\t'))
            ++i;
        else
            break;
    }
    return toKey(name);
}

// A name or value as stored: a byte-order mark at its start stays (QString::fromUtf8 would drop
// it, and the name would no longer find its own section or key).
QString fromIni(const char *text)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(QByteArrayView(text));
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

// Integers: blanks around, an optional sign, then decimal digits, or hexadecimal digits after "$"
// or "0x"; a number outside the range of qint64 is none.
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

// A "[" line without its "]" is no section header. The parser would otherwise keep a pointer into
// that line as the current section and make up a section whose name runs on into the next lines,
// growing by one line on every rewrite. It is kept as a comment; its keys stay in the section above,
// as Windows reads them.
QByteArray commentBrokenSectionLines(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 16);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype first = pos;
        while (first < end && (bytes[first] == ' ' || bytes[first] == '\t'))
            ++first;
        if (first < end && bytes[first] == '['
            && !std::any_of(bytes.constData() + first, bytes.constData() + end, [](char c) { return c == ']'; }))
            out += ';';
        out += bytes.mid(pos, end - pos);
        qsizetype next = end;
        while (next < bytes.size() && (bytes[next] == '\n' || bytes[next] == '\r'))
            ++next;
        out += bytes.mid(end, next - end);
        pos = next;
    }
    return out;
}

// A file we may write in a folder we may not: the journal (IniJournal.h) is appended and synced,
// the new text written over the start of the file, and the file cut to the text's length.
bool rewriteInPlace(const QByteArray &target, const QByteArray &text)
{
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const off_t oldSize = st.st_size;
    QByteArray old(qsizetype(oldSize), Qt::Uninitialized);
    for (qsizetype got = 0; got < old.size();) {
        const ssize_t n = ::pread(fd, old.data() + got, size_t(old.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        got += n;
    }
    const QByteArray journal = InPlaceJournal(old, text);
    if (!WriteAllAt(fd, journal, oldSize) || ::fsync(fd) != 0) {
        const int error = errno;
        // The old text stays as it was.
        if (::ftruncate(fd, oldSize) == 0)
            ::fsync(fd);
        ::close(fd);
        LogError(QStringLiteral("%1 is not written: its folder takes no new file, and the copy of its new text cannot be added to it: %2")
                     .arg(QFile::decodeName(target), QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    bool ok = WriteAllAt(fd, text, 0) && ::ftruncate(fd, off_t(text.size())) == 0;
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// An earlier version kept the full copy of a file rewritten in place in a folder of the writing
// user's own, one copy per file; a rewrite it left cut short is still read from there.
QString inPlaceCopyFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/QapLetter/in-place");
}

QString inPlaceCopyPath(const QString &target)
{
    const QString folder = inPlaceCopyFolder();
    if (folder.isEmpty())
        return QString();
    const QByteArray name =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(target).absoluteFilePath()), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

// The copy's first line names the file it belongs to by device and inode.
QByteArray inPlaceCopyHead(const FileStamp &stamp)
{
    return QByteArray::number(quint64(stamp.dev)) + ' ' + QByteArray::number(quint64(stamp.ino)) + '\n';
}

// Replaces the file whole, or rewrites it in place where its folder takes no new file. A symbolic
// link stays, and the file it names is written.
bool replaceFile(const QString &fileName, const QByteArray &text)
{
    const QString targetName = WriteTargetPath(fileName);
    const QByteArray target = QFile::encodeName(targetName);
    bool ok = ReplaceFileWhole(target, text);
    if (!ok && (errno == EACCES || errno == EPERM))
        ok = rewriteInPlace(target, text);
    // A copy an earlier version kept is done with once the file is whole.
    if (ok) {
        const QString copy = inPlaceCopyPath(targetName);
        if (!copy.isEmpty())
            ::unlink(QFile::encodeName(copy).constData());
    }
    return ok;
}

// The file as an earlier version's rewrite in place meant it, where a kill cut that rewrite short:
// the bytes on disk are then the start of its full copy. Otherwise the bytes as they are.
QByteArray completeCutShort(const QString &fileName, const FileStamp &stamp, const QByteArray &bytes)
{
    const QString copyPath = inPlaceCopyPath(WriteTargetPath(fileName));
    QFile copy(copyPath);
    if (copyPath.isEmpty() || !copy.open(QIODevice::ReadOnly))
        return bytes;
    const QByteArray all = copy.readAll();
    const qsizetype head = all.indexOf('\n');
    if (head < 0 || all.left(head + 1) != inPlaceCopyHead(stamp))
        return bytes;
    const QByteArray full = all.mid(head + 1);
    if (full.size() <= bytes.size() || !full.startsWith(bytes))
        return bytes;
    LogError(QStringLiteral("%1 was cut short while it was rewritten (%2 of %3 bytes): read from its full copy %4")
                 .arg(fileName)
                 .arg(bytes.size())
                 .arg(full.size())
                 .arg(copyPath));
    return full;
}

} // namespace

struct TIniFile::Private {
    QString fileName;
    mutable std::recursive_mutex mutex;
    // Every line of a key is kept as it is read, so the first one can win (as on Windows); writes
    // replace them all.
    mutable CSimpleIniA ini{false, true, false};
    mutable FileStamp stamp;
    mutable bool loaded = false;
    mutable bool bom = false;
    mutable QByteArrayList head;   // comment lines above everything else
    mutable QString damage;        // why the file on disk is kept aside before a write; empty: it is whole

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

    // False when the file is there but cannot be read.
    bool load() const
    {
        ini.Reset();
        configure();
        bom = false;
        damage.clear();
        head.clear();
        stamp = stampOf(fileName);
        loaded = true;
        QFile f(fileName);
        if (!stamp.exists)
            return true;
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const TIniText text = ReadIniText(completeCutShort(fileName, stamp, WithoutInPlaceJournal(fileName, f.readAll())));
        bom = text.Utf8Mark;
        damage = text.Damage;
        const QByteArray bytes = takeHead(commentBrokenSectionLines(text.Utf8));
        ini.LoadData(bytes.constData(), size_t(bytes.size()));
        configure();
        const QString twice = keysWrittenTwice();
        if (!twice.isEmpty())
            damage += (damage.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("keys written twice: ") + twice;
        return true;
    }

    // "section/key" of each key that has more than one line, comma-separated.
    QString keysWrittenTwice() const
    {
        QStringList twice;
        CSimpleIniA::TNamesDepend sections;
        ini.GetAllSections(sections);
        for (const auto &section : sections) {
            CSimpleIniA::TNamesDepend keys;
            ini.GetAllKeys(section.pItem, keys);
            for (const auto &key : keys) {
                bool multiple = false;
                ini.GetValue(section.pItem, key.pItem, nullptr, &multiple);
                if (multiple)
                    twice << fromIni(section.pItem) + QLatin1Char('/') + fromIni(key.pItem);
            }
        }
        return twice.join(QStringLiteral(", "));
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

    // Before a damaged file is replaced by what could be read of it, the file itself is kept
    // beside it. False when the copy could not be made.
    bool keepDamaged() const
    {
        const QString copy =
            fileName + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString target = copy;
        for (int n = 2; QFile::exists(target); ++n)
            target = copy + QStringLiteral("-%1").arg(n);
        if (!QFile::copy(fileName, target)) {
            LogError(QStringLiteral("%1 is damaged (%2) and could not be kept as %3; not written")
                         .arg(fileName, damage, target));
            return false;
        }
        LogError(QStringLiteral("%1 is damaged (%2): kept as %3, the lines that could be read are written back as UTF-8")
                     .arg(fileName, damage, target));
        return true;
    }

    bool save()
    {
        const std::string text = serialize();
        const bool ok = replaceFile(fileName, (bom ? QByteArray(Utf8Bom) : QByteArray()) + QByteArray(text.data(), qsizetype(text.size())));
        stamp = stampOf(fileName);
        return ok;
    }

    // One change of the file: under the lock, the file as it is now on disk (another program may
    // have written it), the change, and the new file in place.
    template<typename Change>
    bool modify(Change change)
    {
        // Writers take turns, from the re-read before a change until the new file is in place.
        TWriterLock lock(fileName, true);
        // A file that is there but unreadable is not replaced by one holding only this change.
        if (!lock.Held() || !load())
            return false;
        if (!change())
            return true;
        if (!damage.isEmpty() && !keepDamaged())
            return false;
        return save();
    }

    // Replaces every line of the key by one, where its first line was, under the name as the file
    // spells it.
    bool setValue(const QString &section, const QString &key, const QString &value)
    {
        const std::string sectionName = toKey(section);
        std::string keyName = toKeyName(key);
        // A line the reader would drop is not written: the key would read back as missing.
        const std::string text = toKey(value);
        if (qsizetype(keyName.size() + 1 + text.size()) > IniMaxLineLength || qsizetype(sectionName.size() + 2) > IniMaxLineLength) {
            LogError(QStringLiteral("%1 is not written: [%2] %3 is longer than a line of it may be (%4 bytes)")
                         .arg(fileName, section.left(100), key.left(100))
                         .arg(IniMaxLineLength));
            return false;
        }
        if (const CSimpleIniA::TKeyVal *keys = ini.GetSection(sectionName.c_str())) {
            const auto found = keys->find(CSimpleIniA::Entry(keyName.c_str()));
            if (found != keys->end())
                keyName = found->first.pItem;
        }
        return ini.SetValue(sectionName.c_str(), keyName.c_str(), text.c_str(), nullptr, true) >= 0;
    }

    bool lookup(const QString &section, const QString &key, QString &value) const
    {
        const char *v = ini.GetValue(toKey(section).c_str(), toKeyName(key).c_str(), nullptr);
        if (!v)
            return false;
        value = unquote(fromIni(v));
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
    // A line break inside a value would split it into a second key on reading.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    bool set = false;
    const bool saved = d->modify([&] {
        set = d->setValue(section, key, v);
        return set;
    });
    return set && saved;
}

bool TIniFile::UpdateString(const QString &section, const QString &key,
                            const std::function<std::optional<QString>(const std::optional<QString> &current)> &change)
{
    std::lock_guard lock(d->mutex);
    bool set = true;
    const bool saved = d->modify([&] {
        std::optional<QString> current;
        QString value;
        if (d->lookup(section, key, value))
            current = value;
        std::optional<QString> next = change(current);
        if (!next)
            return false;
        next->replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        set = d->setValue(section, key, *next);
        return set;
    });
    return set && saved;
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

QDate TIniFile::ReadDate(const QString &section, const QString &key, const QDate &def) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    if (text.isEmpty())
        return def;
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QLocale::system().toDate(text, QLocale::ShortFormat);
    return date.isValid() ? date : DateDayZero;
}

bool TIniFile::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    return WriteString(section, key, (value.isValid() ? value : DateDayZero).toString(QStringLiteral("yyyy-MM-dd")));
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
        out << fromIni(k.pItem);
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
            out << fromIni(s.pItem);
    }
    return out;
}

bool TIniFile::EraseSection(const QString &section)
{
    std::lock_guard lock(d->mutex);
    return d->modify([&] { return d->ini.Delete(toKey(section).c_str(), nullptr); });
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    std::lock_guard lock(d->mutex);
    return d->modify([&] { return d->ini.Delete(toKey(section).c_str(), toKeyName(key).c_str()); });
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

QStringList RemoveInPlaceCopies(const QDateTime &before, const QStringList &keepFor)
{
    QStringList removed;
    const QString folder = inPlaceCopyFolder();
    if (folder.isEmpty())
        return removed;
    QStringList kept;
    for (const QString &file : keepFor)
        kept << inPlaceCopyPath(WriteTargetPath(file));
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (info.lastModified() < before && !kept.contains(info.filePath()) && QFile::remove(info.filePath()))
            removed << info.filePath();
    }
    return removed;
}
