// Address texts from outside (the clipboard, the browser's Addr.txt), read as UTF-8 and as GBK,
// through the text rules recognition and the routing mark run without the database: the sender's
// part cut off, the labels, the consignee block and its phones text, the normalised text, and the
// splitter rules the routing mark and the block use.
#include "address/lists/AddressLists.h"
#include "address/recognize/AddressLabels.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/recognize/ConsigneeBlock.h"
#include "address/recognize/SenderPart.h"
#include "address/splitter/AddressSplitter.h"

#include "common/base/GbkCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool loaded = LoadRegionLists() && LoadSurnameList();
    (void)loaded;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {QString::fromUtf8(bytes), GbkDecode(bytes)}) {
        const TSenderCut cut = CutSenderPart(text);
        (void)ReplaceAddressLabels(text, QLatin1Char(' '));
        for (const QString &part : {cut.Recipient, cut.Sender}) {
            const TConsigneeBlock block = ReadConsigneeBlock(part);
            (void)BlockPhones(block, true);
            (void)BlockPhones(block, false);
            (void)AreaCodeOf(block.Landline);
        }
        const QString normalised = NormaliseAddressText(cut.Recipient);
        const QStringList tokens = SplitAddressTokens(normalised);
        (void)FindCompanyName(tokens);
        (void)FindCityOrCounty(tokens);
        (void)FindProvinceInText(normalised);
        (void)ExtractTownPart(normalised);
    }
    return 0;
}
