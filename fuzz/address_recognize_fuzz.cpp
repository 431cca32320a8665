// Address texts through the whole recognition, read as UTF-8 and as GBK: the parts over the
// shipped region rows (read from their SQL, so no database is needed), every field value a store
// number takes, and the recognition of the page, where the county rows are unreadable and
// recognition goes on without them.
#include "FuzzSupport.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/RegionQueries.h"

#include "common/base/GbkCodec.h"
#include "common/ui/MessageService.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/model/ControlRegistry.h"
#include "waybill/settings/RegionNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {
TScriptedMessageService *boxes = nullptr;
TRegionTables tables;

// The rows of the INSERT statements of the region SQL; an unreadable file ends the run.
void ReadRegionRows()
{
    QFile file(QStringLiteral(QAP_REGION_ROWS));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    static const QRegularExpression row(
        QStringLiteral(R"(INSERT INTO (PROVINCE|CITY|COUNTY) \(([^)]*)\) VALUES \((\d+), (?:(\d+), )?'([^']*)', '([^']*)')"));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        const QString table = m.captured(1);
        const int id = m.captured(3).toInt(), parent = m.captured(4).toInt();
        const QString name = m.captured(5);
        if (table == QStringLiteral("COUNTY"))
            tables.CountiesOfCity[parent].append({name, m.captured(6), parent});
        else
            (table == QStringLiteral("PROVINCE") ? tables.Provinces : tables.Cities)
                .append({id, parent, name, m.captured(6), RegionShortName(name)});
    }
    if (tables.Provinces.isEmpty() || tables.Cities.isEmpty() || tables.CountiesOfCity.isEmpty())
        std::abort();
    tables.CountiesRead = true;
    IndexRegionTables(tables);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    SetScratchAppDir();   // the failed region reads log nothing to disk
    boxes = new TScriptedMessageService;
    SetMessageService(boxes);
    (void)LoadRegionLists();
    (void)LoadSurnameList();
    ReadRegionRows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {QString::fromUtf8(bytes), GbkDecode(bytes)}) {
        const TAddressParts parts = AnalyseAddress(text, &tables);
        (void)CityCheckMessage(parts.CityCheck);
        for (int flag : {1, 2, 3, 4, 5, 6, 7, 14, 33, 34, 35, 79, 0, 8}) {
            for (const bool areaCodeField : {false, true}) {
                QString value;
                (void)AddressFieldValue(parts, flag, areaCodeField, value);
            }
        }
        TControlList none;
        (void)RecognizeAddressText(text, none);
    }
    boxes->Calls.clear();
    return 0;
}
