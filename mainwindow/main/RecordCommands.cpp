// Main-window commands that open the record windows.
#include "mainwindow/main/FrmMain.h"

#include "mainwindow/app/AppGlobals.h"

#include "business/client/FrmClient.h"
#include "business/goods/FrmGoodsIn.h"
#include "business/supplier/RukSupplierFrm.h"
#include "records/base/RecordList.h"
#include "records/dicts/FrmDicts.h"
#include "records/info/InfoFrm.h"
#include "records/users/FrmUser.h"

namespace {

// The record windows ask the main program for the operator's right.
void RegisterAdminCheck()
{
    SetAdminCheck([] { return CurrentUserIsAdmin; });
}

} // namespace

void TFrmMain::PNGButton8Click()
{
    TInfoFrm box(this);
    box.OpenUrl = [](const QString &url) { return OpenUrl(url); };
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
    RegisterAdminCheck();
    TFrmUser users(this);
    users.exec();
}

void TFrmMain::PNGButton15Click()
{
    if (!RequireAdmin())
        return;
    RegisterAdminCheck();
    TFrmGoodsIn goods(this);
    goods.exec();
}

void TFrmMain::PNGButton19Click()
{
    if (!RequireAdmin())
        return;
    RegisterAdminCheck();
    TFrmClient clients(this);
    clients.exec();
}

void TFrmMain::PNGButton9Click()
{
    RegisterAdminCheck();
    TRuk_Supplier_Frm suppliers(this);
    suppliers.exec();
}
