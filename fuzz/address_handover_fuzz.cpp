// The browser hand-over: addr.ini and Addr.txt as another program left them in the program
// folder, taken as the poll takes them; the text then goes through recognition. The first two
// bytes give the length of addr.ini, the rest is Addr.txt.
#include "FuzzSupport.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressHandOver.h"
#include "address/recognize/AddressRecognizer.h"

#include "common/ui/MessageService.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/model/ControlRegistry.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString folder;
TScriptedMessageService *boxes = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = SetScratchAppDir();
    boxes = new TScriptedMessageService;
    SetMessageService(boxes);
    (void)LoadRegionLists();
    (void)LoadSurnameList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t iniSize = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    const QByteArray ini(reinterpret_cast<const char *>(data) + 2, qsizetype(iniSize));
    const QByteArray text(reinterpret_cast<const char *>(data) + 2 + iniSize, qsizetype(size - 2 - iniSize));
    const QDir dir(folder);
    WriteFuzzFile(dir.filePath(QStringLiteral("addr.ini")), ini);
    WriteFuzzFile(dir.filePath(QStringLiteral("Addr.txt")), text);
    (void)DecodeHandOverText(text);
    const std::optional<QString> address = TakeHandedOverAddress(folder);
    // Taken once: the flag is down afterwards.
    if (address && TakeHandedOverAddress(folder))
        std::abort();
    if (address) {
        TControlList none;
        (void)RecognizeAddressText(*address, none);
    }
    boxes->Calls.clear();
    return 0;
}
