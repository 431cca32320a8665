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
    QString Address;          // the whole address field
    bool AddressChecked = true;   // false where a note may stand beside the address
    QString Extension;        // the mobile's extension the phones field must keep after it
    QString Street;           // what the address must keep; empty: the street of the form
    QString RecipientAlone;   // the recipient's block without the sender's, for the regions
    QString Company;          // the company field; empty: none
    QString Landline;         // the landline field; empty: not checked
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

inline TFormBlock WithExtension(TFormBlock b, const QString &second)
{
    b.Extension = second.right(4);
    return b;
}

inline TFormBlock WithSender(TFormBlock b, const QString &recipientAlone)
{
    b.RecipientAlone = recipientAlone;
    return b;
}

inline TFormBlock WithCompany(TFormBlock b, const QString &company)
{
    b.Company = company;
    return b;
}

inline TFormBlock WithLandline(TFormBlock b, const QString &landline)
{
    b.Landline = landline;
    return b;
}

inline TFormBlock Unchecked(TFormBlock b)
{
    b.AddressChecked = false;
    return b;
}

// A privacy-masked mobile as order pages show it: 138****5678.
inline QString Masked(const QString &mobile)
{
    return mobile.left(3) + QStringLiteral("****") + mobile.right(4);
}

inline QString FullWidth(const QString &text)
{
    QString out;
    for (QChar c : text)
        out.append(c == u'-' ? QChar(u'－') : c.isDigit() ? QChar(char16_t(u'０' + (c.unicode() - u'0'))) : c);
    return out;
}

inline QString SenderName()
{
    return QStringLiteral("李晓东");
}

inline QString SenderAddress()
{
    return QStringLiteral("北京市朝阳区建国路88号");
}

// Street pieces holding a company word (城, 院, 队, 局, 中心 ...), picked by the mobile's last digit.
inline QString CompanyWordStreet(const QString &mobile)
{
    static const QStringList pieces{QStringLiteral("城南街道"), QStringLiteral("润泽大院"), QStringLiteral("消防中队"),
                                    QStringLiteral("五显镇王显邮政局"), QStringLiteral("新城发展路")};
    return pieces.at(mobile.back().unicode() % pieces.size());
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
        {"name glued to its mobile",
         [](S n, S m, S, P p, S st, S) { return Block(n + m + " " + Whole(p, st), n, m, {}, Whole(p, st)); }},
        {"mobile-extension",
         [](S n, S m, S s, P p, S st, S) {
             return WithExtension(Block(n + " " + m + "-" + s.right(4) + " " + Whole(p, st), n, m, {}, Whole(p, st)), s);
         }},
        {"mobile[extension]",
         [](S n, S m, S s, P p, S st, S) {
             return WithExtension(Block(n + " " + m + "[" + s.right(4) + "] " + Whole(p, st), n, m, {}, Whole(p, st)), s);
         }},
        {"grouped mobile 转 extension",
         [](S n, S m, S s, P p, S st, S) {
             return WithExtension(Block(n + " " + Grouped(m, " ") + " 转 " + s.right(4) + " " + Whole(p, st), n, m, {},
                                        Whole(p, st)),
                                  s);
         }},
        {"mobile 分机号extension",
         [](S n, S m, S s, P p, S st, S) {
             return WithExtension(Block(n + " " + m + " 分机号" + s.right(4) + " " + Whole(p, st), n, m, {}, Whole(p, st)), s);
         }},
        {"+86-mobile转extension",
         [](S n, S m, S s, P p, S st, S) {
             return WithExtension(Block(n + " +86-" + m + "转" + s.right(4) + " " + Whole(p, st), n, m, {}, Whole(p, st)), s);
         }},
        {"masked mobile (no mobile)",
         [](S n, S m, S, P p, S st, S) { return Block(n + " " + Masked(m) + " " + Whole(p, st), n, {}, {}, Whole(p, st)); }},
        {"+86 masked mobile (no mobile)",
         [](S n, S m, S, P p, S st, S) {
             return Block(n + " +86-" + Masked(m) + " " + Whole(p, st), n, {}, {}, Whole(p, st));
         }},
        {"sender first, two lines",
         [](S n, S m, S s, P p, S st, S) {
             const QString recipient = "收件人：" + n + " " + m + " " + Whole(p, st);
             return WithSender(Block("寄件人：" + SenderName() + " " + s + " " + SenderAddress() + "\n" + recipient, n, m, {},
                                     Whole(p, st)),
                               recipient);
         }},
        {"recipient first, one line",
         [](S n, S m, S s, P p, S st, S) {
             const QString recipient = "收件人：" + n + " " + m + " " + Whole(p, st);
             return WithSender(Block(recipient + " 寄件人：" + SenderName() + " " + s + " " + SenderAddress(), n, m, {},
                                     Whole(p, st)),
                               recipient);
         }},
        {"发件人 and 收货人 labelled lines",
         [](S n, S m, S s, P p, S st, S) {
             const QString recipient = "收货人：" + n + "\n手机号码：" + m + "\n收货地址：" + Whole(p, st);
             return WithSender(Block("发件人：" + SenderName() + "\n发件人电话：" + s + "\n发件地址：" + SenderAddress() + "\n"
                                         + recipient,
                                     n, m, {}, Whole(p, st)),
                               recipient);
         }},
        {"note in 【】 glued to the name",
         [](S n, S m, S, P p, S st, S) {
             return Unchecked(Block("【备注：周末不收货】" + n + " " + m + " " + Whole(p, st), n, m, {}, Whole(p, st)));
         }},
        {"note in （） glued to the name",
         [](S n, S m, S, P p, S st, S) {
             return Unchecked(Block(n + "（放门卫） " + m + " " + Whole(p, st), n, m, {}, Whole(p, st)));
         }},
        {"English labels",
         [](S n, S m, S, P p, S st, S) {
             return Block("Name: " + n + " Tel: " + m + " Address: " + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"pasted twice",
         [](S n, S m, S, P p, S st, S) {
             const QString block = n + " " + m + " " + Whole(p, st);
             return Block(block + "\n" + block, n, m, {}, Whole(p, st));
         }},
        {"86- then groups",
         [](S n, S m, S, P p, S st, S) {
             return Block("收货人：" + n + "\n手机号码：86-" + Grouped(m, " ") + "\n详细地址：" + Whole(p, st), n, m, {},
                          Whole(p, st));
         }},
        {"identity number",
         [](S n, S m, S s, P p, S st, S) {
             return Block(n + " " + m + " 身份证号: 330302" + s.right(10) + "1X " + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"labelled lines, street with a company word",
         [](S n, S m, S, P p, S st, S) {
             const QString street = CompanyWordStreet(m) + st;
             TFormBlock b = Block("收货人：" + n + "\n手机：" + m + "\n所在地区：" + p.Province + " " + p.City + " " + p.County
                                      + "\n详细地址：" + street,
                                  n, m, {}, Whole(p, street));
             b.Street = street;
             return b;
         }},
        {"name last, regions apart",
         [](S n, S m, S, P p, S st, S) {
             return Block(p.Province + " " + p.City + " " + p.County + " " + st + " " + n + " " + m, n, m, {}, Whole(p, st));
         }},
        {"name label with Latin letters",
         [](S n, S m, S, P p, S st, S) {
             return Block("收货人：NUA" + n + " 手机：" + m + " 地址：" + Whole(p, st), "NUA" + n, m, {}, Whole(p, st));
         }},
        {"full-width digits and hyphens",
         [](S n, S m, S, P p, S st, S) {
             return Block(n + " " + FullWidth(Grouped(m, "-")) + " " + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"labels without a colon",
         [](S n, S m, S, P p, S st, S) {
             return Block("收件人 " + n + " 电话 " + m + " 地址 " + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"labels before ， and 、, name label last",
         [](S n, S m, S, P p, S st, S) {
             return Block("地址，" + Whole(p, st) + "，电话、" + m + "，收件人、" + n, n, m, {}, Whole(p, st));
         }},
        {"company label line",
         [](S n, S m, S, P p, S st, S) {
             return WithCompany(Block("收货人：" + n + "\n公司：丐帮物流有限公司\n手机：" + m + "\n地址：" + Whole(p, st), n, m,
                                      {}, Whole(p, st)),
                                "丐帮物流有限公司");
         }},
        {"pictures as labels",
         [](S n, S m, S, P p, S st, S) {
             return Block("👤" + n + "\n📞" + m + "\n🏠" + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"mobile 4-4-3 with a note",
         [](S n, S m, S, P p, S st, S) {
             return Block(n + " " + m.left(4) + " " + m.mid(4, 4) + " " + m.mid(8) + "（微信同号） " + Whole(p, st), n, m, {},
                          Whole(p, st));
         }},
        {"mobile glued to name and address",
         [](S n, S m, S, P p, S st, S) { return Block(n + m + Whole(p, st), n, m, {}, Whole(p, st)); }},
        {"trunk 0 before the mobile",
         [](S n, S m, S, P p, S st, S) {
             return Block("收货人：" + n + " 联系电话：0" + m + " 地址：" + Whole(p, st), n, m, {}, Whole(p, st));
         }},
        {"（area code）landline转extension",
         [](S n, S, S s, P p, S st, S) {
             const QString landline = "(0571)8765" + s.right(4) + "转802";
             return WithLandline(Block(n + " （0571）8765" + s.right(4) + "转802 " + Whole(p, st), n, {}, {}, Whole(p, st)),
                                 landline);
         }},
        {"service number",
         [](S n, S, S, P p, S st, S) {
             return WithLandline(Block(n + " 400-820-8820 " + Whole(p, st), n, {}, {}, Whole(p, st)), "400-820-8820");
         }},
        {"masked mobile, extension apart",
         [](S n, S m, S s, P p, S st, S) {
             return Block(n + " " + Masked(m) + " 转 " + s.right(4) + " " + Whole(p, st), n, {}, {}, Whole(p, st));
         }},
        {"name收 glued after the house number",
         [](S n, S m, S, P p, S st, S) { return Block(Whole(p, st) + n + "收 " + m, n, m, {}, Whole(p, st)); }},
        {"name with a middle dot",
         [](S n, S m, S, P p, S st, S) {
             return Block("阿依古丽•" + n + " " + m + " " + Whole(p, st), "阿依古丽•" + n, m, {}, Whole(p, st));
         }},
        {"header, 或 between mobiles, order number",
         [](S n, S m, S s, P p, S st, S) {
             TFormBlock b = Block("【收货信息】\n" + n + " " + m + "或" + s + " " + Whole(p, st) + "\n订单号：7372009691314662813",
                                  n, m, {}, Whole(p, st));
             b.SecondMobile = s;
             return b;
         }},
        {"zip in brackets",
         [](S n, S m, S, P p, S st, S z) {
             return Block(n + " " + m + " " + Whole(p, st) + "（" + z + "）", n, m, z, Whole(p, st));
         }},
        {"note beside a street without regions",
         [](S n, S m, S, P, S st, S) {
             const QString street = "润泽大院" + st;
             TFormBlock b = Block("【备注：周末不收货】" + n + " " + m + " " + street, n, m, {}, street);
             b.Street = street;
             return Unchecked(b);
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
