// Reading Config.ini, as every print does under the file's lock: a shop's file of about 2 KB in
// the forms the reader meets (UTF-8, UTF-8 behind a mark, one GBK line, UTF-16).
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds one sample ini text, encodes it in the form that the benchmark argument picks, and times
// a reload plus one lookup of it. ShopFile gives the text, Bytes encodes it, and BM_ReadConfigIni
// writes the result to a temporary file once, before the timed loop.
QString ShopFile()
{
    QString text = QStringLiteral("[Server]\r\nDBServerIP=127.0.0.1\r\nDBServerPort=3050\r\nDBName=db\\QAP_DATA3.FDB\r\n\r\n"
                                  "[Log]\r\nBoLog=0\r\n\r\n[update]\r\nLastApp=/opt/qap/QapLetter\r\nver=5.0\r\nuid=2024-02-29\r\n"
                                  "load=0\r\n\r\n[BackUp]\r\nFolder=/home/测试/备份\r\n\r\n[histroy]\r\n");
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("h%1=顺丰速运 标准快递 模板 %1\r\n").arg(i);
    text += QStringLiteral("\r\n[LetterSN]\r\n");
    // With i = 3 this gives WAYBILL_3=1234503017, since 3 * 1000 + 17 is padded to 03017; the
    // benchmark looks up that key.
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("WAYBILL_%1=12345%2\r\n").arg(i).arg(i * 1000 + 17, 5, 10, QLatin1Char('0'));
    return text;
}

enum Form { Utf8, Utf8Mark, GbkLine, Utf16 };

QByteArray Bytes(Form form)
{
    const QString text = ShopFile();
    switch (form) {
    case Utf8:
        return text.toUtf8();
    case Utf8Mark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case GbkLine:
        // The GBK bytes follow UTF-8 text, so the file as a whole is not valid UTF-8.
        return text.toUtf8() + "[Sender]\r\n" + GbkEncode(QStringLiteral("Name=张三\r\n"));
    case Utf16: {
        QByteArray bytes("\xFF\xFE");
        // QString counts 16-bit units, hence the doubled size. The units are in host order, which
        // matches the FF FE mark on a little-endian machine.
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return bytes;
    }
    }
    return {};
}

void BM_ReadConfigIni(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile file(path);
    const QByteArray bytes = Bytes(Form(state.range(0)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    // Closing flushes the buffered bytes, so the reader finds the whole file.
    file.close();
    TIniFile ini(path);
    for (auto _ : state) {
        ini.Reload();
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("LetterSN"), QStringLiteral("WAYBILL_3"), QString()));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadConfigIni)->ArgName("form")->Arg(Utf8)->Arg(Utf8Mark)->Arg(GbkLine)->Arg(Utf16);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
