// MD5, Base64 and pinyin initials on 1 MB inputs, each beside Qt's own primitive.
#include "ScratchProgram.h"

#include "common/base/Base64.h"
#include "common/base/GbkCodec.h"
#include "common/base/Md5.h"
#include "common/base/Md5Digester.h"
#include "common/base/Pinyin.h"

#include <QCryptographicHash>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

// Measures the program's own MD5, Base64, pinyin and GBK routines and, for most of them, the
// matching Qt call on the same data. Two inputs, bytes() and text(), are built on first use and
// then shared by reference. Each benchmark reports its throughput through setBytes, so the figures
// to compare are bytes per second.
constexpr int OneMB = 1 << 20;

const QByteArray &bytes()
{
    static const QByteArray data = [] {
        // Left uninitialised because the loop below writes every byte.
        QByteArray d(OneMB, Qt::Uninitialized);
        uint32_t x = 12345;
        for (char &c : d) {
            // Unsigned arithmetic wraps at 32 bits, and the seed is fixed, so each run gets the
            // same bytes.
            x = x * 1103515245 + 12345;
            // Takes bits 16 to 23, as the low bits of such a generator repeat after very short
            // periods.
            c = char(x >> 16);
        }
        return d;
    }();
    return data;
}

// 1 MB of UTF-16: Chinese with some ASCII and digits.
const QString &text()
{
    static const QString t = [] {
        const QString piece =
            QStringLiteral("收件人张三北京市海淀区中关村大街27号 Tel 13800138000 李四");
        QString s;
        // size() counts 16-bit units, so the loop stops at 524,288 units or a little more, and the
        // truncation below makes it exactly 1 MB. None of the characters takes two units, so the
        // cut cannot split one.
        while (s.size() * 2 < OneMB)
            s += piece;
        s.truncate(OneMB / 2);
        return s;
    }();
    return t;
}

void setBytes(benchmark::State &state, qint64 perIteration)
{
    state.SetBytesProcessed(state.iterations() * perIteration);
}

void Md5_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Md5Buffer(bytes().constData(), bytes().size()));
    setBytes(state, OneMB);
}
BENCHMARK(Md5_Ours);

void Md5_DigestObject(benchmark::State &state)
{
    // A new digester per pass, so its creation is part of the time.
    for (auto _ : state) {
        auto md5 = NewMd5Digester();
        md5->Update(bytes().constData(), bytes().size());
        benchmark::DoNotOptimize(md5->AsString());
    }
    setBytes(state, OneMB);
}
BENCHMARK(Md5_DigestObject);

void Md5_TextByChars(benchmark::State &state)
{
    // Hashes half the text's bytes; compare with Qt on OneMB / 2.
    for (auto _ : state)
        benchmark::DoNotOptimize(Md5TextByChars(text()));
    setBytes(state, OneMB / 2);
}
BENCHMARK(Md5_TextByChars);

void Md5_Qt(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes(), QCryptographicHash::Md5));
    setBytes(state, OneMB);
}
BENCHMARK(Md5_Qt);

void Base64Encode_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64EncodeBuffer(bytes().constData(), bytes().size()));
    setBytes(state, OneMB);
}
BENCHMARK(Base64Encode_Ours);

void Base64Encode_Qt(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes().toBase64());
    setBytes(state, OneMB);
}
BENCHMARK(Base64Encode_Qt);

void Base64Decode_Ours(benchmark::State &state)
{
    // Encoded once before the loop, so only decoding is timed.
    const QByteArray encoded = Base64EncodeBuffer(bytes().constData(), bytes().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64DecodeToBytes(encoded));
    setBytes(state, OneMB);
}
BENCHMARK(Base64Decode_Ours);

void Base64Decode_Qt(benchmark::State &state)
{
    const QByteArray encoded = bytes().toBase64();
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArray::fromBase64(encoded));
    // Counts the decoded bytes, not the 1,398,104 Base64 characters read, which keeps encoding and
    // decoding figures comparable.
    setBytes(state, OneMB);
}
BENCHMARK(Base64Decode_Qt);

void PinyinInitials_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PinyinInitials(text()));
    // The rate is for UTF-16 input, not for the shorter initials that come out.
    setBytes(state, OneMB);
}
BENCHMARK(PinyinInitials_Ours);

void GbkEncode_Ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkEncode(text()));
    setBytes(state, OneMB);
}
BENCHMARK(GbkEncode_Ours);

// The GBK conversion that the initials need, by Qt's own encoder.
void GbkEncode_Qt(benchmark::State &state)
{
    for (auto _ : state) {
        QStringEncoder encoder("GBK");
        // encode only returns a lazy object; naming QByteArray as the type is what makes the
        // conversion run here.
        QByteArray gbk = encoder.encode(text());
        benchmark::DoNotOptimize(gbk);
    }
    setBytes(state, OneMB);
}
BENCHMARK(GbkEncode_Qt);

} // namespace

int main(int argc, char **argv)
{
    return RunPlainBenchmarks(argc, argv);
}
