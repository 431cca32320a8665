// Main-window commands that open the record windows.
#include "mainwindow/main/FrmMain.h"

#include "business/client/FrmClient.h"
#include "business/goods/FrmGoodsIn.h"
#include "business/supplier/RukSupplierFrm.h"
#include "records/dicts/FrmDicts.h"
#include "records/history/FrmView.h"
#include "records/history/FrmViewType.h"
#include "records/info/InfoFrm.h"
#include "records/letters/FrmViewExtLetter2.h"
#include "records/shipping/FrmGoodsListPrn.h"
#include "records/users/FrmUser.h"

#include "waybill/settings/ProgramSettings.h"

#include "common/ui/MessageService.h"

namespace {
void NoRecordsNotice()
{
    if (AppSettings.KeepNoPrintRecords)
        InfoBox(QStringLiteral("您已设置为不保存打印记录，也许能查看部分设置前生成的记录\r\n 可在设置中心更改设置"), true);
}
} // namespace

// History: the view choice, then the print history or the waybill records.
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

void TFrmMain::PNGButton8Click()
{
    TInfoFrm box(this);
    box.exec();
}

void TFrmMain::PNGButton17Click()
{
    if (!RequireAdmin())
        return;
    TFrmDicts dicts(this);
    dicts.exec();
}

void TFrmMain::PNGButton12Click()
{
    TFrmUser users(this);
    users.exec();
}

void TFrmMain::PNGButton15Click()
{
    if (!RequireAdmin())
        return;
    TFrmGoodsIn goods(this);
    goods.exec();
}

void TFrmMain::PNGButton19Click()
{
    if (!RequireAdmin())
        return;
    TFrmClient clients(this);
    clients.exec();
}

void TFrmMain::PNGButton9Click()
{
    TRuk_Supplier_Frm suppliers(this);
    suppliers.exec();
}
