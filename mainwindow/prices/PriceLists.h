#pragma once

#include <functional>

class TSingleTable_Edit_Frm;

// The editors of the courier price tables (generic table editor set-ups).
void SetUpCourierNameEditor(TSingleTable_Edit_Frm &editor);
void SetUpPriceLevelEditor(TSingleTable_Edit_Frm &editor);
// The price lines; in pick mode the price picker "选择价格列表" ("选择" and a double click pick
// the current row).
void SetUpPriceListEditor(TSingleTable_Edit_Frm &editor, bool pickMode);

// The price picker, then the freight of the picked line into the page.
class TPricePicker
{
public:
    TPricePicker();
    // Shows the editor modally; tests replace it.
    std::function<void(TSingleTable_Edit_Frm &)> ShowEditor;
    // True when a line was picked and the freight written.
    bool PickPriceAndCalculate();
};
