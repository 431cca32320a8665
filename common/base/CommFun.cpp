/*
 * Gathers the small services the rest of the program leans on: folder paths, identifiers, the wait
 * window, trace points, text conversion, file listing, delays and random numbers. What must last
 * between calls sits in function-local statics: the wait hooks, the trace listener and the one
 * TCommFun. The wait calls reach the window only through the registered hooks, and UpdateWait and
 * HideWait act only after a ShowWait that found its hook. The file listings join folder and mask
 * into one pattern, which matchingNames splits again at the last slash.
 */
#include "CommFun.h"

#include "AppConstants.h"
#include "AppFolder.h"
#include "Md5.h"
#include "LogGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <QUuid>

#include <cstring>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Folders

namespace {
QString programFolder(const char *tail)
{
    // The tail brings its own leading "/", so it must start with one. It is read as Latin-1, one
    // byte per character.
    return AppDir() + QLatin1String(tail);
}
} // namespace

QString TAppPath::Path() const { return programFolder("/"); }
QString TAppPath::DBPath() const { return programFolder("/DB/"); }
QString TAppPath::Add_ins() const { return programFolder("/Add-ins/"); }
QString TAppPath::Config() const { return programFolder("/Config/"); }
QString TAppPath::Core() const { return programFolder("/Core/"); }
QString TAppPath::Report() const { return programFolder("/Report/"); }
QString TAppPath::Res() const { return programFolder("/Res/"); }

// ---------------------------------------------------------------------------------------------
// Common-functions object

namespace {
TWaitWindowHooks &WaitHooks()
{
    // Made on first use, so hooks registered during another unit's static initialization still
    // find a constructed object.
    static TWaitWindowHooks hooks;
    return hooks;
}
} // namespace

void SetWaitWindowHooks(const TWaitWindowHooks &hooks)
{
    WaitHooks() = hooks;
}

TCommFun::TCommFun() = default;

TCommFun::~TCommFun() = default;

QByteArray TCommFun::GetID() const
{
    try {
        const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        // A braced GUID is 36 characters plus two braces; any other length gives the null array
        // instead of a hash of malformed text.
        if (guid.size() != 38)
            return QByteArray();
        return Md5DigestToHexAnsi(Md5TextByChars(guid)).toUpper();
    } catch (...) {
        LogCurrentException(QStringLiteral("生成编号"));
        return QByteArray();
    }
}

QString TCommFun::GetStrID() const
{
    return QString::fromLatin1(GetID());
}

void TCommFun::ShowWait(const QString &message)
{
    // Without a Show hook the flag stays false, which also keeps UpdateWait and HideWait quiet.
    if (!WaitHooks().Show)
        return;
    WaitHooks().Show(message);
    FWaitShown = true;
}

void TCommFun::UpdateWait(const QString &message)
{
    if (!FWaitShown || !WaitHooks().Update)
        return;
    WaitHooks().Update(message);
}

void TCommFun::HideWait()
{
    if (!FWaitShown)
        return;
    // Cleared before the hook runs, so a HideWait called again from inside the hook returns at
    // once.
    FWaitShown = false;
    if (WaitHooks().Hide)
        WaitHooks().Hide();
}

TFrmWait *TCommFun::WaitWindow() const
{
    return FWaitShown && WaitHooks().Window ? WaitHooks().Window() : nullptr;
}

QString TCommFun::FrameVer() const
{
    const QString version = QCoreApplication::applicationVersion();
    // The version set on the application object wins; the built-in constant serves only when that
    // one is empty.
    return QStringLiteral(" 框架版本:") + (version.isEmpty() ? AppFileVersion : version);
}

TCommFun &CommFunInstance()
{
    static TCommFun instance;
    return instance;
}

namespace {

TTraceListener &traceListener()
{
    static TTraceListener listener;
    return listener;
}

} // namespace

void TraceHook(const QString &text)
{
    // Calling an empty std::function would throw, so an unset listener is tested for first.
    if (traceListener())
        traceListener()(text);
}

TTraceListener SetTraceListener(TTraceListener listener)
{
    // Handing back the old listener lets the caller restore it later by passing it in again.
    return std::exchange(traceListener(), std::move(listener));
}

// ---------------------------------------------------------------------------------------------
// Text helpers

qint64 TextByteLength(const QString &text)
{
    // Counts UTF-16 units, so a character outside the basic plane, stored as a surrogate pair,
    // counts as 4 bytes.
    return qint64(text.size()) * qint64(sizeof(char16_t));
}

qint64 AnsiTextLength(const QByteArray &text)
{
    return text.size();
}

QString BufferToText(const void *bytes, qint64 count)
{
    if (!bytes || count <= 0)
        return QString();
    // Two zero bytes more, so an odd count still ends in a whole zero character.
    std::vector<char16_t> units(size_t((count + 3) / 2), 0);
    // Copying into char16_t storage avoids reading the caller's bytes through a possibly
    // misaligned pointer. For a count of 3 the buffer has (3 + 3) / 2 = 3 units: one full, one
    // half filled, one zero.
    std::memcpy(units.data(), bytes, size_t(count));
    size_t n = 0;
    // Needs no bound check, because the last unit is never reached by the copy and stays zero.
    while (units[n] != 0)
        ++n;
    return QString::fromUtf16(units.data(), qsizetype(n));
}

namespace {
constexpr char16_t kFullWidthOffset = 0xFEE0;   // U+FF01 is "!" (U+0021) full width
}

QString FoldFullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // U+FF21, the wide "A", less 0xFEE0 gives U+0041. The upper limit U+FF5E gives U+007E,
        // "~".
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - kFullWidthOffset));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

QString WidenToFullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 0x21 && c.unicode() <= 0x7E)
            c = QChar(char16_t(c.unicode() + kFullWidthOffset));
    return out;
}

QString PassThroughText(const QString &text)
{
    return text;
}

QString PassThroughTextEx(const QString &text, int, int)
{
    return text;
}

// ---------------------------------------------------------------------------------------------
// Platform

bool IsWindows7() { return false; }
bool IsWindows8() { return false; }
bool IsWindowsServer() { return false; }
bool IsProgIdRegistered(const QString &) { return false; }

bool IsExcelInstalled()
{
    // Follows IsProgIdRegistered, so it is false as long as that test is.
    return IsProgIdRegistered(QStringLiteral("Excel.Application"));
}

QString GetSystemDir()
{
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

// Windows wildcard match: "*" any run, "?" one character, without regard to case.
bool wildcardMatch(QStringView name, QStringView mask)
{
    // starM is the place of the last "*" in the mask, -1 before one is met; starN is where in the
    // name the text after that star was last tried.
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size()
            && (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            // On a mismatch the last star takes in one more character and the rest of the mask is
            // tried again. With "abcb" and "*b" the first "b" fits but leaves "cb" over, so the
            // star grows until the final "b" ends both.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the mask can still match an empty run.
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

bool maskMatches(const QString &name, const QString &mask)
{
    // "*.*" means every name, with or without a dot.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return true;
    return wildcardMatch(name, mask);
}

// Names in the folder of `pattern` matching its last part, in directory order.
QStringList matchingNames(const QString &pattern)
{
    const QString native = NativeRelativePath(pattern);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : native.left(slash));
    const QString mask = native.mid(slash + 1);
    QStringList out;
    if (mask.isEmpty())
        return out;
    // The names are fetched without a name filter, so the matching rules are those of maskMatches
    // alone. On Unix the System flag also brings in pipes, sockets and broken links.
    const QStringList names = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (maskMatches(name, mask))
            out << name;
    }
    return out;
}

} // namespace

void ListFilesByMask(const QString &folder, const QString &mask, QStringList &list, bool clear)
{
    if (clear)
        list.clear();
    QString dir = NativeRelativePath(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    for (const QString &name : matchingNames(dir + mask))
        list << dir + name;
}

QStringList ListFilesByMask(const QString &folder, const QString &mask)
{
    QStringList list;
    ListFilesByMask(folder, mask, list, false);
    return list;
}

void GetFileList(const QString &folder, const QString &mask, QStringList &list)
{
    list.clear();
    const QString dir = NativeRelativePath(folder);
    for (const QString &name : matchingNames(dir + mask))
        list << dir + name;
}

std::unique_ptr<QFile> OpenFileReadWrite(const QString &fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    // ReadWrite alone does not truncate, so an existing file keeps its content.
    if (fileName.isEmpty() || !file->open(QIODevice::ReadWrite))
        return nullptr;
    return file;
}

// ---------------------------------------------------------------------------------------------
// Time and numbers

void DelayWithMessages(int ms)
{
    // A negative time becomes 0 and returns without handling events. 250 ms runs as steps of 100,
    // 100 and 50.
    int left = qBound(0, ms, 60000);
    while (left > 0) {
        const int step = qMin(left, 100);
        QThread::msleep(ulong(step));
        // Only the sleeping is counted, so slow event handlers make the whole wait longer than
        // asked.
        left -= step;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

int RandomInRange(int from, int to)
{
    if (to <= from)
        return from;
    // Works in 64 bits because the width of the range may not fit an int: from -2000000000 to
    // 2000000000 is 4000000000.
    return int(QRandomGenerator::global()->bounded(qint64(from), qint64(to)));
}
