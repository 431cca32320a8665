#pragma once

#include "HostResult.h"

#include <QObject>

#include <cstdint>

class TCustomInetMemoryData;

// The link to an outside data host. A host installs itself by calling the function that the
// programs export as "{073A60DE-136B-4CB1-8A41-C5A3C5D5737E}" (found with dlsym), handing over
// a table of eleven pointer-sized entries:
//   0 HostFetchResult   THostResult *(const void *dataSetGuid)
//   1 HostRegister      void (void *dataSet, THostWindowHandle *window, const void *dataSetGuid)
//   2 HostUnregister    void (const void *dataSetGuid)
//   4 HostSendSql       void (const char16_t *text, int32_t byteLength, int32_t kind,
//                             int32_t flag, int32_t reserved, int32_t useDefaultDb,
//                             const void *dataSetGuid)
//   3, 5-10 kept for the host; entry 8 is never taken over.
// The GUID is the data set's 16 bytes in the usual GUID layout. In HostSendSql the text is
// UTF-16 without terminator (the buffer is freed when the call returns), kind is 1 for a query
// and 0 for a statement, and only the low byte of the four middle arguments counts.

using THostFetchResult = THostResult *(*)(const void *dataSetGuid);
struct THostWindowHandle;
using THostRegister = void (*)(void *dataSet, THostWindowHandle *window, const void *dataSetGuid);
using THostUnregister = void (*)(const void *dataSetGuid);
using THostSendSql = void (*)(const char16_t *text, int32_t byteLength, int32_t kind, int32_t flag,
                              int32_t reserved, int32_t useDefaultDb, const void *dataSetGuid);

constexpr int InetSqlHostTableSize = 11;

// The messages a host sends a data set's window.
constexpr uint32_t HostFillMessage = 1035;  // the result block is ready: fetch and load it
constexpr uint32_t HostDoneMessage = 1036;  // the request is finished

// What a host gets as a data set's window: it posts (from any thread) or sends (waiting for
// the answer) its messages through these entries.
struct THostWindowHandle
{
    void (*PostMessage)(THostWindowHandle *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    intptr_t (*SendMessage)(THostWindowHandle *window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

extern "C" {
// The exported installer (also reachable under its GUID name): copies entries 0 to count - 1,
// at most eleven, into the program's host slots; the others keep what they held.
void InetSqlHostInstall(const uintptr_t *table, int32_t count, int32_t reserved);
}

// The program's side: each calls the installed callback and does nothing without one.
void HostRegister(void *dataSet, THostWindowHandle *window, const void *dataSetGuid);
void HostUnregister(const void *dataSetGuid);
void HostSendSql(const QString &text, int kind, int flag, bool useDefaultDb, const void *dataSetGuid);
bool HostSendSqlInstalled();

// How long a data set waits for its host (15 s unless changed).
int HostWaitTimeoutMs();
void SetHostWaitTimeoutMs(int milliseconds);

// Loads the host's result block for the data set (see the result block's layout); true when
// the rows were loaded.
bool FillFromResultBlock(TCustomInetMemoryData &dataSet);

// The hidden window of a data set: the host's messages arrive here as events.
class THostWindow : public QObject
{
public:
    explicit THostWindow(TCustomInetMemoryData *dataSet);
    ~THostWindow() override;

    THostWindowHandle *Handle() { return &m_block.handle; }
    TCustomInetMemoryData *DataSet() const { return m_dataSet; }

    // Handles one host message; errors are swallowed.
    intptr_t HostWndProc(uint32_t message);

protected:
    bool event(QEvent *event) override;

private:
    struct Block
    {
        THostWindowHandle handle;  // first, so that the handle's address is the block's
        THostWindow *window;
    };
    static void PostMessageEntry(THostWindowHandle *window, uint32_t message, uintptr_t, intptr_t);
    static intptr_t SendMessageEntry(THostWindowHandle *window, uint32_t message, uintptr_t, intptr_t);

    TCustomInetMemoryData *m_dataSet;
    Block m_block;
};
