#pragma once

#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFrmWait;

// The program's folders: the program folder followed by a fixed tail.
class TAppPath
{
public:
    QString Path() const;     // "<program>/"
    QString DBPath() const;   // "<program>/DB/"
    QString Add_ins() const;  // "<program>/Add-ins/"
    QString Config() const;   // "<program>/Config/"
    QString Core() const;     // "<program>/Core/"
    QString Report() const;   // "<program>/Report/"
    QString Res() const;      // "<program>/Res/"
};

// The common-functions object: new identifiers, the wait window, the program's folders.
class TCommFun
{
public:
    TCommFun();
    ~TCommFun();
    TCommFun(const TCommFun &) = delete;
    TCommFun &operator=(const TCommFun &) = delete;

    const TAppPath &AppPath() const { return FAppPath; }

    // 32 upper-case hexadecimal characters: MD5 (character-count convention) of a new GUID's
    // braced text. GetID gives a null array and GetStrID an empty text on an error.
    QByteArray GetID() const;
    QString GetStrID() const;

    // The wait window: the message service's one, shown without blocking. WaitWindow is the
    // window while it is shown, else null.
    void ShowWait(const QString &message);
    void UpdateWait(const QString &message);
    void HideWait();
    TFrmWait *WaitWindow() const;

    // " 框架版本:" followed by the program's file version.
    QString FrameVer() const;

private:
    TAppPath FAppPath;
    bool FWaitShown = false;
};

// The wait window lives above the base, with the message service; it registers these when it
// is linked in. Unset, the wait calls of TCommFun do nothing.
struct TWaitWindowHooks
{
    std::function<void(const QString &message)> Show;
    std::function<void(const QString &message)> Update;
    std::function<void()> Hide;
    std::function<TFrmWait *()> Window;
};
void SetWaitWindowHooks(const TWaitWindowHooks &hooks);

// The one common-functions object, made on first use.
TCommFun &CommFunInstance();

// Marks a trace point; does nothing unless a listener is set.
void TraceHook(const QString &text);
// The listener of the trace points (tests set one); none by default. Answers the one it replaces.
using TTraceListener = std::function<void(const QString &)>;
TTraceListener SetTraceListener(TTraceListener listener);

// Text helpers.
qint64 TextByteLength(const QString &text);          // characters x 2
qint64 AnsiTextLength(const QByteArray &text);        // bytes
// UTF-16 text of count bytes, up to the first zero character; empty for no bytes.
QString BufferToText(const void *bytes, qint64 count);
QString PassThroughText(const QString &text);
// Full-width characters (U+FF01-FF5E, what an input method's full-width mode types) and the
// ideographic space as their ASCII forms; every other character as it is.
QString FoldFullWidth(const QString &text);
// The ASCII printable characters (space excepted) as their full-width forms.
QString WidenToFullWidth(const QString &text);
QString PassThroughTextEx(const QString &text, int a, int b);

// Windows version tests: this system does not run on Windows, so all three answer false.
bool IsWindows7();
bool IsWindows8();
bool IsWindowsServer();
// COM class registration: there is no COM here, so nothing is registered.
bool IsProgIdRegistered(const QString &progId);
bool IsExcelInstalled();
// The Windows system folder: there is none, so the text is empty.
QString GetSystemDir();

// Adds folder + name for every entry (files and folders, hidden ones too) of the folder whose
// name matches the mask (Windows wildcards, without regard to case); a "/" is added to the
// folder first when it does not end with one. The list is cleared first when asked.
void ListFilesByMask(const QString &folder, const QString &mask, QStringList &list, bool clear);
QStringList ListFilesByMask(const QString &folder, const QString &mask);
// Clears the list, then adds folder + name (no delimiter added) for every entry matching
// folder + mask.
void GetFileList(const QString &folder, const QString &mask, QStringList &list);

// Opens a file for reading and writing, creating it when missing; null on failure.
std::unique_ptr<QFile> OpenFileReadWrite(const QString &fileName);

// Waits the given time, at most 60000 ms, in steps of 100 ms, handling pending events after each.
void DelayWithMessages(int ms);

// A random number from `from` up to but not including `to`; `from` when the range is empty.
int RandomInRange(int from, int to);

inline int BoolToInt(bool flag) { return flag ? 1 : 0; }
inline bool IntToBool(int n) { return n != 0; }
