#pragma once

class TPrintRoad;

// "快速连续开单销售打印": a notice, the number of copies from the repeat dialog, then one quick
// print per copy on the default printer. A refused copy says "开单数据未保存" and the next one
// follows; a copy that did not reach the printer has already said so, and the run stops there.
// Ignored while another print runs. Gives the number of copies printed.
int QuickSalesPrintCommand(TPrintRoad &road);
