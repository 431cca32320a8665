/*
 * Exercises the zlib compression helpers at three levels: one direct CompressBlock call, the pool
 * of encode threads, and the loader for a separate zlib DLL. Results are checked by unpacking them
 * with the linked zlib and comparing with the input, so the tests do not depend on exact
 * compressed bytes past the two-byte header. The pool is shared state: it must be started before
 * EncodeThread and EncodeDoneEvent are used, and the test that starts it also stops it.
 */
#include "common/base/Compression.h"
#include "common/base/EncodeThread.h"
#include "common/base/ZlibLoader.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

namespace {

QByteArray inflateAll(const uint8_t *data, qint64 size, qint64 expected)
{
    QByteArray out(expected, Qt::Uninitialized);
    uLongf outSize = uLongf(expected);
    // uncompress needs the room available in outSize and writes back the real length, so a stream
    // that unpacks to more than expected fails too. The marker text then makes the caller's
    // comparison fail, where an empty array could pass for an empty input.
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &outSize, data, uLong(size)) != Z_OK)
        return QByteArray("<corrupt>");
    out.resize(qsizetype(outSize));
    return out;
}

QByteArray randomBytes(qsizetype n, quint32 seed)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

} // namespace

TEST(Compression, CompressBlockMakesAZlibStreamAtLevelFive)
{
    const QByteArray inputs[] = {
        QByteArray("x"),
        QByteArray(200000, 'a'),
        randomBytes(10000, 7),
        QStringLiteral("收件人:张三 电话:13800000000").toUtf8().repeated(100),
    };
    for (const QByteArray &in : inputs) {
        std::unique_ptr<uint8_t[]> out;
        qint64 outSize = -1;
        CompressBlock(in.constData(), in.size(), out, outSize);
        ASSERT_TRUE(out);
        ASSERT_GT(outSize, 2);
        // CMF 0x78 (deflate, 32K window); FLG level bits 01 for levels 2 to 5.
        EXPECT_EQ(out[0], 0x78);
        // The header read as a big-endian number must divide by 31: 0x785E is 30814, which is 31 x
        // 994.
        EXPECT_EQ(out[1], 0x5E);
        EXPECT_EQ(inflateAll(out.get(), outSize, in.size()), in);
    }
}

TEST(Compression, EmptyInputGivesNoBuffer)
{
    // Buffer and size start non-empty so that the checks below prove both were reset, not just
    // left alone.
    std::unique_ptr<uint8_t[]> out = std::make_unique<uint8_t[]>(4);
    qint64 outSize = 4;
    CompressBlock("abc", 0, out, outSize);
    EXPECT_FALSE(out);
    EXPECT_EQ(outSize, 0);
    out = std::make_unique<uint8_t[]>(4);
    CompressBlock(nullptr, 10, out, outSize);
    EXPECT_FALSE(out);
    EXPECT_EQ(outSize, 0);
}

TEST(Compression, WorkersCompressTheirBuffersAndSignalDone)
{
    StartEncodeThreads();
    StartEncodeThreads(); // a second start keeps the same pool
    ASSERT_TRUE(EncodeThreadsRunning());
    std::vector<QByteArray> inputs;
    // Worker 5 gets no data, to show that an empty job still signals done. The other sizes differ,
    // so swapped outputs would be noticed.
    for (int i = 0; i < EncodeThreadCount; ++i)
        inputs.push_back(i == 5 ? QByteArray() : randomBytes(5000 + i, quint32(i)).repeated(3));
    // The second round proves that a worker can take a new job after its output was taken.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < EncodeThreadCount; ++i) {
            TMultiCoreEnCodeThread *worker = EncodeThread(i);
            ASSERT_NE(worker, nullptr);
            EXPECT_EQ(worker->Index(), i);
            worker->SetInput(inputs[size_t(i)].constData(), inputs[size_t(i)].size());
            worker->StartEvent().Set();
        }
        // Waiting starts only after the whole pool has been set going, so the jobs can overlap.
        for (int i = 0; i < EncodeThreadCount; ++i) {
            // A bound against a hang, not a speed goal.
            ASSERT_TRUE(EncodeDoneEvent(i)->WaitFor(60000)) << i;
            qint64 size = 0;
            std::unique_ptr<uint8_t[]> out = EncodeThread(i)->TakeOutput(size);
            if (inputs[size_t(i)].isEmpty()) {
                EXPECT_FALSE(out);
                EXPECT_EQ(size, 0);
            } else {
                ASSERT_TRUE(out);
                EXPECT_EQ(inflateAll(out.get(), size, inputs[size_t(i)].size()), inputs[size_t(i)]);
            }
        }
    }
    StopEncodeThreads();
    EXPECT_FALSE(EncodeThreadsRunning());
    EXPECT_EQ(EncodeThread(0), nullptr);
}

TEST(Compression, MissingZlibDllLeavesTheLoaderOff)
{
    EXPECT_FALSE(LoadZlibDll());
    EXPECT_FALSE(IsZlibDllLoaded());
    EXPECT_EQ(ZlibDllFunction("compress2"), nullptr);
    // Unloading with nothing loaded must be harmless and leave the state off.
    UnloadZlibDll();
    EXPECT_FALSE(IsZlibDllLoaded());
}
