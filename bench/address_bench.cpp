// 10,000 varied consignee blocks through the full address recognition on the shipped region
// rows: splitting, the county query, every recipient field of a page, and (second run) the
// routing mark that the address edit starts in two area edits. A third run writes 3,000 blocks
// with blanks, "，" and "," and counts the fields that differ between the forms, commas and edge
// blanks in fields, and zip codes that do not stand in the text. A fourth run writes blocks in
// the forms copied from marketplace orders and chats and counts, per form, the fields right. A
// fifth writes cities glued to what follows, two recipients and identity numbers.
#include "AddressScratch.h"
#include "MarketplaceForms.h"
#include "WrittenRegionForms.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/RoutingMark.h"
#include "address/splitter/AddressSplitter.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/base/CommonServices.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {


struct TPlace
{
    QString Province, City, County, Suffix;
};

QList<TPlace> ReadPlaces()
{
    QList<TPlace> places;
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, QStringLiteral("select p.NAME as P, c.NAME as C, a.NAME as A, a.NAMEEX as X from COUNTY a "
                                              "join CITY c on a.PARAID = c.ID join PROVINCE p on c.PARAID = p.ID "
                                              "where a.NAMEEX <> '' order by a.ID")))
        return places;
    for (q->First(); !q->Eof(); q->Next())
        places.append({q->FieldAsString(QStringLiteral("P")), q->FieldAsString(QStringLiteral("C")),
                       q->FieldAsString(QStringLiteral("A")), q->FieldAsString(QStringLiteral("X"))});
    return places;
}

const QStringList &GivenNames()
{
    static const QStringList given{QStringLiteral("小明"), QStringLiteral("伟"), QStringLiteral("秀英"), QStringLiteral("建国"),
                                   QStringLiteral("丽"), QStringLiteral("晓东"), QStringLiteral("芳"), QStringLiteral("志强")};
    return given;
}

const QStringList &StreetNames()
{
    static const QStringList streets{QStringLiteral("文三路"), QStringLiteral("人民大街"), QStringLiteral("解放路"),
                                     QStringLiteral("建设北路"), QStringLiteral("中山东路"), QStringLiteral("幸福里")};
    return streets;
}

QString RandomName(QRandomGenerator &rng)
{
    return SurnameList().At(int(rng.bounded(200))) + GivenNames().at(int(rng.bounded(qsizetype(GivenNames().size()))));
}

QString RandomMobile(QRandomGenerator &rng)
{
    return QStringLiteral("1%1").arg(3000000000LL + rng.bounded(999999999), 10, 10, QLatin1Char('0'));
}

// The city as an address writes it: 杭州市, 凉山彝族自治州; nothing for a municipality's placeholder.
QString WrittenCity(const TPlace &p)
{
    QString city = p.City;
    if (!city.contains(QStringLiteral("州")) && !city.endsWith(QStringLiteral("地区")) && !city.endsWith(QStringLiteral("盟"))
        && !city.contains(QStringLiteral("辖")) && city != QStringLiteral("县"))
        city += QStringLiteral("市");
    else if (city.contains(QStringLiteral("辖")) || city == QStringLiteral("县"))
        city.clear();
    return city;
}

// Blocks as marketplaces and people write them: name, phones, address and zip in varied order,
// separators and widths; some with a company, a landline, a town, or no province.
QStringList MakeAddresses(const QList<TPlace> &places, int count)
{
    QRandomGenerator rng(20261218);
    const QStringList &streets = StreetNames();
    const QStringList separators{QStringLiteral("，"), QStringLiteral(","), QStringLiteral(" "), QStringLiteral("\r\n"),
                                 QStringLiteral("；")};
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const TPlace &p = places.at(int(rng.bounded(qsizetype(places.size()))));
        const QString name = RandomName(rng);
        const QString mobile = RandomMobile(rng);
        const QString city = WrittenCity(p);
        QString address = (rng.bounded(10) == 0 ? QString() : p.Province) + city + p.County + p.Suffix;
        if (rng.bounded(4) == 0)
            address += QStringLiteral("城关镇");
        address += streets.at(int(rng.bounded(qsizetype(streets.size())))) + QString::number(rng.bounded(1, 999)) + QStringLiteral("号");
        if (rng.bounded(3) == 0)
            address = address.replace(QStringLiteral("1"), QStringLiteral("１"));
        const QString sep = separators.at(int(rng.bounded(qsizetype(separators.size()))));
        QStringList parts{name, mobile, address, QString::number(100000 + rng.bounded(800000))};
        if (rng.bounded(5) == 0)
            parts.insert(2, QStringLiteral("0%1-%2").arg(rng.bounded(10, 999)).arg(rng.bounded(2000000, 89999999)));
        if (rng.bounded(6) == 0)
            parts.append(QStringLiteral("某某贸易有限公司"));
        if (rng.bounded(2) == 0)
            parts.move(2, 0);
        out.append(parts.join(sep));
    }
    return out;
}

void BM_RecognizeAddresses(benchmark::State &state)
{
    const bool routingMark = state.range(0) == 1;
    QTemporaryDir dir;
    if (!OpenAddressProgram(dir, state))
        return;
    TScriptedMessageService boxes;
    const int count = AddressCount(10000);
    const QStringList addresses = MakeAddresses(ReadPlaces(), count);

    auto page = std::make_unique<QWidget>();
    TQAPEdit *addressEdit = nullptr;
    for (int flag : {2, 7, 6, 5, 14, 1, 33, 34, 3, 35, 79, 4}) {
        auto *edit = new TQAPEdit(page.get());
        DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(flag);
        if (flag == 4)
            addressEdit = edit;
    }
    new TQAPZipCodeEdit(page.get());
    static_cast<TQAPZipCodeEdit *>(RunControlList().Control(RunControlList().Count() - 1))->AsAddrPaser = true;
    if (routingMark) {
        new TQapAreaEdit(page.get());
        (new TQapAreaEdit(page.get()))->ShowTown = true;
        QObject::connect(addressEdit, &QLineEdit::textChanged, addressEdit,
                         [addressEdit] { FillRoutingMark(addressEdit->text(), true, RunControlList()); });
    }

    int warnings = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (const QString &text : addresses)
            warnings += RecognizeAddressText(text, RunControlList()).isEmpty() ? 0 : 1;
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["addresses_per_s"] = addresses.size() / seconds;
    }
    state.counters["city_warnings"] = warnings;
    page.reset();
    CloseScratchProgram();
}
BENCHMARK(BM_RecognizeAddresses)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// One composed block: its parts, to be joined by each separator, and the zip code it holds.
struct TComposed
{
    QStringList Parts;
    QString Zip;
};

// Chat-form blocks from the county rows and the street forms above: name, mobile, address and
// zip code as parts; the address with or without its province, with a town, a six-digit house
// number (18幢1203室, 12层1205, 5-3-2475) or full-width digits; the zip alone, labelled or absent;
// some with a landline or a company.
QList<TComposed> ComposeBlocks(const QList<TPlace> &places, int count)
{
    QRandomGenerator rng(20261219);
    const QStringList houses{QStringLiteral("%1幢%2室"), QStringLiteral("A座%1层%2"), QStringLiteral("%1-%2")};
    QList<TComposed> out;
    for (int i = 0; i < count; ++i) {
        const TPlace &p = places.at(int(rng.bounded(qsizetype(places.size()))));
        TComposed c;
        QString address = (rng.bounded(4) == 0 ? QString() : p.Province) + WrittenCity(p) + p.County + p.Suffix;
        if (rng.bounded(4) == 0)
            address += QStringLiteral("城关镇");
        address += StreetNames().at(int(rng.bounded(qsizetype(StreetNames().size()))));
        if (rng.bounded(3) == 0)
            address += houses.at(int(rng.bounded(qsizetype(houses.size()))))
                           .arg(rng.bounded(10, 99))
                           .arg(rng.bounded(1000, 9999));
        else
            address += QString::number(rng.bounded(1, 999)) + QStringLiteral("号");
        if (rng.bounded(5) == 0)
            address.replace(QStringLiteral("1"), QStringLiteral("１"));
        c.Parts = {RandomName(rng), RandomMobile(rng), address};
        switch (rng.bounded(4)) {
        case 0: break;
        case 1: c.Zip = QString::number(100000 + rng.bounded(800000)); c.Parts.append(QStringLiteral("邮编：") + c.Zip); break;
        case 2: c.Zip = QString::number(100000 + rng.bounded(800000)); c.Parts.append(QStringLiteral("邮编") + c.Zip); break;
        default: c.Zip = QString::number(100000 + rng.bounded(800000)); c.Parts.append(c.Zip); break;
        }
        if (rng.bounded(5) == 0)
            c.Parts.insert(2, QStringLiteral("0%1-%2").arg(rng.bounded(10, 999)).arg(rng.bounded(2000000, 89999999)));
        if (rng.bounded(6) == 0)
            c.Parts.append(QStringLiteral("某某贸易有限公司"));
        if (rng.bounded(2) == 0)
            c.Parts.move(2, 0);
        out.append(c);
    }
    return out;
}

bool HasCommaOrEdgeBlank(const QString &value)
{
    return value.contains(QLatin1Char(',')) || value.contains(QChar(u'，'))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
}

// The six digits stand in the text as written: not inside a longer run of digits.
bool StandsInText(const QString &text, const QString &zip)
{
    for (qsizetype at = text.indexOf(zip); at >= 0; at = text.indexOf(zip, at + 1)) {
        const bool digitBefore = at > 0 && text.at(at - 1).isDigit();
        const bool digitAfter = at + zip.size() < text.size() && text.at(at + zip.size()).isDigit();
        if (!digitBefore && !digitAfter)
            return true;
    }
    return false;
}

// The same blocks written with blanks, "，" and ",": every field and the zip boxes must agree
// between the forms, no field may hold a comma or an edge blank, and a zip code must stand in
// the text as written. QAP_BENCH_SHOW_WRONG=N prints the first N blocks that break a rule.
void BM_SeparatorForms(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!OpenAddressProgram(dir, state))
        return;
    TScriptedMessageService boxes;
    const int count = AddressCount(3000);
    const int showWrong = qEnvironmentVariableIntValue("QAP_BENCH_SHOW_WRONG");
    const QList<TComposed> blocks = ComposeBlocks(ReadPlaces(), count);

    auto page = std::make_unique<QWidget>();
    QList<TQAPEdit *> fields;
    TQAPEdit *addressEdit = nullptr;
    for (int flag : {2, 7, 6, 5, 14, 1, 33, 34, 3, 35, 79, 4}) {
        auto *edit = new TQAPEdit(page.get());
        DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(flag);
        fields.append(edit);
        if (flag == 4)
            addressEdit = edit;
    }
    auto *zipBoxes = new TQAPZipCodeEdit(page.get());
    zipBoxes->AsAddrPaser = true;

    const QStringList separators{QStringLiteral(" "), QStringLiteral("，"), QStringLiteral(",")};
    int differing = 0, recognitions = 0, addressBad = 0, fieldsBad = 0, zips = 0, zipsNotStanding = 0, zipsWrong = 0;
    int shown = 0;
    qint64 nanoseconds = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        for (const TComposed &block : blocks) {
            QStringList first;
            bool differs = false;
            for (const QString &separator : separators) {
                const QString text = block.Parts.join(separator);
                clock.start();
                (void)RecognizeAddressText(text, RunControlList());
                nanoseconds += clock.nsecsElapsed();
                ++recognitions;
                QStringList got;
                bool bad = false;
                for (TQAPEdit *edit : fields) {
                    got.append(edit->text());
                    bad = bad || HasCommaOrEdgeBlank(edit->text());
                }
                const QString zip = zipBoxes->GetCellText().trimmed();
                got.append(zip);
                fieldsBad += bad ? 1 : 0;
                addressBad += HasCommaOrEdgeBlank(addressEdit->text()) ? 1 : 0;
                if (!zip.isEmpty()) {
                    ++zips;
                    zipsNotStanding += StandsInText(text, zip) ? 0 : 1;
                }
                zipsWrong += zip == block.Zip ? 0 : 1;
                if (first.isEmpty())
                    first = got;
                else if (got != first)
                    differs = true;
                if ((bad || got != first || zip != block.Zip) && shown < showWrong) {
                    ++shown;
                    std::printf("%s\n  %s\n", qPrintable(text), qPrintable(got.join(QStringLiteral(" | "))));
                }
            }
            differing += differs ? 1 : 0;
        }
    }
    state.SetIterationTime(nanoseconds / 1e9);
    state.counters["blocks"] = blocks.size();
    state.counters["addresses_per_s"] = recognitions / (nanoseconds / 1e9);
    state.counters["forms_differ_pct"] = 100.0 * differing / blocks.size();
    state.counters["address_comma_or_edge_blank_pct"] = 100.0 * addressBad / recognitions;
    state.counters["any_field_comma_or_edge_blank_pct"] = 100.0 * fieldsBad / recognitions;
    state.counters["zip_not_standing_pct"] = zips ? 100.0 * zipsNotStanding / zips : 0.0;
    state.counters["zip_not_the_composed_pct"] = 100.0 * zipsWrong / recognitions;
    page.reset();
    CloseScratchProgram();
}
BENCHMARK(BM_SeparatorForms)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Common surnames, 付 among them, for the marketplace forms.
const QStringList &CommonSurnames()
{
    static const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 "
                                                       "许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 "
                                                       "姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 付 方 白 邹 孟 熊 秦 邱 江 尹 "
                                                       "薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 向 汤")
                                            .split(QLatin1Char(' '));
    return surnames;
}

// Every recipient field of a page and its zip boxes, by store number.
struct TFormPage
{
    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
    QMap<int, TQAPEdit *> Fields;
    TQAPZipCodeEdit *Zip = nullptr;

    TFormPage()
    {
        for (int flag : {2, 7, 6, 5, 14, 1, 33, 34, 3, 35, 79, 4}) {
            auto *edit = new TQAPEdit(Page.get());
            DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(flag);
            Fields[flag] = edit;
        }
        Zip = new TQAPZipCodeEdit(Page.get());
        Zip->AsAddrPaser = true;
    }
};

// A label word, a colon or 收 in any field, or a separator at either end of one.
bool LabelOrSeparatorLeft(const TFormPage &page)
{
    static const QStringList labels{QStringLiteral("收"), QStringLiteral("手机"), QStringLiteral("联系"), QStringLiteral("地址"),
                                    QStringLiteral("邮编"), QStringLiteral("邮政编码"), QStringLiteral("必填"), QStringLiteral("选填"),
                                    QStringLiteral(":"), QStringLiteral("：")};
    static const QString separators = QStringLiteral(",，;；。、| ");
    for (TQAPEdit *edit : page.Fields) {
        const QString text = edit->text();
        for (const QString &label : labels)
            if (text.contains(label))
                return true;
        if (!text.isEmpty() && (separators.contains(text.front()) || separators.contains(text.back())))
            return true;
    }
    return false;
}

// A share of a count, or "-" where the form does not ask for it.
QString Share(int count, int of)
{
    return of == 0 ? QStringLiteral("    -") : QString::asprintf("%5.1f", 100.0 * count / of);
}

// The marketplace and chat forms over the county rows: per form, the share of blocks whose mobile
// (once in the phones text with no other number, but for its extension; both mobiles in the
// phones text and none in the address, for two; none and no mask left in the address, for a
// masked number), its extension after it in the phones text, name, address and zip
// are right, whose address keeps the street and its house number as written, that fill the
// company field or leave a label or a separator in a field, and whose regions are those of the
// recipient's block alone (the forms with a sender's block). QAP_BENCH_SHOW_WRONG=N prints the
// first N wrong blocks of each form.
void BM_MarketplaceForms(benchmark::State &state)
{
    using namespace marketplace_forms;
    QTemporaryDir dir;
    if (!OpenAddressProgram(dir, state))
        return;
    TScriptedMessageService boxes;
    const int perForm = AddressCount(1000);
    const int showWrong = qEnvironmentVariableIntValue("QAP_BENCH_SHOW_WRONG");
    const QList<TPlace> places = ReadPlaces();
    TFormPage page;

    qint64 nanoseconds = 0;
    int recognitions = 0;
    QElapsedTimer clock;
    std::printf("%-44s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %8s\n", "form (% of blocks)", "mobile", "ext", "name",
                "addr", "street", "compny", "zip", "house", "label", "region", "addr/s");
    for (auto _ : state) {
        QRandomGenerator rng(20261224);
        for (const TMarketplaceForm &form : Forms()) {
            int mobile = 0, extension = 0, extensions = 0, name = 0, address = 0, addresses = 0, street = 0, company = 0,
                zip = 0, house = 0, left = 0, regions = 0, senders = 0, shown = 0;
            qint64 formNanoseconds = 0;
            for (int i = 0; i < perForm; ++i) {
                const TPlace &p = places.at(int(rng.bounded(qsizetype(places.size()))));
                const QString surname = CommonSurnames().at(int(rng.bounded(qsizetype(CommonSurnames().size()))));
                const QString given = GivenNames().at(int(rng.bounded(qsizetype(GivenNames().size()))));
                const QString houseNumber = RandomHouse(rng);
                const QString streetText = StreetNames().at(int(rng.bounded(qsizetype(StreetNames().size())))) + houseNumber;
                const QString zipCode = QString::number(100000 + rng.bounded(800000));
                const TFormBlock b = form.Make(surname + given, RandomMobile(rng), RandomMobile(rng),
                                               {p.Province, WrittenCity(p), p.County + p.Suffix}, streetText, zipCode);
                clock.start();
                (void)RecognizeAddressText(b.Text, RunControlList());
                formNanoseconds += clock.nsecsElapsed();
                ++recognitions;
                const QString got = page.Fields[4]->text();
                const QString phones = page.Fields[14]->text();
                const bool landlineRight = b.Landline.isEmpty() || page.Fields[6]->text() == b.Landline;
                // The mobile, once, with nothing but its extension beside it in the phones text.
                QString otherPhones = phones;
                otherPhones.remove(b.Mobile);
                if (!b.Extension.isEmpty())
                    otherPhones.remove(b.Extension);
                // The landline as the phones field shows it, without its area code.
                if (!b.Landline.isEmpty())
                    otherPhones.remove(DropAreaCode(b.Landline).trimmed());
                bool mobileRight = page.Fields[7]->text() == b.Mobile && phones.count(b.Mobile) == 1
                    && std::none_of(otherPhones.begin(), otherPhones.end(), [](QChar c) { return c.isDigit(); });
                if (!b.SecondMobile.isEmpty())
                    mobileRight = phones.contains(b.Mobile) && phones.contains(b.SecondMobile) && !got.contains(b.Mobile)
                        && !got.contains(b.SecondMobile);
                else if (b.Mobile.isEmpty())
                    mobileRight = page.Fields[7]->text().isEmpty() && !got.contains(QLatin1Char('*')) && landlineRight;
                const bool nameRight = page.Fields[2]->text() == b.Name;
                const bool companyRight = page.Fields[1]->text() == b.Company;
                const bool addressRight = !b.AddressChecked || got == b.Address;
                const bool zipRight = page.Zip->GetCellText().trimmed() == b.Zip;
                // A note standing in the address may hold a label's word (不收货).
                const bool labelLeft = b.AddressChecked && LabelOrSeparatorLeft(page);
                const bool streetKept = got.contains(b.Street.isEmpty() ? streetText : b.Street);
                bool extensionKept = true;
                if (!b.Extension.isEmpty()) {
                    const qsizetype at = phones.indexOf(b.Mobile);
                    extensionKept = at >= 0 && phones.indexOf(b.Extension, at + b.Mobile.size()) >= 0;
                    ++extensions;
                    extension += extensionKept;
                }
                bool regionsRight = true;
                if (!b.RecipientAlone.isEmpty()) {
                    QStringList withSender;
                    for (int flag : {33, 34, 3, 35})
                        withSender.append(page.Fields[flag]->text());
                    (void)RecognizeAddressText(b.RecipientAlone, RunControlList());
                    for (int flag : {33, 34, 3, 35})
                        regionsRight = regionsRight && page.Fields[flag]->text() == withSender.takeFirst();
                    ++senders;
                    regions += regionsRight;
                }
                mobile += mobileRight;
                name += nameRight;
                addresses += b.AddressChecked;
                address += b.AddressChecked && addressRight;
                street += streetKept;
                company += !page.Fields[1]->text().isEmpty();
                zip += zipRight;
                house += got.contains(houseNumber);
                left += labelLeft;
                if ((!mobileRight || !extensionKept || !nameRight || !addressRight || !streetKept || !zipRight || labelLeft
                     || !regionsRight || !companyRight || !landlineRight)
                    && shown < showWrong) {
                    ++shown;
                    std::printf("%s\n  name %s | mobile %s | phones %s | company %s | address %s | zip %s\n", qPrintable(b.Text),
                                qPrintable(page.Fields[2]->text()), qPrintable(page.Fields[7]->text()), qPrintable(phones),
                                qPrintable(page.Fields[1]->text()), qPrintable(got),
                                qPrintable(page.Zip->GetCellText().trimmed()));
                }
            }
            nanoseconds += formNanoseconds;
            std::printf("%-44s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %8.0f\n", form.Name, qPrintable(Share(mobile, perForm)),
                        qPrintable(Share(extension, extensions)), qPrintable(Share(name, perForm)),
                        qPrintable(Share(address, addresses)), qPrintable(Share(street, perForm)),
                        qPrintable(Share(company, perForm)), qPrintable(Share(zip, perForm)),
                        qPrintable(Share(house, perForm)), qPrintable(Share(left, addresses)),
                        qPrintable(Share(regions, senders)), perForm / (formNanoseconds / 1e9));
        }
    }
    state.SetIterationTime(nanoseconds / 1e9);
    state.counters["addresses_per_s"] = recognitions / (nanoseconds / 1e9);
    page.Page.reset();
    CloseScratchProgram();
}
BENCHMARK(BM_MarketplaceForms)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Cities written short and glued, two recipients, identity numbers: per form, the share of texts
// whose name, mobile and city are the first recipient's, and whose box (the notice) shows exactly
// where the form asks for it.
void BM_WrittenRegionForms(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!OpenAddressProgram(dir, state))
        return;
    TScriptedMessageService boxes;
    const int perForm = AddressCount(1000);
    QList<TPlace> places;
    // Cities written with 市 (not prefectures, leagues or municipalities' placeholders).
    for (const TPlace &p : ReadPlaces())
        if (WrittenCity(p) == p.City + QStringLiteral("市") && p.City.size() >= 2)
            places.append(p);
    const QStringList streets{QStringLiteral("乔司三鑫工业园112号"), QStringLiteral("彩虹南路88号"),
                              QStringLiteral("后张121-8-785"), QStringLiteral("龙港镇新城大道16号"),
                              QStringLiteral("润泽大院8-1314")};
    TFormPage page;
    qint64 nanoseconds = 0;
    int recognitions = 0;
    QElapsedTimer clock;
    std::printf("%-44s %6s %6s %6s %6s %8s\n", "form (% of blocks)", "name", "mobile", "city", "notice", "addr/s");
    for (auto _ : state) {
        QRandomGenerator rng(20261226);
        for (const TRegionForm &form : RegionForms()) {
            int name = 0, mobile = 0, city = 0, notice = 0;
            qint64 formNanoseconds = 0;
            auto place = [&] {
                const TPlace &p = places.at(int(rng.bounded(qsizetype(places.size()))));
                return TRegionPlace{p.Province, p.City, p.County + p.Suffix, streets.at(int(rng.bounded(qsizetype(streets.size()))))};
            };
            for (int i = 0; i < perForm; ++i) {
                const TRegionPlace first = place(), second = place();
                const TRegionFormBlock b = form.Make(RandomName(rng), RandomMobile(rng), first, RandomName(rng),
                                                     RandomMobile(rng), second);
                clock.start();
                const QString box = RecognizeAddressText(b.Text, RunControlList());
                formNanoseconds += clock.nsecsElapsed();
                ++recognitions;
                name += page.Fields[2]->text() == b.Name;
                mobile += page.Fields[7]->text() == b.Mobile;
                const QString gotCity = page.Fields[34]->text();
                // A county-level city of the place's county is its city.
                city += gotCity == b.City || (!gotCity.isEmpty() && first.County.startsWith(gotCity));
                notice += box.isEmpty() != b.Notice;
            }
            nanoseconds += formNanoseconds;
            std::printf("%-44s %6s %6s %6s %6s %8.0f\n", form.Name, qPrintable(Share(name, perForm)),
                        qPrintable(Share(mobile, perForm)), qPrintable(Share(city, perForm)),
                        qPrintable(Share(notice, perForm)), perForm / (formNanoseconds / 1e9));
        }
    }
    state.SetIterationTime(nanoseconds / 1e9);
    state.counters["addresses_per_s"] = recognitions / (nanoseconds / 1e9);
    page.Page.reset();
    CloseScratchProgram();
}
BENCHMARK(BM_WrittenRegionForms)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv, RegisterPrintControls);
}
