// The main window's record commands: history, waybill records, shipping lists.
#include "mainwindow/main/FrmMain.h"

#include "records/history/FrmView.h"
#include "records/history/FrmViewType.h"
#include "records/letters/FrmViewExtLetter2.h"
#include "records/shipping/FrmGoodsListPrn.h"

#include "waybill/settings/ProgramSettings.h"

#include "common/ui/MessageService.h"

namespace {
void NoRecordsNotice()
{
    if (AppSettings.KeepNoPrintRecords)
        InfoBox(QStringLiteral("您已设置为不保存打印记录，也许能查看部分设置前生成的记录\r\n 可在设置中心更改设置"), true);
}
} // namespace

void TFrmMain::PNGButton6Click()
{
    bool image = true;
    {
        TFrmViewType type(this);
        type.exec();
        image = type.ImageView();
    }
    NoRecordsNotice();
    if (image) {
        TFrmView view(this);
        view.exec();
    } else {
        TFrmViewExt_Letter2 view(this);
        view.exec();
    }
}

void TFrmMain::PNGButton40Click()
{
    if (!RequireAdmin())
        return;
    NoRecordsNotice();
    TFrmViewExt_Letter2 view(this);
    view.exec();
}

void TFrmMain::PNGButton13Click()
{
    TFrmGoodsListPrn shipping(this);
    shipping.exec();
}
