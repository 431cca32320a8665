#include "designer/window/DesignPalette.h"

#include "printmodel/model/ControlClasses.h"

#include <algorithm>

const QList<TPaletteButtonDef> &PaletteButtons()
{
    static const QList<TPaletteButtonDef> buttons = {
        {"PlineBtn", "直线", "直线", &LineToolClassName},
        {"LabelBtn", "标签", "文字标签         ", &LabelToolClassName},
        {"EditBtn", "编辑框 ", "文字编辑框 ", &EditToolClassName},
        {"DateTimeBtn", "日期", "日期显示控件，包含中文及英文格式", &DateToolClassName},
        {"ZipBtn", "邮政编码", "邮政编码", &ZipCodeToolClassName},
        {"CheckBoxBtn", "选择框", "选择框", &CheckBoxToolClassName},
        {"PLetterSNBtn", "单号存档", "快递单号存档", &LetterSNToolClassName},
        {"CnMoneyBtn", "代收货款", "代收货款显示", &CnMoneyToolClassName},
        {"AreaBtn", "大头笔", "市区县", &AreaToolClassName},
        {"PShapeBtn", "多边型", "多边型", &ShapeToolClassName},
        {"PCodeBtn", "证件号码", "证件号码", &CardCodeToolClassName},
        {"PwdBtn", "卡号", "卡号", &PassWordToolClassName},
    };
    return buttons;
}

int PaletteColumns(int panelWidth)
{
    // The label button's width plus 10 per column.
    return std::max(1, panelWidth / (PaletteButtonWidth + 10));
}

QPoint PaletteButtonPos(int k, int panelWidth)
{
    const int columns = PaletteColumns(panelWidth);
    return {(PaletteButtonWidth + 3) * (k % columns) + 5, (k / columns) * (PaletteButtonHeight + 5) + 5};
}
