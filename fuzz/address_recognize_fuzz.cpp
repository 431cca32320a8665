// Address texts through the whole recognition (no database: the county rows are unreadable and
// recognition goes on without them), read as UTF-8 and as GBK: the parts, every field value a
// store number takes, and the leftovers written back.
#include "FuzzSupport.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressRecognizer.h"

#include "common/base/GbkCodec.h"
#include "common/ui/MessageService.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/model/ControlRegistry.h"

#include <QCoreApplication>

namespace {
TScriptedMessageService *boxes = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    SetScratchAppDir();   // the failed region reads log nothing to disk
    boxes = new TScriptedMessageService;
    SetMessageService(boxes);
    (void)LoadRegionLists();
    (void)LoadSurnameList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {QString::fromUtf8(bytes), GbkDecode(bytes)}) {
        const TAddressParts parts = AnalyseAddress(text);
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
