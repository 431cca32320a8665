// Address texts from outside (the clipboard, the browser's Addr.txt): every splitter rule.
#include "address/lists/AddressLists.h"
#include "address/splitter/AddressSplitter.h"

#include "common/base/GbkCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool loaded = LoadRegionLists() && LoadSurnameList();
    (void)loaded;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {QString::fromUtf8(bytes), GbkDecode(bytes)}) {
        const QStringList tokens = SplitAddressTokens(text);
        (void)FindCompanyName(tokens);
        (void)FindRecipientName(tokens);
        (void)ExtractAddressText(tokens, text.left(4));
        (void)BuildPhoneText(tokens, true);
        (void)BuildPhoneText(tokens, false);
        (void)FindZipCode(tokens);
        (void)FindCityOrCounty(tokens);
        (void)FindProvinceInText(text);
        (void)ExtractTownPart(text);
        for (const QString &token : tokens)
            (void)StripAddressPunctuation(token);
    }
    return 0;
}
