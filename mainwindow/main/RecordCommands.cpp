// Main-window commands that open the record windows.
#include "mainwindow/main/FrmMain.h"

#include "business/client/FrmClient.h"
#include "business/goods/FrmGoodsIn.h"
#include "business/supplier/RukSupplierFrm.h"
#include "records/dicts/FrmDicts.h"
#include "records/info/InfoFrm.h"
#include "records/users/FrmUser.h"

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
