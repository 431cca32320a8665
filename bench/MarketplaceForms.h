#pragma once

// Header only: consignee blocks in the forms clerks copy from marketplace orders and chats, each
// with the fields it must give.

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

struct TFormPlace
{
    QString Province, City, County;   // as written: 浙江省, 绍兴市, 柯桥区
};

// One composed block and what recognition must find in it.
struct TFormBlock
{
    QString Text;
    QString Name, Mobile, SecondMobile, Zip;
    QString Address;   // the whole address field
};

struct TMarketplaceForm
{
    const char *Name;
    // Writes the block from its parts: name, mobile, second mobile, address with blanks between
    // its region parts, the address without them, zip.
    TFormBlock (*Make)(const QString &name, const QString &mobile, const QString &second,
                       const TFormPlace &place, const QString &street, const QString &zip);
};

namespace marketplace_forms {

inline QString Grouped(const QString &mobile, const QString &sep)
{
    return mobile.left(3) + sep + mobile.mid(3, 4) + sep + mobile.mid(7);
}

inline TFormBlock Block(const QString &text, const QString &name, const QString &mobile, const QString &zip,
                        const QString &address)
{
    TFormBlock b;
    b.Text = text;
    b.Name = name;
    b.Mobile = mobile;
    b.Zip = zip;
    b.Address = address;
    return b;
}

inline QString Whole(const TFormPlace &p, const QString &street)
{
    return p.Province + p.City + p.County + street;
}

inline const QList<TMarketplaceForm> &Forms()
{
    using P = const TFormPlace &;
    using S = const QString &;
    static const QList<TMarketplaceForm> forms{
        {"marketplace copy (86-, blanks, ，zip)",
         [](S n, S m, S, P p, S st, S z) {
             return Block(n + "，86-" + m + "，" + p.Province + " " + p.City + " " + p.County + " " + st + " ，" + z, n, m,
                          z, Whole(p, st));
         }},
        {"+86 with blanks",
         [](S n, S m, S, P p, S st, S) { return Block(n + " +86 " + Grouped(m, " ") + " " + Whole(p, st), n, m, {}, Whole(p, st)); }},
        {"mobile with hyphens",
         [](S n, S m, S, P p, S st, S) { return Block(n + "，" + Grouped(m, "-") + "，" + Whole(p, st), n, m, {}, Whole(p, st)); }},
        {"labels, blank before the colon, notes",
         [](S n, S m, S, P p, S st, S z) {
             return Block("收货人(必填)：" + n + "\n手机号 ：" + m + "\n收货地址（选填）: " + Whole(p, st) + "\n邮政编码：" + z,
                          n, m, z, Whole(p, st));
         }},
        {"联系方式 and 收",
         [](S n, S m, S, P p, S st, S) {
             return Block(n + " 收 联系方式：" + m + " 详细地址：" + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"separators ; 。 、 |",
         [](S n, S m, S, P p, S st, S z) {
             return Block(n + ";" + m + "；" + Whole(p, st) + "、" + z + "。", n, m, z, Whole(p, st));
         }},
        {"pipes and a lone 。",
         [](S n, S m, S, P p, S st, S) { return Block(n + " 。 " + m + "|" + Whole(p, st) + "。", n, m, {}, Whole(p, st)); }},
        {"name after the address",
         [](S n, S m, S, P p, S st, S) { return Block(Whole(p, st) + " " + n + " " + m, n, m, {}, Whole(p, st)); }},
        {"address, name, mobile with commas",
         [](S n, S m, S, P p, S st, S) { return Block(Whole(p, st) + "，" + n + "，" + m, n, m, {}, Whole(p, st)); }},
        {"two mobiles joined by /",
         [](S n, S m, S s, P p, S st, S) {
             TFormBlock b = Block(n + " " + m + "/" + s + " " + Whole(p, st), n, m, {}, Whole(p, st));
             b.SecondMobile = s;
             return b;
         }},
        {"no province",
         [](S n, S m, S, P p, S st, S) {
             const QString address = p.City + p.County + st;
             return Block(n + "，" + m + "，" + address, n, m, {}, address);
         }},
    };
    return forms;
}

// House numbers as customers write them.
inline QString RandomHouse(QRandomGenerator &rng)
{
    const int a = int(rng.bounded(1, 40)), b = int(rng.bounded(1, 30)), c = int(rng.bounded(101, 4999));
    switch (rng.bounded(6)) {
    case 0: return QStringLiteral("%1-%2").arg(a).arg(c);
    case 1: return QStringLiteral("%1-%2-%3").arg(a).arg(b).arg(c);
    case 2: return QStringLiteral("%1幢%2室").arg(a).arg(c);
    case 3: return QStringLiteral("(%1号楼)%2单元%3").arg(a).arg(b).arg(c);
    case 4: return QStringLiteral("%1栋%2室").arg(a).arg(c);
    default: return QStringLiteral("%1号%2#%3").arg(a).arg(b).arg(c);
    }
}

} // namespace marketplace_forms
