/*
 * Fills the program-wide tables the print model works from and puts them back to their starting
 * state. RegisterPrintControls enters the control classes, then sets the renderer's barcode
 * painter and the font substitutes. ResetPrintModelState empties the registry and the hooks again,
 * so controls are available only after another registration.
 */
#include "RegisterControls.h"

#include "printmodel/model/ControlClasses.h"

#include "common/ui/WindowsFonts.h"

// Each control's header is included here as the control lands.
#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/controls/CurrencyLabel.h"
#include "printmodel/controls/DateEdit.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/GridControl.h"
#include "printmodel/controls/ImageControl.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/LineControl.h"
#include "printmodel/controls/OpSerial.h"
#include "printmodel/controls/PaperSN.h"
#include "printmodel/controls/PassWordEdit.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapCheckBox.h"
#include "printmodel/controls/QapComboBox.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapLabel.h"
#include "printmodel/controls/QapPlainControls.h"
#include "printmodel/controls/ShapeControl.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/ControlSettings.h"
#include "printmodel/page/EditPanels.h"

// A new control needs its header included above and a line in this list, at the position its name
// has in QapControlClassNames(). Moving a line changes the registration order.
void RegisterPrintControls()
{
    // One line per class, in the order of QapControlClassNames().
    RegisterControlClass<TQAPLabel>();
    RegisterControlClass<TQAPEdit>();
    RegisterControlClass<TQAPMemo>();
    RegisterControlClass<TQAPCheckBox>();
    RegisterControlClass<TQAPRadioButton>();
    RegisterControlClass<TQAPComboBox>();
    RegisterControlClass<TQAPCurrencyEdit>();
    // The amount label is registered through its derived class, not through
    // TCustomQAPCurrencyLabel.
    RegisterControlClass<TQAPCurrencyLabel>();
    RegisterControlClass<TQAPImage>();
    RegisterControlClass<TQAPGrid>();
    RegisterControlClass<TQAPDateEdit>();
    RegisterControlClass<TQAPZipCodeEdit>();
    RegisterControlClass<TPersonCardCodeEdit>();
    RegisterControlClass<TProductSerial>();
    RegisterControlClass<TOpSerial>();
    RegisterControlClass<TQap1dCode>();
    RegisterControlClass<TQapLine>();
    RegisterControlClass<TQapShape>();
    RegisterControlClass<TQapLetterSN>();
    RegisterControlClass<TQapGoodsSN>();
    RegisterControlClass<TQapPaperSN>();
    RegisterControlClass<TQapAreaEdit>();
    RegisterControlClass<TQapCnMoneyEdit>();
    RegisterControlClass<TPassWordEdit>();

    // Painter slots of the renderer are filled here too as their painters land.
    RenderHookBarcode1D = BarcodeRecordPainter;
    // Windows font names draw with the same installed font on the screen and on paper.
    InstallWindowsFontSubstitutes();
}

// Each call clears state held by a different module, so a module that gains program-wide state
// needs its own call here; otherwise one test's leftovers would reach the next.
void ResetPrintModelState()
{
    // The classes and the lists of controls are separate state, hence two calls.
    ResetControlClasses();
    ResetControlLists();
    ResetCurrentPage();
    // This also drops the barcode painter set by RegisterPrintControls, so barcodes need a new
    // registration before they are rendered.
    ResetRenderHooks();
    ResetCustomPaperOptions();
    ResetControlSettings();
    ResetImageControlHooks();
    ResetOpSerialOperatorCode();
    ResetProductSerialHooks();
}
