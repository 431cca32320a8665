/*
 * Checks the barcode encoder by comparing it with the zint library and with tables of expected
 * texts. Both encoders' results are brought to one form, the widths of alternating bars and spaces
 * beginning and ending with a bar, so the different internal codes don't matter. PostNet is
 * compared by bar height instead, and code set A only in its data part. The remaining tests look
 * at how encoding rewrites or refuses a text, the wording of the errors, and the text affixes and
 * element widths.
 */
#include "printmodel/barcode/QapBarcode.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Widths of alternating bars and spaces, from a bar, without surrounding spaces.
using Runs = std::vector<int>;

// Encodes once with a new object. The stored text is read after Encode because encoding may pad it
// or add a check digit, and the tests want that rewritten form. EBarcodeError passes through to
// the caller.
std::string Encoded(TQapBarcodeType type, const std::string &text, bool checksum = false, double ratio = 2.0,
                    QByteArray *storedText = nullptr)
{
    TQapBarcode bc;
    bc.CodeType = type;
    bc.Checksum = checksum;
    bc.Ratio = ratio;
    bc.SetText(QByteArray::fromStdString(text));
    std::string modules = bc.Encode();
    if (storedText)
        *storedText = bc.Text();
    return modules;
}

// Turns the encoder's element codes into run widths. Codes from '5' upward are bars and those
// below are spaces; the width of each comes from ElementWidth, so the chosen ratio is included.
Runs OurRuns(TQapBarcodeType type, const std::string &text, bool checksum, double ratio)
{
    TQapBarcode bc;
    bc.CodeType = type;
    bc.Checksum = checksum;
    bc.Ratio = ratio;
    bc.SetText(QByteArray::fromStdString(text));
    const std::string modules = bc.Encode();
    Runs runs;
    bool lastBar = false;
    for (char code : modules) {
        const bool bar = code >= '5';
        const int w = bc.ElementWidth(code);
        // Leading spaces are blank margin and have no counterpart in the list taken from zint.
        if (runs.empty() && !bar)
            continue;
        // Neighbouring elements of the same colour print as one, so their widths are added: two
        // bars of width 1 in a row give a single run of 2.
        if (!runs.empty() && bar == lastBar)
            runs.back() += w;
        else
            runs.push_back(w);
        lastBar = bar;
    }
    // Drops a closing space, which leaves a bar at both ends and an odd number of runs.
    if (!runs.empty() && !lastBar)
        runs.pop_back();
    return runs;
}

struct ZintSymbol
{
    // Ties the C library's symbol to its own delete function, so it is released on every way out
    // of a test.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s{ZBarcode_Create(), ZBarcode_Delete};
    // zint packs eight modules into a byte, lowest bit first: module 10 is bit 2 of byte 1.
    bool Module(int row, int x) const { return (s->encoded_data[row][x / 8] >> (x % 8)) & 1; }
};

std::unique_ptr<ZintSymbol> ZintEncode(int symbology, const std::string &input, int option2, int inputMode)
{
    auto z = std::make_unique<ZintSymbol>();
    z->s->symbology = symbology;
    z->s->option_2 = option2;
    z->s->input_mode = inputMode;
    // Codes below ZINT_ERROR are success or warnings and are accepted, since the bars exist in
    // both cases. The length is passed explicitly, so input may hold any byte.
    const int rc = ZBarcode_Encode(z->s.get(), reinterpret_cast<const unsigned char *>(input.data()), int(input.size()));
    EXPECT_LT(rc, ZINT_ERROR) << z->s->errtxt;
    return z;
}

Runs ZintRuns(int symbology, const std::string &input, int option2, int inputMode, int wideAs)
{
    auto z = ZintEncode(symbology, input, option2, inputMode);
    Runs runs;
    // -1 equals neither bit value, so the first module opens a run and back() isn't called on an
    // empty list.
    int prev = -1;
    for (int x = 0; x < z->s->width; ++x) {
        const int bit = z->Module(0, x);
        if (bit == prev)
            ++runs.back();
        else
            runs.push_back(1);
        prev = bit;
    }
    if (runs.size() % 2 == 0)   // zint keeps the gap after the last character
        runs.pop_back();
    // Changes each run of 3 to the given width, and 0 leaves the runs alone. It suits only
    // symbologies in which a run of 3 is always one wide element.
    if (wideAs)
        for (int &w : runs)
            if (w == 3)
                w = wideAs;
    return runs;
}

// One comparison of the two encoders. The inputs are separate because zint wants some texts in
// another form: GS1 identifiers in square brackets, start and stop letters for Codabar, the number
// system digit in front of a UPC-E.
struct ZintCase
{
    TQapBarcodeType type;
    std::string text;
    bool checksum;
    int symbology;
    std::string zintInput;
    int option2 = 0;
    int inputMode = DATA_MODE;
    double ratio = 2.0;
    int wideAs = 0;   // zint draws wide elements 3 modules; our start of industrial 2 of 5 draws them 2
};

// The range includes both ends. The counter is an int, because a signed char could not step past
// 127 and the loop would not end.
std::string AllAscii(int from, int to)
{
    std::string s;
    for (int c = from; c <= to; ++c)
        s += char(c);
    return s;
}

// Gives 000102 and so on up to 99, 200 characters. The two halves of 100 therefore cover each of
// the pair values 00 to 49 and 50 to 99 of code set C once.
std::string AllDigitPairs()
{
    std::string s;
    for (int i = 0; i < 100; ++i) {
        s += char('0' + i / 10);
        s += char('0' + i % 10);
    }
    return s;
}

}   // namespace

TEST(BarcodeEncoder, BarAndSpaceWidthsEqualZint)
{
    const std::string code39All = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    // The values are picked to reach the different branches. The two-digit supplements 12, 05, 34
    // and 99 leave 0, 1, 2 and 3 when divided by 4, which selects the four parity patterns. The
    // UPC-E data ends in 0, 3, 4 and higher digits, each with its own way of expanding to the long
    // form. The ASCII ranges begin at 1, leaving out the zero byte.
    const std::vector<ZintCase> cases = {
        {bcCode_2_5_interleaved, "0123456789", false, BARCODE_C25INTER, "0123456789", 0, DATA_MODE, 3.0},
        {bcCode_2_5_interleaved, "1234567", true, BARCODE_C25INTER, "1234567", 1, DATA_MODE, 3.0},
        {bcCode_2_5_industrial, "0123456789", false, BARCODE_C25IND, "0123456789", 0, DATA_MODE, 2.0, 2},
        {bcCode_2_5_matrix, "0123456789", false, BARCODE_C25STANDARD, "0123456789", 0, DATA_MODE, 3.0},
        {bcCode39, code39All, false, BARCODE_CODE39, code39All},
        {bcCode39, "CODE39 CHECK", true, BARCODE_CODE39, "CODE39 CHECK", 1},
        {bcCode39, "Z4", true, BARCODE_CODE39, "Z4", 1},   // check value 39: "$", never the stop "*"
        {bcCode39Extended, AllAscii(1, 40), false, BARCODE_EXCODE39, AllAscii(1, 40)},
        {bcCode39Extended, AllAscii(41, 80), false, BARCODE_EXCODE39, AllAscii(41, 80)},
        {bcCode39Extended, AllAscii(81, 127), false, BARCODE_EXCODE39, AllAscii(81, 127)},
        {bcCode39Extended, "Mixed case!", true, BARCODE_EXCODE39, "Mixed case!", 1},
        {bcCode128B, AllAscii(32, 79), false, BARCODE_CODE128B, AllAscii(32, 79)},
        {bcCode128B, AllAscii(80, 126), false, BARCODE_CODE128B, AllAscii(80, 126)},
        {bcCode128C, AllDigitPairs().substr(0, 100), false, BARCODE_CODE128, AllDigitPairs().substr(0, 100)},
        {bcCode128C, AllDigitPairs().substr(100), false, BARCODE_CODE128, AllDigitPairs().substr(100)},
        {bcCode128C, "123", false, BARCODE_CODE128, "0123"},
        {bcCodeEAN128C, "0112345678901231", false, BARCODE_GS1_128, "[01]12345678901231", 0, GS1_MODE},
        {bcCodeEAN128C, "101234&FNC1;2156", false, BARCODE_GS1_128, "[10]1234[21]56", 0, GS1_MODE},
        {bcCodeEAN128B, "90abc", false, BARCODE_GS1_128, "[90]abc", 0, GS1_MODE},
        {bcCode93, code39All, false, BARCODE_CODE93, code39All},
        {bcCode93Extended, AllAscii(1, 32), false, BARCODE_CODE93, AllAscii(1, 32)},
        {bcCode93Extended, AllAscii(33, 64), false, BARCODE_CODE93, AllAscii(33, 64)},
        {bcCode93Extended, AllAscii(65, 96), false, BARCODE_CODE93, AllAscii(65, 96)},
        {bcCode93Extended, AllAscii(97, 127), false, BARCODE_CODE93, AllAscii(97, 127)},
        {bcCodeMSI, "1234567890", false, BARCODE_MSI_PLESSEY, "1234567890", 1},
        {bcCodeCodabar, "0123456789-$:/.+", false, BARCODE_CODABAR, "A0123456789-$:/.+B"},
        {bcCodeEAN8, "1234567", true, BARCODE_EANX, "1234567"},
        {bcCodeEAN8, "96385074", false, BARCODE_EANX, "9638507"},
        {bcCodeEAN13, "590123412345", true, BARCODE_EANX, "590123412345"},
        {bcCodeEAN13, "4006381333931", false, BARCODE_EANX, "400638133393"},
        {bcCodeUPC_A, "03600029145", true, BARCODE_UPCA, "03600029145"},
        {bcCodeUPC_A, "012345678905", false, BARCODE_UPCA, "01234567890"},
        // UPC-E texts are six data digits and the check digit (replaced with the check on).
        {bcCodeUPC_E0, "4252610", true, BARCODE_UPCE, "0425261"},
        {bcCodeUPC_E0, "1234500", true, BARCODE_UPCE, "0123450"},
        {bcCodeUPC_E0, "1234530", true, BARCODE_UPCE, "0123453"},
        {bcCodeUPC_E0, "1234540", true, BARCODE_UPCE, "0123454"},
        {bcCodeUPC_E0, "6543270", true, BARCODE_UPCE, "0654327"},
        {bcCodeUPC_E1, "1234560", true, BARCODE_UPCE, "1123456"},
        {bcCodeUPC_E0, "425261", true, BARCODE_UPCE, "0425261"},
        {bcCodeUPC_E0, "12345", true, BARCODE_UPCE, "0012345"},
        {bcCodeUPC_Supp2, "12", false, BARCODE_EANX, "12"},
        {bcCodeUPC_Supp2, "05", false, BARCODE_EANX, "05"},
        {bcCodeUPC_Supp2, "34", false, BARCODE_EANX, "34"},
        {bcCodeUPC_Supp2, "99", false, BARCODE_EANX, "99"},
        {bcCodeUPC_Supp5, "52495", false, BARCODE_EANX, "52495"},
        {bcCodeUPC_Supp5, "12345", true, BARCODE_EANX, "12345"},
        {bcCodeUPC_Supp5, "90000", false, BARCODE_EANX, "90000"},
    };
    for (const ZintCase &c : cases) {
        // Names the symbology and text in any failure, as the run lists alone don't tell which row
        // is meant.
        SCOPED_TRACE(BarcodeTypeName(c.type).toStdString() + " " + c.text);
        EXPECT_EQ(OurRuns(c.type, c.text, c.checksum, c.ratio),
                  ZintRuns(c.symbology, c.zintInput, c.option2, c.inputMode, c.wideAs));
    }
}

// Code set A has no symbol zint chooses for printable text: its data characters equal those of
// set B (values 0..63), so everything between the start (and FNC1) and the check character
// is compared; the start and check characters are checked by decoding (BarcodeDecode tests).
TEST(BarcodeEncoder, CodeSetADataEqualsZint)
{
    struct Case
    {
        TQapBarcodeType type;
        std::string text;
        int symbology;
        std::string zintInput;
        int inputMode;
        int skipStart;   // elements before the data in both
    };
    // A Code 128 symbol has 6 elements. One start symbol makes 6 to skip, and start plus FNC1
    // makes 12.
    const std::vector<Case> cases = {
        {bcCode128A, AllAscii(32, 63), BARCODE_CODE128B, AllAscii(32, 63), DATA_MODE, 6},
        {bcCode128A, AllAscii(64, 95), BARCODE_CODE128B, AllAscii(64, 95), DATA_MODE, 6},
        {bcCodeEAN128A, "90ABC", BARCODE_GS1_128, "[90]ABC", GS1_MODE, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Runs ours = OurRuns(c.type, c.text, false, 2.0);
        const Runs zint = ZintRuns(c.symbology, c.zintInput, 0, c.inputMode, 0);
        // The sizes have to match before the ranges are cut, otherwise the comparison would be
        // shifted.
        ASSERT_EQ(ours.size(), zint.size());
        // The last 13 elements are the check symbol with 6 and the stop with 7. The check differs
        // between the sets because the start symbol's value is part of its sum.
        const Runs ourData(ours.begin() + c.skipStart, ours.end() - 13);
        const Runs zintData(zint.begin() + c.skipStart, zint.end() - 13);
        EXPECT_EQ(ourData, zintData);
        EXPECT_EQ(Runs(ours.begin(), ours.begin() + 6), (Runs{2, 1, 1, 4, 1, 2}));   // start A
    }
}

TEST(BarcodeEncoder, PostNetBarsEqualZint)
{
    // Our PostNet adds no check digit: give it the one zint adds.
    auto z = ZintEncode(BARCODE_POSTNET, "123456789", 0, DATA_MODE);
    // In PostNet the height of a bar carries the data. Every bar reaches the bottom row, and only
    // full ones reach the top row, so the two rows tell F from s.
    std::string zintBars;
    for (int x = 0; x < z->s->width; ++x)
        if (z->Module(z->s->rows - 1, x))
            zintBars += z->Module(0, x) ? 'F' : 's';
    // The digits 1 to 9 sum to 45, so the digit that completes the next multiple of ten is 5. It
    // is typed as the tenth digit here.
    TQapBarcode bc;
    bc.CodeType = bcCodePostNet;
    bc.SetText("1234567895");
    std::string ours;
    for (char code : bc.Encode()) {
        // Codes '5' to '8' are bars of full height and the letters are short ones; whatever
        // remains is a space.
        if (code >= '5' && code <= '8')
            ours += 'F';
        else if (code >= 'A')
            ours += 's';
        else
            EXPECT_EQ(bc.ElementWidth(code), 2);   // every space one wide element
    }
    EXPECT_EQ(ours, zintBars);
}

TEST(BarcodeEncoder, TextRewritesAndRefusals)
{
    struct Case
    {
        TQapBarcodeType type;
        std::string text;
        bool checksum;
        std::string stored;   // empty: refused
    };
    // The symbologies treat a finished text differently with the check on. EAN-13 keeps a
    // thirteenth digit even if it is wrong, as in 4006381333932, while UPC-A replaces its twelfth,
    // turning 036000291459 into 036000291452. Interleaved 2 of 5 needs pairs: 12345 alone is
    // refused, but with its check digit 7 it has six digits and passes. EAN-8 fills 123 with zeros
    // on the left, and the two-digit supplement gets no check digit at all.
    const std::vector<Case> cases = {
        {bcCode_2_5_interleaved, "12345", false, ""},   // an odd last digit is never dropped
        {bcCode_2_5_interleaved, "12345", true, "123457"},
        {bcCode128C, "123", false, "0123"},
        {bcCode128C, "12A4", false, ""},
        {bcCodeUPC_Supp2, "12", false, "12"},
        {bcCodeUPC_Supp2, "12", true, "12"},
        {bcCodeUPC_Supp2, "123", false, ""},
        {bcCodeUPC_Supp5, "12345", false, "12345"},
        {bcCodeUPC_Supp5, "12345", true, "123451"},
        {bcCodeEAN13, "4006381333932", true, "4006381333932"},   // 13 digits are taken as given
        {bcCodeEAN13, " 590123412345 ", true, "5901234123457"},
        {bcCodeEAN13, "59012341234570", false, ""},
        {bcCodeEAN8, "123", false, "00000123"},
        {bcCodeEAN8, "123456789", false, ""},
        {bcCodeUPC_A, "03600029145", true, "036000291452"},
        {bcCodeUPC_A, "036000291459", true, "036000291452"},
        {bcCodeUPC_E0, "4252614", false, "4252614"},   // 425261 expands to 04210000526, check 4
        {bcCodeUPC_E0, "4252610", false, ""},
        {bcCodeUPC_E0, "425261", true, "4252614"},   // the typed digits and the check
        {bcCodeUPC_E0, "12345", true, "0123457"},
        {bcCodeUPC_E1, "123456", true, "1234562"},
        {bcCodeUPC_E0, "4252610", true, "4252614"},
        {bcCode128A, "abc", false, ""},
        {bcCode128B, "\x7f", false, ""},
        {bcCode39, "abc", false, ""},
        {bcCode39, "A*B", false, ""},
        {bcCode39Extended, "a*b", false, "a*b"},
        {bcCode93, "[A", false, ""},
        {bcCodeCodabar, "12A3", false, ""},
        {bcCodeMSI, "12a", false, ""},
        {bcCodeEAN128C, "12&FNC1;34", false, "12&FNC1;34"},
        {bcCodeEAN128C, "123", true, "0123"},   // already ends in its check digit
        {bcCodeEAN128C, "124", true, "1243"},
        // A and B weigh the digits of the text; other characters count nothing.
        {bcCodeEAN128B, "90abc", true, "90abc1"},
        {bcCodeEAN128A, "AB-12&FNC1;", true, "AB-12&FNC1;3"},
        {bcCodeEAN128A, "ABC", true, "ABC0"},
        {bcCodeEAN128B, "90abc", false, "90abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(BarcodeTypeName(c.type).toStdString() + " [" + c.text + "]");
        QByteArray stored;
        // An empty expected text marks a refusal, so the table can't express a text that is
        // accepted and stored as empty.
        if (c.stored.empty()) {
            EXPECT_THROW(Encoded(c.type, c.text, c.checksum, 2.0, &stored), EBarcodeError);
            continue;
        }
        std::string first;
        ASSERT_NO_THROW(first = Encoded(c.type, c.text, c.checksum, 2.0, &stored));
        EXPECT_EQ(stored.toStdString(), c.stored);
        // The rewritten text encodes to the same modules and stays as it is.
        QByteArray again;
        // Encoding the stored text again must change nothing, or printing twice would add a second
        // check digit. 124 becomes 1243, and 1243 is then recognised as already complete.
        EXPECT_EQ(Encoded(c.type, stored.toStdString(), c.checksum, 2.0, &again), first);
        EXPECT_EQ(again, stored);
    }
}

TEST(BarcodeEncoder, MessagesNameTheFault)
{
    // Without an error the result is an empty string, which matches none of the expected messages,
    // so a missing exception also fails the test.
    auto message = [](TQapBarcodeType type, const char *text) {
        try {
            Encoded(type, text);
        } catch (const EBarcodeError &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(bcCodeEAN13, "12A"), QStringLiteral("条码必须是数字"));
    EXPECT_EQ(message(bcCode93, "a"), QStringLiteral("TQapBarcode:Code93 bad Data <a>"));
    EXPECT_TRUE(message(bcCode39, "Ab").contains(QStringLiteral("<b>")));
    TQapBarcode bc;
    bc.CodeType = bcCodeEAN13;
    bc.Checksum = true;
    // With the check switched on but no method chosen, the two digits aren't brought to full
    // length, and the encoder reports the length.
    bc.CheckSumMethod = csmNone;
    bc.SetText("12");
    try {
        bc.Encode();
        // Reached only if Encode didn't throw; without it the test would pass silently in that
        // case.
        ADD_FAILURE();
    } catch (const EBarcodeError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid Text len (EAN13)"));
    }
}

TEST(BarcodeEncoder, AffixesAndSymbologyNumber)
{
    TQapBarcode bc;
    // Prefix and suffix are kept apart from the text and joined when it is read. Setting a new
    // text therefore replaces only the middle part: A123Z becomes A9Z.
    bc.SetText("123");
    bc.SetStarStr("A");
    bc.SetEndStr("Z");
    EXPECT_EQ(bc.Text(), QByteArray("A123Z"));
    bc.SetText("9");
    EXPECT_EQ(bc.Text(), QByteArray("A9Z"));

    EXPECT_TRUE(bc.SetCodeTypeNumber(bcCode93));
    // 23 and -1 lie outside the known numbers. The call returns false and the type set before
    // stays in force.
    EXPECT_FALSE(bc.SetCodeTypeNumber(23));
    EXPECT_FALSE(bc.SetCodeTypeNumber(-1));
    EXPECT_EQ(bc.CodeType, bcCode93);
    EXPECT_EQ(BarcodeTypeCaption(bcCodeCodabar), QStringLiteral("Codebar"));

    // Wide elements follow the clamped ratio: matrix 2 of 5 at ratio 2 uses 2.25.
    bc.CodeType = bcCode_2_5_matrix;
    bc.Ratio = 2.0;
    // The affixes must go first, since 2 of 5 encodes digits and the text would otherwise be A0Z.
    bc.SetStarStr("");
    bc.SetEndStr("");
    bc.SetText("0");
    // The widths are asked for after encoding, when the ratio has been fitted to the symbology.
    bc.Encode();
    EXPECT_EQ(bc.ElementWidth('6'), 2);
    EXPECT_EQ(bc.ElementWidth('7'), 3);
    // Letter codes are the short bars; 'C' has the same width as its full-height partner '7'.
    EXPECT_EQ(bc.ElementWidth('C'), 3);
}
