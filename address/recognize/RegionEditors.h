#pragma once

class TSingleTable_Edit_Frm;

// The three region editors of the main window: 0 省, 1 市, 2 县区.
enum class TRegionTable { Province, City, County };
void SetUpRegionEditor(TSingleTable_Edit_Frm &editor, TRegionTable table);
