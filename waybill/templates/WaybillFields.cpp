/*
 * Maps a field's store code to its column number, length limit and caption. Codes and column
 * numbers are separate number spaces: the recipient, sender and phone tests and the caption lookup
 * take a code, while the length and column lookups take the result of StoreCodeToColumn. One
 * constant table feeds the catalogue, which is built on first use and then scanned linearly by
 * both lookups.
 */
#include "waybill/templates/WaybillFields.h"

#include <QStringList>

#include <algorithm>

int StoreCodeToColumn(int code)
{
    // Shifts 101..106 down to columns 16..21, so 104 gives 19.
    if (code >= 101 && code <= 106)
        return code - 85;
    // Kept out of the shift above, which would give 22, the column that code 22 already maps to.
    if (code == 107)
        return 0;
    // The result is final and must not be mapped again: 1101 gives column 101, whereas code 101
    // gives column 16. Code 1000 itself passes through unchanged.
    if (code > 1000)
        return code - 1000;
    return code;
}

// Holds the same codes as the recipient group in kEntries; a code added to one does not reach the
// other.
bool IsRecipientStoreCode(int code)
{
    static const int codes[] = {1, 2, 3, 4, 5, 6, 7, 14, 15, 33, 34, 35, 79};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Wider than the sender group in kEntries: it also takes 23 and 65 from the order group and 60 to
// 63, 80 and 114 from the settlement group.
bool IsSenderStoreCode(int code)
{
    static const int codes[] = {23, 60, 61, 62, 63, 65, 80, 101, 102, 103, 104, 105, 106, 107, 114};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool IsPhoneStoreCode(int code)
{
    static const int codes[] = {5, 6, 7, 14, 65, 103};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Expects a mapped column: sender address code 104 passed directly would get 30 instead of the 300
// of its column 19.
int StoreColumnLength(int column)
{
    // The columns of the two address fields, codes 4 and 104.
    if (column == 4 || column == 19)
        return 300;
    if (column >= 0 && column <= 31)
        return 100;
    // Also reached by negative columns and by recipient codes 33, 34, 35 and 79, which map to
    // themselves.
    return 30;
}

namespace {

const char *const kSender = "寄件人选项";
const char *const kRecipient = "收件人选项";
const char *const kTransport = "运输选项";
const char *const kGoods = "商品选项";
const char *const kSettle = "结算选项";
const char *const kOrder = "订单 | 回单信息";

struct TEntryDef
{
    const char *Caption;
    int Code;
    const char *Group;
    bool Hidden;
};

// Order matters where a code repeats: 24 and 1109 each stand twice, and StoreCodeCaption returns
// the earlier caption, so 24 reads "件数", not "预付金额".
const TEntryDef kEntries[] = {
    {"寄件人邮编", 106, kSender, false},
    {"寄件人名称", 101, kSender, false},
    {"寄件人城市", 102, kSender, false},
    {"寄件人电话", 103, kSender, false},
    {"寄件人地址", 104, kSender, false},
    {"寄件人公司/单位", 105, kSender, false},
    {"客户编号", 107, kSender, false},
    {"收件人--座机/手机", 14, kRecipient, false},
    {"收件人--手机", 7, kRecipient, false},
    {"收件人--座机", 6, kRecipient, false},
    {"收件人--区/县", 35, kRecipient, false},
    {"收件人--市", 34, kRecipient, false},
    {"收件人--省", 33, kRecipient, false},
    {"收件人--区号", 5, kRecipient, false},
    {"收件人--地址", 4, kRecipient, false},
    {"收件人--城市", 3, kRecipient, false},
    {"收件人--名称", 2, kRecipient, false},
    {"收件人--公司/单位", 1, kRecipient, false},
    {"收件人--邮编", 15, kRecipient, true},
    {"收件人--镇/乡", 79, kRecipient, false},
    {"商品1--名称", 8, kGoods, false},
    {"商品1--型号", 36, kGoods, false},
    {"商品1--数量", 37, kGoods, false},
    {"商品1--备注", 38, kGoods, false},
    {"商品2--名称", 39, kGoods, false},
    {"商品2--型号", 40, kGoods, false},
    {"商品2--数量", 41, kGoods, false},
    {"商品2--备注", 42, kGoods, false},
    {"商品3--名称", 43, kGoods, false},
    {"商品3--型号", 44, kGoods, false},
    {"商品3--数量", 45, kGoods, false},
    {"商品3--备注", 46, kGoods, false},
    {"运输类别(例:汽运)", 70, kTransport, false},
    {"配载类型(例:精准汽运)", 71, kTransport, false},
    {"包装(例:木托)", 72, kTransport, false},
    {"件数", 24, kTransport, false},
    {"货物重量(千克)", 95, kTransport, false},
    {"尺寸(长*高*宽厘米)", 73, kTransport, false},
    {"体积", 94, kTransport, false},
    {"尺寸(长厘米)", 91, kTransport, false},
    {"尺寸(宽厘米)", 92, kTransport, false},
    {"尺寸(高厘米)", 93, kTransport, false},
    {"储运事项", 78, kTransport, false},
    {"快递单号", 31, kTransport, true},
    {"计价重量(千克)", 90, kTransport, false},
    {"订单号", 22, kOrder, false},
    {"商家名称", 23, kOrder, false},
    {"商家/客服电话", 65, kOrder, false},
    {"订单来路(如淘宝、京东)", 64, kOrder, false},
    {"返回单", 66, kOrder, false},
    {"返优惠券 | 礼品券", 68, kOrder, false},
    {"优惠券礼品券号码", 69, kOrder, false},
    {"回单编号", 67, kOrder, false},
    {"代收货款金额", 1101, kSettle, false},
    {"代收货款开户行", 60, kSettle, false},
    {"代收货款账户(卡号)", 62, kSettle, false},
    {"开单金额", 26, kSettle, false},
    {"到付金额", 25, kSettle, false},
    {"预付金额", 24, kSettle, false},
    {"总金额", 1109, kSettle, false},
    {"代收款手续费", 1102, kSettle, false},
    {"代收货款(COD)", 110, kSettle, false},
    {"折扣款", 1103, kSettle, false},
    {"保险费", 1104, kSettle, false},
    {"保险价值", 1105, kSettle, false},
    {"接货费", 1106, kSettle, false},
    {"包装费", 1107, kSettle, false},
    {"送货费(*)", 1108, kSettle, false},
    {"退款类型", 50, kSettle, false},
    {"计费类型", 49, kSettle, false},
    {"费率", 1109, kSettle, false},
    {"代收货款户名", 61, kSettle, false},
    {"代收货款协议号", 63, kSettle, false},
    {"寄方付", 111, kSettle, false},
    {"收方付", 112, kSettle, false},
    {"第三方付", 113, kSettle, false},
    {"月结", 114, kSettle, false},
    {"运费", 1100, kSettle, false},
    {"燃油附加费", 1120, kSettle, false},
    {"月结帐户", 80, kSettle, false},
};

} // namespace

const QList<TLetterField> &LetterFieldCatalogue()
{
    // Built once, on the first call; the returned reference stays valid until the program's
    // statics are destroyed.
    static const QList<TLetterField> list = [] {
        QList<TLetterField> out;
        for (const TEntryDef &e : kEntries)
            out.append({QString::fromUtf8(e.Caption), e.Code, QString::fromUtf8(e.Group), e.Hidden});
        return out;
    }();
    return list;
}

const QStringList &LetterFieldGroups()
{
    // Uses the same constants as the entries, so group texts compare equal. The order differs from
    // the table, where goods precede transport.
    static const QStringList groups = {QString::fromUtf8(kSender), QString::fromUtf8(kRecipient),
                                       QString::fromUtf8(kTransport), QString::fromUtf8(kGoods),
                                       QString::fromUtf8(kSettle), QString::fromUtf8(kOrder)};
    return groups;
}

// Can return several entries, two for column 24, or an empty list. Hidden entries are included, so
// a caller that shows them must check Hidden.
QList<TLetterField> LetterFieldsOfColumn(int column)
{
    QList<TLetterField> out;
    for (const TLetterField &f : LetterFieldCatalogue())
        if (StoreCodeToColumn(f.Code) == column)
            out.append(f);
    return out;
}

QString StoreCodeCaption(int code)
{
    for (const TLetterField &f : LetterFieldCatalogue())
        if (f.Code == code)
            return f.Caption;
    // Code 16 ends here as "字段16", although column 16 belongs to code 101, because the search
    // compares codes, not columns.
    return QStringLiteral("字段%1").arg(code);
}
