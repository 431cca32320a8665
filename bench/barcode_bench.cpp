// 100,000 Code 128 and 100,000 EAN-13 texts encoded to bars, beside zint's encoder on the same
// texts. Each iteration encodes the whole set; items/s is texts per second.
#include "ScratchProgram.h"

#include "printmodel/barcode/QapBarcode.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>
#include <vector>

namespace {

constexpr int TextCount = 100000;

// Built on the first call and kept until the program ends, so both encoders read the same strings.
// They run from QAP-880000000-SF to QAP-880699993-SF, all 16 characters long.
const std::vector<std::string> &Code128Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        t.reserve(TextCount);
        for (int i = 0; i < TextCount; ++i)
            t.push_back("QAP-" + std::to_string(880000000 + i * 7) + "-SF");
        return t;
    }();
    return texts;
}

// The numbers run from 690123400000 to 690124699987, so each has 12 digits. They exceed 32 bits,
// hence the LL constants.
const std::vector<std::string> &Ean13Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        t.reserve(TextCount);
        for (int i = 0; i < TextCount; ++i)
            t.push_back(std::to_string(690123400000LL + i * 13LL));   // 12 digits, check added
        return t;
    }();
    return texts;
}

void Ours(benchmark::State &state, TQapBarcodeType type, const std::vector<std::string> &texts)
{
    // Converted ahead of the loop so that the conversion is not timed.
    std::vector<QByteArray> input;
    for (const std::string &t : texts)
        input.push_back(QByteArray::fromStdString(t));
    TQapBarcode bc;
    bc.CodeType = type;
    bc.Checksum = true;
    for (auto _ : state) {
        for (const QByteArray &t : input) {
            bc.SetText(t);
            // The result is handed to DoNotOptimize so the compiler cannot drop the encoding as
            // unused.
            std::string modules = bc.Encode();
            benchmark::DoNotOptimize(modules);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

// Measures encoding alone: the bars stay in encoded_data and no image is drawn. One symbol serves
// all texts and is deleted after the loop.
void Zint(benchmark::State &state, int symbology, const std::vector<std::string> &texts)
{
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        for (const std::string &t : texts) {
            // Must come before each encode, because zint adds rows to a symbol that still holds an
            // earlier result.
            ZBarcode_Clear(symbol);
            symbol->symbology = symbology;
            const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(t.data()), int(t.size()));
            benchmark::DoNotOptimize(rc);
            benchmark::DoNotOptimize(symbol->encoded_data[0][0]);
        }
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

// The text set is an argument, so it is built before the timed loop starts.
void BM_Code128_Ours(benchmark::State &state) { Ours(state, bcCode128B, Code128Texts()); }
void BM_Code128_Zint(benchmark::State &state) { Zint(state, BARCODE_CODE128B, Code128Texts()); }
void BM_Ean13_Ours(benchmark::State &state) { Ours(state, bcCodeEAN13, Ean13Texts()); }
void BM_Ean13_Zint(benchmark::State &state) { Zint(state, BARCODE_EANX, Ean13Texts()); }

}   // namespace

BENCHMARK(BM_Code128_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code128_Zint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ean13_Zint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunPlainBenchmarks(argc, argv);
}
