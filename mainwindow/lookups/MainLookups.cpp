// The main window's lookups, outside data sources and price lists.
#include "mainwindow/main/FrmMain.h"

#include "mainwindow/lookups/RunLookups.h"
#include "mainwindow/prices/PriceLists.h"
#include "mainwindow/templates/TemplateManager.h"

#include "datasources/window/FrmDataBinds.h"
#include "designer/window/FrmDesign.h"

#include "common/data/InetMemoryData.h"
#include "common/ui/SingleTableEditFrm.h"

namespace {
// One instance serves the whole program and is built on the first call. The hooks handed out by
// Install point to it, so it has to stay alive as long as they do.
TRunLookups &mainLookups()
{
    static TRunLookups lookups;
    return lookups;
}
TPricePicker &mainPricePicker()
{
    static TPricePicker picker;
    return picker;
}

// Runs one modal table editor. The setup has to come before BuildEditors, which works from the
// fields it adds.
void editPrices(QWidget *owner, void (*setUp)(TSingleTable_Edit_Frm &))
{
    TSingleTable_Edit_Frm editor(owner);
    setUp(editor);
    editor.BuildEditors();
    editor.exec();
}
} // namespace

void TFrmMain::InstallLookupsAndPrices()
{
    TRunLookups &lookups = mainLookups();
    lookups.OpenDictionarySettings = [this] { PNGButton17Click(); };
    // Passed as a function so that each drop-down asks for the current RegionTreeData, even if it
    // was filled after installation.
    lookups.RegionTree = [this]() -> TDataSet * { return RegionTreeData.get(); };
    lookups.Install(Templates->Hooks);
    // The designer's binding group: "设置外部Excel数据" and the first source entry.
    OpenDataSourceWindow = [](QWidget *designer) { ShowDataBindsWindow(designer); };
    Templates->Hooks.CalculatorClick = [](TPCostomEdit *) { mainPricePicker().PickPriceAndCalculate(); };
}

void TFrmMain::PNGButton16Click()
{
    if (RequireAdmin())
        ShowDataBindsWindow(this);
}

void TFrmMain::PNGButton36Click()
{
    if (RequireAdmin())
        editPrices(this, SetUpCourierNameEditor);
}

void TFrmMain::PNGButton37Click()
{
    if (RequireAdmin())
        editPrices(this, SetUpPriceLevelEditor);
}

void TFrmMain::PNGButton38Click()
{
    // The lambda fixes the second argument; it must stay without captures to convert to the plain
    // function pointer editPrices takes.
    if (RequireAdmin())
        editPrices(this, [](TSingleTable_Edit_Frm &e) { SetUpPriceListEditor(e, false); });
}
