// Address recognition on the main window: the address panel, the region editors, the built-in
// lists, the browser hand-over and the routing mark of address edits.
#include "mainwindow/main/FrmMain.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "mainwindow/templates/TemplateManager.h"

#include "address/lists/AddressLists.h"
#include "address/recognize/AddressHandOver.h"
#include "address/recognize/AddressPanel.h"
#include "address/recognize/RegionEditors.h"
#include "address/recognize/RegionQueries.h"
#include "address/recognize/RoutingMark.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/ui/SingleTableEditFrm.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/model/ControlRegistry.h"

#include <QVBoxLayout>

void TFrmMain::BuildAddressPanel()
{
    auto *layout = new QVBoxLayout(TaddrPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    AddressPanel = new TAddressPanel(TaddrPanel);
    layout->addWidget(AddressPanel);
    AddressPanel->HandOverFolder = AppFilePath(QString());
    AddressPanel->Closing = [] { return AppClosing; };
    AddressPanel->BringToFront = [this] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    };
    Templates->Hooks.AddressChanged = [](TPCostomEdit *edit) {
        FillRoutingMark(edit->text(), AppSettings.RoutingMarkOn, RunControlList());
    };
}

void TFrmMain::PNGButton30Click() { AddressPanel->RecognizeClipboard(); }

void TFrmMain::RecognizeAddress(const QString &text) { AddressPanel->RecognizeAddress(text); }

void TFrmMain::LoadRegionLists()
{
    if (!::LoadRegionLists())
        LogError(QStringLiteral("内置省市县列表读取失败"));
}

void TFrmMain::LoadSurnameList()
{
    if (!::LoadSurnameList())
        LogError(QStringLiteral("内置姓氏列表读取失败"));
}

// The browser component is a Windows extension: it is reported absent and nothing is started.
void TFrmMain::EnsureAddressParserRegistered() { AddressParserPresent(); }

namespace {
void EditRegions(QWidget *owner, TRegionTable table)
{
    TSingleTable_Edit_Frm editor(owner);
    SetUpRegionEditor(editor, table);
    editor.exec();
    // Recognition and the routing mark read the rows as edited.
    ResetRegionCache();
}
} // namespace

void TFrmMain::PNGButton33Click() { EditRegions(this, TRegionTable::Province); }
void TFrmMain::PNGButton34Click() { EditRegions(this, TRegionTable::City); }
void TFrmMain::PNGButton35Click() { EditRegions(this, TRegionTable::County); }
