// The quick continuous sales print of the main window.
#include "waybill/print/SalesPrint.h"

#include "waybill/print/PrintRoutine.h"

#include "common/base/IniFile.h"
#include "common/ui/MessageService.h"

#include <algorithm>

namespace {

bool SalesRunning = false;

}   // namespace

int QuickSalesPrintCommand(TPrintRoad &road)
{
    if (road.Busy() || SalesRunning)
        return 0;
    SalesRunning = true;
    struct TRelease
    {
        ~TRelease() { SalesRunning = false; }
    } release;

    AppMessageBox(nullptr, QStringLiteral("每次打印均会生成对账记录和历史打印记录"), QStringLiteral("提示:"),
                  MB_OK | MB_ICONINFORMATION);
    int count = 1;
    int pause = ConfigIni().ReadInteger(QStringLiteral("Animal"), QStringLiteral("RePrintTick"), 10);
    // Closing the dialog other than with "确定" cancels, as for repeat print.
    if (!road.AskRepeat || !road.AskRepeat(count, pause))
        return 0;
    count = std::clamp(count, 1, 999);

    TPrintRunOptions options;
    options.OwnPrinter = true;
    int printed = 0;
    for (int copy = 0; copy < count; ++copy) {
        const TPrintResult result = road.PrintCurrentTemplate(PrinterModeDefault, options);
        if (result == TPrintResult::Ok) {
            ++printed;
        } else if (result == TPrintResult::Refused) {
            AppMessageBox(nullptr, QStringLiteral("开单数据未保存"), QStringLiteral("打印失败!~~~"),
                          MB_OK | MB_ICONWARNING);
        } else {
            break;   // the routine has shown why; the next copies would fail the same way
        }
    }
    return printed;
}
