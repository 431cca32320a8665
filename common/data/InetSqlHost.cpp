#include "InetSqlHost.h"

#include "InetMemoryData.h"
#include "common/base/Log.h"
#include "common/base/LogGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <set>

// ---- the host slots and the exported installer ----

namespace {

std::atomic<uintptr_t> g_hostSlots[InetSqlHostTableSize];
std::atomic<int> g_waitTimeoutMs{15000};

enum HostSlot { SlotFetchResult = 0, SlotRegister = 1, SlotUnregister = 2, SlotSendSql = 4,
                SlotNeverTaken = 8 };

template <typename F>
F SlotFunction(HostSlot slot)
{
    return reinterpret_cast<F>(g_hostSlots[slot].load());
}

} // namespace

extern "C" void InetSqlHostInstall(const uintptr_t *table, int32_t count, int32_t reserved)
{
    (void)reserved;
    if (!table || count <= 0)
        return;
    const int n = count < InetSqlHostTableSize ? count : InetSqlHostTableSize;
    for (int i = 0; i < n; ++i) {
        if (i != SlotNeverTaken)
            g_hostSlots[i].store(table[i]);
    }
}

// The same function under the name outside hosts look for. The assembler takes no label in
// braces, so the name is set as an alias of the C function.
asm(".globl \"{073A60DE-136B-4CB1-8A41-C5A3C5D5737E}\"\n"
    ".type \"{073A60DE-136B-4CB1-8A41-C5A3C5D5737E}\", @function\n"
    ".set \"{073A60DE-136B-4CB1-8A41-C5A3C5D5737E}\", InetSqlHostInstall\n");

void HostRegister(void *dataSet, THostWindowHandle *window, const void *dataSetGuid)
{
    if (auto f = SlotFunction<THostRegister>(SlotRegister))
        f(dataSet, window, dataSetGuid);
}

void HostUnregister(const void *dataSetGuid)
{
    if (auto f = SlotFunction<THostUnregister>(SlotUnregister))
        f(dataSetGuid);
}

bool HostSendSqlInstalled()
{
    return SlotFunction<THostSendSql>(SlotSendSql) != nullptr;
}

void HostSendSql(const QString &text, int kind, int flag, bool useDefaultDb, const void *dataSetGuid)
{
    auto f = SlotFunction<THostSendSql>(SlotSendSql);
    if (!f)
        return;
    // The host copies what it needs: the buffer is ours and goes when the call returns.
    const QString buffer = text;
    f(reinterpret_cast<const char16_t *>(buffer.utf16()), int32_t(buffer.size() * 2), kind & 0xFF,
      flag & 0xFF, 0, useDefaultDb ? 1 : 0, dataSetGuid);
}

int HostWaitTimeoutMs()
{
    return g_waitTimeoutMs.load();
}

void SetHostWaitTimeoutMs(int milliseconds)
{
    g_waitTimeoutMs.store(milliseconds);
}

// ---- the hidden window ----

namespace {

QEvent::Type HostMessageEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class HostMessageEvent : public QEvent
{
public:
    explicit HostMessageEvent(uint32_t message)
        : QEvent(HostMessageEventType())
        , Message(message)
    {
    }
    uint32_t Message;
};

struct NoFieldBlock
{
};

void LogLoadError(const QString &message)
{
    const EDatabaseError error(message);
    LogException(&error, QStringLiteral("FillDataSet->Result"));
}

} // namespace

THostWindow::THostWindow(TCustomInetMemoryData *dataSet)
    : m_dataSet(dataSet)
    , m_block{{&THostWindow::PostMessageEntry, &THostWindow::SendMessageEntry}, this}
{
}

THostWindow::~THostWindow() = default;

void THostWindow::PostMessageEntry(THostWindowHandle *window, uint32_t message, uintptr_t, intptr_t)
{
    if (!window)
        return;
    THostWindow *self = reinterpret_cast<Block *>(window)->window;
    QCoreApplication::postEvent(self, new HostMessageEvent(message));
}

intptr_t THostWindow::SendMessageEntry(THostWindowHandle *window, uint32_t message, uintptr_t, intptr_t)
{
    if (!window)
        return 0;
    THostWindow *self = reinterpret_cast<Block *>(window)->window;
    if (QThread::currentThread() == self->thread())
        return self->HostWndProc(message);
    intptr_t result = 0;
    QMetaObject::invokeMethod(
        self, [self, message, &result] { result = self->HostWndProc(message); },
        Qt::BlockingQueuedConnection);
    return result;
}

bool THostWindow::event(QEvent *event)
{
    if (event->type() == HostMessageEventType()) {
        HostWndProc(static_cast<HostMessageEvent *>(event)->Message);
        return true;
    }
    return QObject::event(event);
}

intptr_t THostWindow::HostWndProc(uint32_t message)
{
    try {
        if (message == HostFillMessage)
            FillFromResultBlock(*m_dataSet);
        else if (message == HostDoneMessage)
            m_dataSet->SetHostEvent();
    } catch (...) {
        LogCurrentException(QStringLiteral("处理数据主机消息"));
        // Nothing raised while handling a message leaves the window.
    }
    return 0;
}

// ---- loading a result block ----

bool FillFromResultBlock(TCustomInetMemoryData &ds)
{
    auto fetch = SlotFunction<THostFetchResult>(SlotFetchResult);
    if (!fetch)
        return false;
    THostResult *result = fetch(&ds.DataSetGuid);
    if (!result)
        return false;

    const TDataSetNotifyEvent afterScroll = ds.AfterScroll;
    const TDataSetNotifyEvent afterOpen = ds.AfterOpen;
    const TDataSetNotifyEvent afterPost = ds.AfterPost;
    const TDataSetNotifyEvent beforePost = ds.BeforePost;
    const TDataSetNotifyEvent afterInsert = ds.AfterInsert;
    ds.AfterScroll = nullptr;
    ds.AfterInsert = nullptr;

    bool success = false;
    bool controlsDisabled = false;
    TBookmark bookmark = InvalidBookmark;
    try {
        std::vector<THostFieldRecord> fields;
        QString error;
        if (!result->FieldBlock)
            throw NoFieldBlock();
        bookmark = ds.GetBookmark();
        ds.EmptyTable();
        ds.Close();
        if (!ReadHostFieldBlock(result->FieldBlock, result->FieldBlockSize, fields, error))
            throw EDatabaseError(error);

        ds.ClearFields();
        for (const THostFieldRecord &field : fields) {
            ds.AddFieldDef(field.Name, WireTypeToFieldType(field.WireType),
                           WireFieldSize(field.WireType, field.Size));
        }
        ds.CreateFields();
        ds.Open();
        ds.DisableControls();
        controlsDisabled = true;

        std::vector<THostColumn> columns;
        if (result->RowBlock
            && !ReadHostRowBlock(result->RowBlock, result->RowBlockSize, result->ColumnCount, columns,
                                 error)) {
            LogLoadError(error);
            ds.EmptyTable();
        }

        bool sameLength = !columns.empty();
        for (const THostColumn &column : columns)
            sameLength = sameLength && column.Cells.size() == columns.front().Cells.size();
        if (sameLength) {
            if (columns.size() > size_t(ds.FieldCount()))
                throw EDatabaseError(QStringLiteral("more columns than fields"));
            const size_t rows = columns.front().Cells.size();
            std::vector<QVariant> row(size_t(ds.FieldCount()));
            ds.ReserveRows(int(rows));
            for (size_t r = 0; r < rows; ++r) {
                for (size_t j = 0; j < row.size(); ++j) {
                    if (j < columns.size()) {
                        const THostCell &cell = columns[j].Cells[r];
                        row[j] = HostCellValue(ds.Fields(int(j))->DataType(), cell.Data, cell.Length);
                    } else {
                        row[j] = QVariant();
                    }
                }
                ds.AppendRawRow(row.data());
            }
        } else {
            ds.EmptyTable();
        }

        std::set<int> named;
        for (const THostColumn &column : columns)
            named.insert(column.FieldIndex);
        for (int i = 0; i < int(fields.size()); ++i) {
            if (!named.empty() && !named.count(i)) {
                ds.EmptyTable();
                LogLoadError(QStringLiteral("FillDataSet Not Find Field Index:%1").arg(i));
            }
        }

        ds.AfterScroll = afterScroll;
        ds.AfterOpen = afterOpen;
        if (ds.AfterOpen && ds.Active())
            ds.AfterOpen(ds);
        ds.First();
        ds.SetHostEvent();
        success = true;
    } catch (const NoFieldBlock &) {
        // Nothing to load: the data set closes without a log line.
    } catch (const std::exception &e) {
        LogException(&e, QStringLiteral("FillDataSet->Result"));
    } catch (...) {
        LogCurrentException(QStringLiteral("FillDataSet->Result"));
    }

    try {
        result->Consumed = 1;
        ds.AfterScroll = afterScroll;
        ds.AfterOpen = afterOpen;
        ds.AfterPost = afterPost;
        ds.BeforePost = beforePost;
        ds.AfterInsert = afterInsert;
        if (controlsDisabled)
            ds.EnableControls();
        if (success) {
            if (!ds.IsEmpty() && bookmark != InvalidBookmark)
                ds.GotoBookmark(bookmark);
        } else {
            ds.Close();
        }
    } catch (...) {
        LogCurrentException(QStringLiteral("FillDataSet->收尾"));
    }
    return success;
}

// ---- sending SQL and waiting ----

bool TCustomInetMemoryData::OpenSql()
{
    if (!HostSendSqlInstalled())
        return true;
    HostSendSql(SqlText(), 1, 1, UseDefaultDb, &DataSetGuid);
    try {
        WaitForHostData();
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}

void TCustomInetMemoryData::ExecSql(bool wait, int flag)
{
    if (!HostSendSqlInstalled())
        return;
    HostSendSql(SqlText(), 0, flag, UseDefaultDb, &DataSetGuid);
    if (wait)
        WaitForHostData();
}

void TCustomInetMemoryData::WaitForHostData()
{
    // The wait cursor while the host works; other windows keep running meanwhile.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    struct CursorBack {
        bool gui;
        ~CursorBack()
        {
            if (gui)
                QGuiApplication::restoreOverrideCursor();
        }
    } cursorBack{gui};

    m_hostEvent = false;
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the event loop now and then, so that a silent host still ends in the timeout.
    QTimer tick;
    tick.start(5);
    while (!m_hostEvent) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (m_hostEvent)
            break;
        if (elapsed.elapsed() >= HostWaitTimeoutMs())
            throw EDatabaseError(QStringLiteral("等待服务端数据超时"));
    }
}
