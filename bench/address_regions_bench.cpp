// Province, city and county of address recognition measured over consignee blocks made from
// the shipped region rows in the forms shops paste: with and without province, city-level and
// county-level names, short and full names, streets that hold another region's name, form
// labels, phones in their written forms. For each field the share right, empty and wrong, and
// addresses a second through the full recognition. QAP_BENCH_SHOW_WRONG=N prints the first N
// wrong fields of each kind.
#include "AddressScratch.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressRecognizer.h"
#include "waybill/settings/RegionNames.h"

#include "common/base/AppFolder.h"
#include "common/base/CommonServices.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {


// One region row at any of the three levels. Name is held apart from Suffix, which the queries
// fill for counties only, so a full county name is Name + Suffix. Parent is the id one level up,
// and 0 for a province.
struct TRow
{
    int Id = 0, Parent = 0;
    QString Name, Suffix;
};

// Provinces and cities are keyed by id because a county is resolved upwards through Parent.
// Counties stay in a list because cases draw them by index.
struct TRegionRows
{
    QMap<int, TRow> Provinces, Cities;   // id order, so the composed set is the same every run
    QList<TRow> Counties;
};

// The statement must return all four columns ID, PARAID, NAME and NAMEEX. A query that does not
// open gives an empty list, the same as a table without rows.
QList<TRow> ReadRows(const QString &sql)
{
    QList<TRow> rows;
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, sql))
        return rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.append({q->FieldAsInteger(QStringLiteral("ID")), q->FieldAsInteger(QStringLiteral("PARAID")),
                     q->FieldAsString(QStringLiteral("NAME")).trimmed(), q->FieldAsString(QStringLiteral("NAMEEX")).trimmed()});
    return rows;
}

// Loads the three levels with separate queries. The selects put in 0 or an empty string for
// columns a level lacks, so ReadRows can serve them all.
TRegionRows ReadRegionRows()
{
    TRegionRows r;
    for (const TRow &row : ReadRows(QStringLiteral("select ID, 0 as PARAID, NAME, '' as NAMEEX from PROVINCE")))
        r.Provinces.insert(row.Id, row);
    for (const TRow &row : ReadRows(QStringLiteral("select ID, PARAID, NAME, '' as NAMEEX from CITY")))
        r.Cities.insert(row.Id, row);
    // Ordered by ID because a list keeps the order rows arrive in, and a seeded draw by index
    // repeats only if that order does. Rows without a name or named 市辖区 are left out, as they give
    // no county a block could name.
    for (const TRow &row : ReadRows(QStringLiteral("select ID, PARAID, NAME, NAMEEX from COUNTY order by ID")))
        if (!row.Name.isEmpty() && row.Name != QStringLiteral("市辖区"))
            r.Counties.append(row);
    return r;
}

// One block and the fields it must give: the region it names, or nothing.
struct TCase
{
    QString Text, Province, City, County;
    QString Prefecture;   // also right for the city where the county is a county-level city
    bool Named[3] = {false, false, false};   // the block names the province, city, county
};

// The list must hold at least one entry. The reference points into the list, so it lasts only as
// long as the list does.
template <typename T>
const T &Pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list.at(int(rng.bounded(qsizetype(list.size()))));
}

// Builds each case from a random county upwards, so the expected fields come from the rows and not
// from the composed text. All draws share one generator: adding, dropping or moving one changes
// the cases that follow and makes results incomparable with earlier runs.
QList<TCase> MakeCases(const TRegionRows &r, int count)
{
    // The fixed seed gives the same blocks for the same rows and count.
    QRandomGenerator rng(20261218);
    QStringList provinceShorts, cityShorts, countyShorts;
    for (const TRow &p : r.Provinces)
        provinceShorts.append(RegionShortName(p.Name));
    // Cities with an empty short name are placeholders and cannot lend their name to a street.
    for (const TRow &c : r.Cities)
        if (!RegionShortName(c.Name).isEmpty())
            cityShorts.append(RegionShortName(c.Name));
    for (const TRow &k : r.Counties)
        if (k.Name.size() >= 2 && !k.Suffix.isEmpty())
            countyShorts.append(k.Name);
    const QStringList given{QStringLiteral("小明"), QStringLiteral("伟"), QStringLiteral("秀英"), QStringLiteral("建国"),
                            QStringLiteral("丽"), QStringLiteral("晓东"), QStringLiteral("芳"), QStringLiteral("娜娜")};
    const QStringList plainStreets{QStringLiteral("文三路"), QStringLiteral("人民大街"), QStringLiteral("解放路"),
                                   QStringLiteral("建设北路"), QStringLiteral("幸福里"), QStringLiteral("科技园南区"),
                                   QStringLiteral("兴平三路"), QStringLiteral("城南路"), QStringLiteral("道前街"),
                                   QStringLiteral("马鞍山路"), QStringLiteral("朝阳村"), QStringLiteral("西昌路")};
    const QStringList roadWords{QStringLiteral("路"), QStringLiteral("中路"), QStringLiteral("北路"), QStringLiteral("南路"),
                                QStringLiteral("东路"), QStringLiteral("大街"), QStringLiteral("街"), QStringLiteral("村"),
                                QStringLiteral("花园"), QStringLiteral("小区")};
    const QStringList towns{QString(), QString(), QString(), QStringLiteral("城关镇"), QStringLiteral("新华街道"),
                            QStringLiteral("东风乡")};
    QList<TCase> cases;
    for (int i = 0; i < count; ++i) {
        const TRow &county = Pick(rng, r.Counties);
        // value() returns a copy, which the const reference keeps alive for this pass. An id
        // without a row gives an empty TRow.
        const TRow &city = r.Cities.value(county.Parent);
        const TRow &province = r.Provinces.value(city.Parent);
        const QString provinceShort = RegionShortName(province.Name);
        const QString cityShort = RegionShortName(city.Name);
        const bool placeholderCity = cityShort.isEmpty();
        // A placeholder city belongs to a municipality unless its name starts with 省 or 自治区. Those
        // two group counties directly under a province, so no city is expected from them.
        const bool municipality = placeholderCity && !city.Name.startsWith(QStringLiteral("省")) && !city.Name.startsWith(QStringLiteral("自治区"));
        const bool countyCity = county.Suffix == QStringLiteral("市");

        TCase c;
        c.Province = provinceShort;
        // A county-level city fills the city field and leaves the county empty. For a row 义乌 with
        // suffix 市 under 金华, City is 义乌, County is empty and Prefecture is 金华. A county in a
        // municipality expects the province's short name as its city.
        c.City = countyCity ? county.Name : municipality ? provinceShort : placeholderCity ? QString() : city.Name;
        c.County = countyCity ? QString() : county.Name;
        if (countyCity && !placeholderCity)
            c.Prefecture = city.Name;

        // The region part: province full, short or left out; city full, short or left out;
        // the county mostly by its full name.
        const QString gap = rng.bounded(3) == 0 ? QStringLiteral(" ") : QString();
        QString region;
        // Of ten values, 0 to 4 write the full name, 5 to 7 the short one, and 8 and 9 leave the
        // province out.
        const int provinceForm = int(rng.bounded(10));
        if (provinceForm < 5)
            region += province.Name + gap;
        else if (provinceForm < 8)
            region += provinceShort + gap;
        c.Named[0] = provinceForm < 8;
        // A county-level city is always written, so its city field counts as named even when the
        // prefecture is left out. A municipality is named by its province.
        c.Named[1] = countyCity || (municipality && c.Named[0]);
        c.Named[2] = !countyCity;
        if (!placeholderCity) {
            const int cityForm = int(rng.bounded(10));
            // Keeps what was set above, since the city may be named already without its
            // prefecture.
            c.Named[1] = c.Named[1] || cityForm < 8;
            // A name equal to its short form is stored without its ending, so 市 is added. Other
            // names already carry their own ending, and the short form of an 自治州 is written with
            // 州.
            if (cityForm < 6)
                region += (cityShort == city.Name ? city.Name + QStringLiteral("市") : city.Name) + gap;
            else if (cityForm < 8)
                region += (city.Name.endsWith(QStringLiteral("自治州")) ? cityShort + QStringLiteral("州") : cityShort) + gap;
        }
        // One in eight eligible counties drops its suffix. Names of one character keep it, and the
        // draw is skipped for them. The space after the short form keeps it from running into the
        // town or street.
        const bool countyShortForm = county.Name.size() >= 2 && !county.Suffix.isEmpty() && rng.bounded(8) == 0;
        region += countyShortForm ? county.Name + QStringLiteral(" ") : county.Name + county.Suffix;

        // Streets: plain ones, and ones named after another province, city or county.
        QString street;
        // Three of five values borrow a region's name for the street. The expected fields do not
        // change, so a recognizer misled by the street shows up as wrong.
        switch (rng.bounded(5)) {
        case 0: street = Pick(rng, provinceShorts) + Pick(rng, roadWords); break;
        case 1: street = Pick(rng, cityShorts) + Pick(rng, roadWords); break;
        case 2: street = Pick(rng, countyShorts) + Pick(rng, roadWords); break;
        default: street = Pick(rng, plainStreets);
        }
        const QString address = region + Pick(rng, towns) + street + QString::number(rng.bounded(1, 999)) + QStringLiteral("号")
            + (rng.bounded(3) == 0 ? QStringLiteral("3栋201室") : QString());

        const QString name = SurnameList().At(int(rng.bounded(300))) + Pick(rng, given);
        // Zero padding to ten digits after the leading 1 gives 11 digits, from 13000000000 to
        // 13999999998.
        const QString digits = QStringLiteral("1%1").arg(3000000000LL + rng.bounded(999999999), 10, 10, QLatin1Char('0'));
        QString mobile = digits;
        // One in five is written in groups of 3, 4 and 4, as in 138-1234-5678.
        if (rng.bounded(5) == 0)
            mobile = digits.left(3) + QLatin1Char('-') + digits.mid(3, 4) + QLatin1Char('-') + digits.mid(7);
        QString landline;
        // The upper bound is exclusive, so area codes run from 010 to 0998, with three or four
        // digits.
        const QString areaCode = QStringLiteral("0%1").arg(rng.bounded(10, 999));
        const QString number = QString::number(rng.bounded(2000000, 89999999));
        // Three of eight values give a landline, each in its own written form. Otherwise it stays
        // empty and is not added to the block.
        switch (rng.bounded(8)) {
        case 0: landline = areaCode + QLatin1Char('-') + number; break;
        case 1: landline = QLatin1Char('(') + areaCode + QLatin1Char(')') + number; break;
        case 2: landline = QStringLiteral("（") + areaCode + QStringLiteral("）") + number; break;
        default: break;
        }
        const QString zip = QString::number(100000 + rng.bounded(800000));

        switch (rng.bounded(8)) {
        case 0:   // the marketplace copy form with labels
            // The address begins with the region, so cutting region.size() characters leaves town,
            // street and number for the detail label.
            c.Text = QStringLiteral("收货人：%1 手机：%2 所在地区：%3 详细地址：%4 邮编：%5")
                         .arg(name, mobile, region, address.mid(region.size()), zip);
            break;
        case 1:   // labels on lines
            c.Text = QStringLiteral("收件人:%1\n联系电话:%2\n地址:%3\n邮政编码:%4").arg(name, mobile, address, zip);
            break;
        default: {
            QStringList parts{name, mobile, address, zip};
            // Index 2 puts the landline straight after the mobile and moves the address to index
            // 3.
            if (!landline.isEmpty())
                parts.insert(2, landline);
            if (rng.bounded(8) == 0)
                parts.append(QStringLiteral("某某贸易有限公司"));
            // The address is looked up because a landline may have shifted it.
            if (rng.bounded(3) == 0)
                parts.move(parts.indexOf(address), 0);
            static const QStringList separators{QStringLiteral("，"), QStringLiteral(","), QStringLiteral(" "),
                                                QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("、"),
                                                QStringLiteral("\u3000"), QStringLiteral("；")};
            // One separator is drawn for the whole block.
            c.Text = parts.join(Pick(rng, separators));
        }
        }
        cases.append(c);
    }
    return cases;
}

// Each Count call raises exactly one of the three, so they add up to the number of cases.
struct TTally
{
    int Right = 0, Empty = 0, Wrong = 0;
    void Count(const QString &got, const QString &expected, const QString &alsoRight)
    {
        // An empty answer is right where nothing is expected. The alternative counts only when it
        // is set; otherwise every empty answer would match an empty alternative and Empty would
        // stay 0.
        if (got == expected || (!alsoRight.isEmpty() && got == alsoRight))
            ++Right;
        else if (got.isEmpty())
            ++Empty;
        else
            ++Wrong;
    }
};

void BM_RegionFields(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!OpenAddressProgram(dir, state))
        return;
    TScriptedMessageService boxes;
    const int count = AddressCount(5000);
    // The cases are composed before the loop, outside the measured time.
    const QList<TCase> cases = MakeCases(ReadRegionRows(), count);
    // Gives 0 when the variable is unset or not a number, so nothing is printed.
    const int showWrong = qEnvironmentVariableIntValue("QAP_BENCH_SHOW_WRONG");

    auto page = std::make_unique<QWidget>();
    QHash<int, TQAPEdit *> fields;
    // The edits are told apart by store flag alone. Flags 33, 34 and 35 are read back below as
    // province, city and county.
    for (int flag : {2, 7, 6, 5, 14, 1, 33, 34, 3, 35, 79, 4}) {
        auto *edit = new TQAPEdit(page.get());
        DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(flag);
        fields.insert(flag, edit);
    }
    (new TQAPZipCodeEdit(page.get()))->AsAddrPaser = true;

    for (auto _ : state) {
        TTally province, city, county;
        int shown[3] = {0, 0, 0};
        int named[3] = {0, 0, 0};
        qint64 nanoseconds = 0;
        QElapsedTimer clock;
        for (const TCase &c : cases) {
            // Restarted for each block so that only the recognition is summed, not reading the
            // fields, tallying or printing.
            clock.start();
            (void)RecognizeAddressText(c.Text, RunControlList());
            nanoseconds += clock.nsecsElapsed();
            const QString got[3] = {fields[33]->text(), fields[34]->text(), fields[35]->text()};
            const QString expected[3] = {c.Province, c.City, c.County};
            const QString alsoRight[3] = {QString(), c.Prefecture, QString()};
            // Index 0, 1 and 2 mean province, city and county in all the arrays here, including
            // Named.
            TTally *tallies[3] = {&province, &city, &county};
            for (int f = 0; f < 3; ++f) {
                named[f] += c.Named[f] ? 1 : 0;
                const int wrongBefore = tallies[f]->Wrong;
                tallies[f]->Count(got[f], expected[f], alsoRight[f]);
                // The counter rises only after a wrong answer and is compared before it rises, so
                // a limit of 2 prints the first two of each field.
                if (tallies[f]->Wrong > wrongBefore && shown[f]++ < showWrong)
                    std::fprintf(stderr, "%s: got %s, expected %s in %s\n", f == 0 ? "province" : f == 1 ? "city" : "county",
                                 qPrintable(got[f]), qPrintable(expected[f]), qPrintable(QString(c.Text).replace(QLatin1Char('\n'), QLatin1Char('|'))));
            }
        }
        const double seconds = nanoseconds / 1e9;
        // Hands over the summed recognition time, which UseManualTime makes the reported time.
        state.SetIterationTime(seconds);
        state.counters["addresses"] = cases.size();
        state.counters["addresses_per_s"] = cases.size() / seconds;
        // Dividing a count by a hundredth of the cases gives a percentage: with 5000 cases n is
        // 50, and 4500 right gives 90. The named share stands apart from the other three, which
        // together make 100.
        const double n = cases.size() / 100.0;
        const struct { const char *Name; const TTally &Tally; int Named; } rows[] = {
            {"province", province, named[0]}, {"city", city, named[1]}, {"county", county, named[2]}};
        for (const auto &row : rows) {
            state.counters[std::string(row.Name) + "_named_pct"] = row.Named / n;
            state.counters[std::string(row.Name) + "_right_pct"] = row.Tally.Right / n;
            state.counters[std::string(row.Name) + "_empty_pct"] = row.Tally.Empty / n;
            state.counters[std::string(row.Name) + "_wrong_pct"] = row.Tally.Wrong / n;
        }
    }
    // The page owns the edits, so they are destroyed here, before the program they were created in
    // is closed. The pointers in fields are dead from this point.
    page.reset();
    CloseScratchProgram();
}
// One iteration is a pass over all the cases.
BENCHMARK(BM_RegionFields)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}   // namespace

int main(int argc, char **argv)
{
    return RunServiceBenchmarks(argc, argv, RegisterPrintControls);
}
