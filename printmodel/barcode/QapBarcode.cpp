#include "QapBarcode.h"

#include "BarcodeTables.h"

#include "common/base/GbkCodec.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BarcodeTables;

namespace {

struct TTypeInfo
{
    const char *name;
    const char *caption;
    bool digits;
};

constexpr TTypeInfo TypeInfo[BarcodeTypeCount] = {
    {"bcCode_2_5_interleaved", "2_5_interleaved", true},
    {"bcCode_2_5_industrial", "2_5_industrial", true},
    {"bcCode_2_5_matrix", "2_5_matrix", true},
    {"bcCode39", "Code39", false},
    {"bcCode39Extended", "Code39 Extended", false},
    {"bcCode128A", "Code128A", false},
    {"bcCode128B", "Code128B", false},
    {"bcCode128C", "Code128C", false},
    {"bcCode93", "Code93", false},
    {"bcCode93Extended", "Code93 Extended", false},
    {"bcCodeMSI", "MSI", true},
    {"bcCodePostNet", "PostNet", true},
    {"bcCodeCodabar", "Codebar", false},
    {"bcCodeEAN8", "EAN8", true},
    {"bcCodeEAN13", "EAN13", true},
    {"bcCodeUPC_A", "UPC_A", true},
    {"bcCodeUPC_E0", "UPC_E0", true},
    {"bcCodeUPC_E1", "UPC_E1", true},
    {"bcCodeUPC_Supp2", "UPC Supp2", true},
    {"bcCodeUPC_Supp5", "UPC Supp5", true},
    {"bcCodeEAN128A", "EAN128A", false},
    {"bcCodeEAN128B", "EAN128B", false},
    {"bcCodeEAN128C", "EAN128C", true},
};

constexpr std::string_view Fnc1 = "&FNC1;";
const char *const ClassName = "TQapBarcode";

[[noreturn]] void Fail(const QString &message)
{
    throw EBarcodeError(message);
}

[[noreturn]] void FailChar(TQapBarcodeType type, char c)
{
    Fail(QStringLiteral("条码内容中有%1无法编码的字符: <%2>")
             .arg(QLatin1String(TypeInfo[type].caption), GbkDecode(QByteArray(1, c))));
}

[[noreturn]] void FailLength(const char *what, int max)
{
    Fail(QStringLiteral("条码内容太长: %1最多%2位").arg(QLatin1String(what)).arg(max));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string Pad(std::string_view s, size_t n)
{
    std::string r;
    if (s.size() < n)
        r.assign(n - s.size(), '0');
    r += s;
    return r;
}

std::string Trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && uint8_t(s[b]) <= ' ')
        ++b;
    while (e > b && uint8_t(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string WithoutFnc1(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, Fnc1.size(), Fnc1) == 0) {
            i += Fnc1.size();
        } else {
            r += s[i++];
        }
    }
    return r;
}

// Width digits '1'..'4' alternating bar, space, ... from a bar, to module codes.
void WidthsToModules(std::string &w)
{
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = (i % 2 == 0) ? char(w[i] + 4) : char(w[i] - 1);
}

void AppendFlags(std::string &out, const char *flags)
{
    for (int i = 0; flags[i]; ++i) {
        const bool wide = flags[i] == '1';
        out += (i % 2 == 0) ? (wide ? '6' : '5') : (wide ? '1' : '0');
    }
}

void AppendEanB(std::string &out, int digit)
{
    const char *c = EanC[digit];
    out += c[3];
    out += c[2];
    out += c[1];
    out += c[0];
}

std::string Interleaved25(std::string &text, bool checksum, TQapCheckSumMethod method)
{
    if (checksum && text.size() % 2 == 1)
        text = BarcodeMod10(text, method);
    if (text.size() % 2 == 1)
        Fail(QStringLiteral("交叉25码的数字个数必须是偶数"));
    std::string out = "5050";
    out.reserve(4 + text.size() * 5 + 3);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const char *bars = TwoOfFive[text[i] - '0'];
        const char *spaces = TwoOfFive[text[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            out += bars[k] == '1' ? '6' : '5';
            out += spaces[k] == '1' ? '1' : '0';
        }
    }
    out += "605";
    return out;
}

std::string Industrial25(const std::string &text)
{
    std::string out = "55055050";
    for (char c : text)
        for (const char *f = TwoOfFive[c - '0']; *f; ++f)
            out += *f == '1' ? "60" : "50";
    out += "55050550";
    return out;
}

std::string Matrix25(const std::string &text)
{
    std::string out = "705050";
    for (char c : text) {
        AppendFlags(out, TwoOfFive[c - '0']);
        out += '0';
    }
    out += "70505";
    return out;
}

std::string Code39(TQapBarcodeType type, const std::string &text, bool checksum)
{
    std::string out;
    out.reserve((text.size() + 3) * 10);
    AppendFlags(out, Code39Flags[Code39Star]);
    out += '0';
    int sum = 0;
    for (char c : text) {
        const int index = Code39Index(c);
        if (index < 0 || index == Code39Star)
            FailChar(type, c);
        AppendFlags(out, Code39Flags[index]);
        out += '0';
        sum += Code39CheckValue(index);
    }
    if (checksum) {
        const int value = sum % 43;
        AppendFlags(out, Code39Flags[value < Code39Star ? value : value + 1]);
        out += '0';
    }
    AppendFlags(out, Code39Flags[Code39Star]);
    return out;
}

std::string Code39Extended(const std::string &text, bool checksum)
{
    std::string expanded;
    expanded.reserve(text.size() * 2);
    for (char c : text) {
        if (uint8_t(c) >= 128)
            FailChar(bcCode39Extended, c);
        expanded += Code39Ext[uint8_t(c)];
    }
    return Code39(bcCode39Extended, expanded, checksum);
}

// The Mod10 digit of the digits of an EAN-128 text.
char Ean128CheckDigit(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (IsDigit(c))
            digits += c;
    return BarcodeMod10Digit(digits);
}

std::string Code128(TQapBarcodeType type, std::string &text, bool checksum, TQapCheckSumMethod method)
{
    const bool ean = type >= bcCodeEAN128A;
    const int set = ean ? type - bcCodeEAN128A : type - bcCode128A;   // 0 A, 1 B, 2 C
    if (type < bcCode128A || (type > bcCode128C && !ean))
        Fail(QStringLiteral("%1: wrong BarcodeType in Code_128").arg(QLatin1String(ClassName)));

    if (ean && checksum && method == csmModulo10) {
        // The check digit weighs the digits of the text (letters and signs of sets A and B
        // count nothing) and is appended once; the caption shows it as the bars carry it.
        const std::string data = WithoutFnc1(text);
        if (!data.empty()) {
            const bool carried = data.size() >= 2 && IsDigit(data.back())
                                 && data.back() == Ean128CheckDigit(std::string_view(data).substr(0, data.size() - 1));
            if (!carried)
                text += Ean128CheckDigit(data);
        }
    }
    if (set == 2 && WithoutFnc1(text).size() % 2 == 1)
        text.insert(text.begin(), '0');

    std::string out;
    out.reserve((text.size() + 4) * 6 + 1);
    const int start = 103 + set;
    out += Code128Widths[start];
    long sum = start;
    long position = 1;
    auto put = [&](int value) {
        out += Code128Widths[value];
        sum += value * position++;
    };
    if (ean)
        put(102);
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, Fnc1.size(), Fnc1) == 0) {
            put(102);
            i += Fnc1.size();
            continue;
        }
        const char c = text[i];
        if (set == 2) {
            if (i + 1 >= text.size() || !IsDigit(c) || !IsDigit(text[i + 1]))
                FailChar(type, IsDigit(c) && i + 1 < text.size() ? text[i + 1] : c);
            put((c - '0') * 10 + (text[i + 1] - '0'));
            i += 2;
            continue;
        }
        const int code = uint8_t(c);
        if (code < 32 || code > (set == 0 ? 95 : 126))
            FailChar(type, c);
        put(code - 32);
        ++i;
    }
    out += Code128Widths[sum % 103];
    out += Code128Widths[106];
    WidthsToModules(out);
    return out;
}

std::string Code93(TQapBarcodeType type, const std::string &text)
{
    std::string data;
    if (type == bcCode93Extended) {
        data.reserve(text.size() * 2);
        for (char c : text) {
            if (uint8_t(c) >= 128)
                Fail(QStringLiteral("%1:Code93 bad Data <%2>").arg(QLatin1String(ClassName), GbkDecode(QByteArray(text.data(), qsizetype(text.size())))));
            data += Code93Ext[uint8_t(c)];
        }
    }
    const std::string &source = type == bcCode93Extended ? data : text;
    std::vector<int> values;
    values.reserve(source.size() + 2);
    for (char c : source) {
        const int v = Code93Value(c);
        // The shift characters carry no data of their own: only the extended form writes them.
        if (v < 0 || (v >= 43 && type != bcCode93Extended))
            Fail(QStringLiteral("%1:Code93 bad Data <%2>").arg(QLatin1String(ClassName), GbkDecode(QByteArray(text.data(), qsizetype(text.size())))));
        values.push_back(v);
    }
    auto check = [&values](int cycle) {
        long sum = 0;
        const size_t n = values.size();
        for (size_t k = 0; k < n; ++k)
            sum += long(values[n - 1 - k]) * long(k % cycle + 1);
        return int(sum % 47);
    };
    values.push_back(check(20));
    values.push_back(check(15));
    std::string out = "111141";
    out.reserve(values.size() * 6 + 13);
    for (int v : values)
        out += Code93Widths[v];
    out += "1111411";
    WidthsToModules(out);
    return out;
}

std::string MsiCode(const std::string &text)
{
    int sum = 0;
    const size_t n = text.size();
    for (size_t k = 0; k < n; ++k) {
        int d = text[n - 1 - k] - '0';
        if (k % 2 == 0) {
            d *= 2;
            d = d / 10 + d % 10;
        }
        sum += d;
    }
    const int check = (10 - sum % 10) % 10;
    std::string out = "60";
    out.reserve(2 + (n + 1) * 8 + 3);
    for (char c : text)
        out += Msi[c - '0'];
    out += Msi[check];
    out += "515";
    return out;
}

std::string PostNetCode(const std::string &text)
{
    std::string out = "51";
    for (char c : text)
        out += PostNet[c - '0'];
    out += '5';
    return out;
}

std::string Codabar(const std::string &text)
{
    std::string out;
    AppendFlags(out, CodabarFlags[16]);   // start A
    out += '0';
    for (char c : text) {
        const int index = CodabarIndex(c);
        if (index < 0 || index >= 16)   // A..D are start and stop characters
            FailChar(bcCodeCodabar, c);
        AppendFlags(out, CodabarFlags[index]);
        out += '0';
    }
    AppendFlags(out, CodabarFlags[17]);   // stop B
    return out;
}

std::string Ean8(std::string &text, bool checksum, TQapCheckSumMethod method)
{
    std::string t;
    if (text.size() == 8) {
        t = text;
    } else if (text.size() > 8) {
        FailLength("EAN8", 8);
    } else if (checksum) {
        const std::string p = Pad(text, 7);
        t = BarcodeMod10(std::string_view(p).substr(p.size() - 7), method);
    } else {
        t = Pad(text, 8);
    }
    if (t.size() != 8)
        Fail(QStringLiteral("Invalid Text len (EAN8)"));
    text = t;
    std::string out = "505";
    for (int i = 0; i < 4; ++i)
        out += EanA[t[i] - '0'];
    out += "05050";
    for (int i = 4; i < 8; ++i)
        out += EanC[t[i] - '0'];
    out += "505";
    return out;
}

std::string Ean13(std::string &text, bool checksum, TQapCheckSumMethod method)
{
    std::string t;
    if (text.size() == 13) {
        t = text;
    } else if (text.size() > 13) {
        FailLength("EAN13", 13);
    } else {
        t = Pad(text, 13);
        if (checksum)
            t = BarcodeMod10(std::string_view(t).substr(1), method);
    }
    if (t.size() != 13)
        Fail(QStringLiteral("Invalid Text len (EAN13)"));
    text = t;
    std::string out;
    out.reserve(95);
    out += "505";
    const char *parity = Ean13Parity[t[0] - '0'];
    for (int i = 1; i <= 6; ++i) {
        if (parity[i - 1] == 'A')
            out += EanA[t[i] - '0'];
        else
            AppendEanB(out, t[i] - '0');
    }
    out += "05050";
    for (int i = 7; i < 13; ++i)
        out += EanC[t[i] - '0'];
    out += "505";
    return out;
}

std::string UpcA(std::string &text, bool checksum, TQapCheckSumMethod method)
{
    if (text.size() > 12)
        FailLength("UPC_A", 12);
    // With the check digit on, eleven digits or fewer get it appended; a twelfth digit is
    // replaced by it.
    std::string t = Pad(text, 12);
    if (checksum)
        t = BarcodeMod10(text.size() == 12 ? text.substr(0, 11) : Pad(text, 11), method);
    if (t.size() != 12)
        Fail(QStringLiteral("Invalid Text len (UPC_A)"));
    text = t;
    std::string out = "505";
    for (int i = 0; i < 6; ++i)
        out += EanA[t[i] - '0'];
    out += "05050";
    for (int i = 6; i < 12; ++i)
        out += EanC[t[i] - '0'];
    out += "505";
    return out;
}

// Check digit of UPC-E data (six digits) by its UPC-A expansion.
char UpcECheckDigit(std::string_view d, char numberSystem)
{
    std::string a(1, numberSystem);
    switch (d[5]) {
    case '0': case '1': case '2':
        a += d.substr(0, 2);
        a += d[5];
        a += "0000";
        a += d.substr(2, 3);
        break;
    case '3':
        a += d.substr(0, 3);
        a += "00000";
        a += d.substr(3, 2);
        break;
    case '4':
        a += d.substr(0, 4);
        a += "00000";
        a += d[4];
        break;
    default:
        a += d.substr(0, 5);
        a += "0000";
        a += d[5];
        break;
    }
    return BarcodeMod10Digit(a);
}

std::string UpcE(TQapBarcodeType type, std::string &text, bool checksum)
{
    if (text.size() > 7)
        FailLength(TypeInfo[type].caption, 7);
    const std::string p = Pad(text, 7);
    // With the check on, six typed digits or fewer get it appended; a seventh is replaced by
    // it (as UPC-A does with a twelfth).
    const std::string data = checksum && text.size() < 7 ? Pad(text, 6) : p.substr(0, 6);
    const char check = UpcECheckDigit(data, type == bcCodeUPC_E1 ? '1' : '0');
    if (checksum) {
        text = data + check;
    } else {
        if (p[6] != check)
            Fail(QStringLiteral("%1的校验位应为%2").arg(QLatin1String(TypeInfo[type].caption)).arg(QChar::fromLatin1(check)));
        text = p;
    }
    const char even = type == bcCodeUPC_E1 ? 'o' : 'E';
    const char *parity = UpcEParity[check - '0'];
    std::string out = "505";
    for (int i = 0; i < 6; ++i) {
        if (parity[i] == even)
            AppendEanB(out, data[i] - '0');
        else
            out += EanA[data[i] - '0'];
    }
    out += "050505";
    return out;
}

std::string Supp2(std::string &text)
{
    if (text.size() > 2)
        FailLength("UPC Supp2", 2);
    text = Pad(text, 2);
    static const char *const pairs[4] = {"oo", "oE", "Eo", "EE"};
    const char *parity = pairs[((text[0] - '0') * 10 + (text[1] - '0')) % 4];
    std::string out = "506";
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            out += "05";
        if (parity[i] == 'E')
            AppendEanB(out, text[i] - '0');
        else
            out += EanA[text[i] - '0'];
    }
    return out;
}

std::string Supp5(std::string &text, bool checksum)
{
    if (text.size() > (checksum ? 6u : 5u))
        FailLength("UPC Supp5", checksum ? 6 : 5);
    const std::string p = Pad(text, 5);
    const std::string d = p.substr(0, 5);
    auto v = [&d](int i) { return d[i] - '0'; };
    const int check = (3 * (v(0) + v(2) + v(4)) + 9 * (v(1) + v(3))) % 10;
    text = checksum ? d + char('0' + check) : p;
    const char *parity = UpcEParity[check];
    std::string out = "506";
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            out += "05";
        if (parity[i + 1] == 'E')
            AppendEanB(out, v(i));
        else
            out += EanA[v(i)];
    }
    return out;
}

}   // namespace

QString BarcodeTypeCaption(int type)
{
    return type >= 0 && type < BarcodeTypeCount ? QLatin1String(TypeInfo[type].caption) : QString();
}

QString BarcodeTypeName(int type)
{
    return type >= 0 && type < BarcodeTypeCount ? QLatin1String(TypeInfo[type].name) : QString();
}

bool BarcodeTypeIsDigits(int type)
{
    return type >= 0 && type < BarcodeTypeCount && TypeInfo[type].digits;
}

EBarcodeError::EBarcodeError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

char BarcodeMod10Digit(std::string_view digits)
{
    int sum = 0;
    const size_t n = digits.size();
    for (size_t k = 0; k < n; ++k)
        sum += (digits[n - 1 - k] - '0') * (k % 2 == 0 ? 3 : 1);
    return char('0' + (10 - sum % 10) % 10);
}

std::string BarcodeMod10(std::string_view digits, TQapCheckSumMethod method)
{
    std::string r(digits);
    if (method == csmModulo10)
        r += BarcodeMod10Digit(digits);
    return r;
}

TQapBarcode::TQapBarcode() : Font(QStringLiteral("Arial"), 9)
{
}

TQapBarcode::~TQapBarcode() = default;

void TQapBarcode::SetText(const QByteArray &value)
{
    m_value = value;
    m_text = m_starStr + value + m_endStr;
    TextChanged();
}

void TQapBarcode::SetStarStr(const QByteArray &prefix)
{
    m_starStr = prefix;
    m_text = m_starStr + m_value + m_endStr;
    TextChanged();
}

void TQapBarcode::SetEndStr(const QByteArray &suffix)
{
    m_endStr = suffix;
    m_text = m_starStr + m_value + m_endStr;
    TextChanged();
}

bool TQapBarcode::SetCodeTypeNumber(int type)
{
    if (type < 0 || type >= BarcodeTypeCount)
        return false;
    CodeType = TQapBarcodeType(type);
    return true;
}

void TQapBarcode::Assign(const TQapBarcode *source)
{
    if (!source)
        return;
    DataHeight = source->DataHeight;
    m_text = source->m_text;
    m_value = source->m_value;
    XOffset = source->XOffset;
    YOffset = source->YOffset;
    Modul = source->Modul;
    Ratio = source->Ratio;
    CodeType = source->CodeType;
    Checksum = source->Checksum;
    Angle = source->Angle;
    Color = source->Color;
    ColorBar = source->ColorBar;
    CheckSumMethod = source->CheckSumMethod;
    TextChanged();
}

void TQapBarcode::RecomputeWidths()
{
    double ratio = Ratio;
    if (CodeType == bcCode_2_5_matrix)
        ratio = std::clamp(ratio, 2.25, 3.0);
    else if (CodeType <= bcCode39Extended || (CodeType >= bcCodeCodabar && CodeType <= bcCodeUPC_Supp5))
        ratio = std::clamp(ratio, 2.0, 3.0);
    m_widths[0] = Modul;
    m_widths[1] = int(std::lrint(Modul * ratio));
    m_widths[2] = m_widths[1] * 3 / 2;
    m_widths[3] = m_widths[1] * 2;
}

int TQapBarcode::ElementWidth(char code) const
{
    if (code >= '0' && code <= '3')
        return m_widths[code - '0'];
    if (code >= '5' && code <= '8')
        return m_widths[code - '5'];
    if (code >= 'A' && code <= 'D')
        return m_widths[code - 'A'];
    return 0;
}

void TQapBarcode::StoreText(std::string_view text)
{
    if (std::string_view(m_text.constData(), size_t(m_text.size())) == text)
        return;
    m_text = QByteArray(text.data(), qsizetype(text.size()));
    TextChanged();
}

std::string TQapBarcode::Encode()
{
    RecomputeWidths();
    if (int(CodeType) < 0 || int(CodeType) >= BarcodeTypeCount)
        Fail(QStringLiteral("%1: wrong BarcodeType").arg(QLatin1String(ClassName)));
    std::string text(m_text.constData(), size_t(m_text.size()));
    if (TypeInfo[CodeType].digits) {
        text = Trimmed(text);
        const std::string data = CodeType == bcCodeEAN128C ? WithoutFnc1(text) : text;
        for (char c : data)
            if (!IsDigit(c)) {
                StoreText(text);
                Fail(QStringLiteral("条码必须是数字"));
            }
    }
    std::string out;
    switch (CodeType) {
    case bcCode_2_5_interleaved: out = Interleaved25(text, Checksum, CheckSumMethod); break;
    case bcCode_2_5_industrial: out = Industrial25(text); break;
    case bcCode_2_5_matrix: out = Matrix25(text); break;
    case bcCode39: out = Code39(bcCode39, text, Checksum); break;
    case bcCode39Extended: out = Code39Extended(text, Checksum); break;
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: out = Code128(CodeType, text, Checksum, CheckSumMethod); break;
    case bcCode93:
    case bcCode93Extended: out = Code93(CodeType, text); break;
    case bcCodeMSI: out = MsiCode(text); break;
    case bcCodePostNet: out = PostNetCode(text); break;
    case bcCodeCodabar: out = Codabar(text); break;
    case bcCodeEAN8: out = Ean8(text, Checksum, CheckSumMethod); break;
    case bcCodeEAN13: out = Ean13(text, Checksum, CheckSumMethod); break;
    case bcCodeUPC_A: out = UpcA(text, Checksum, CheckSumMethod); break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: out = UpcE(CodeType, text, Checksum); break;
    case bcCodeUPC_Supp2: out = Supp2(text); break;
    case bcCodeUPC_Supp5: out = Supp5(text, Checksum); break;
    }
    StoreText(text);
    return out;
}

int TQapBarcode::DataWidth()
{
    const std::string modules = Encode();
    int width = 0;
    for (char c : modules)
        width += ElementWidth(c);
    return width;
}

QString TQapBarcode::DisplayText() const
{
    return GbkDecode(m_text);
}
