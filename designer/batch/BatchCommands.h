#pragma once

// The designer's batch commands ("操作" menu and the shrink button): each takes the selected
// control as the model and works on the designer's control list. Refusals show their message
// through the message service and change nothing; the functions answer whether they ran.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TEditPanels;

// "水平对齐" (any case of the class name) and "同类组件-水平对齐" (exact): every visible control
// of the selected one's class whose top differs by less than 10 takes its top and height.
bool AlignRowPeers(const QList<QWidget *> &controls, QWidget *selected, bool exactClass);
// "垂直对齐" / "同类组件-垂直对齐": every one whose left differs by less than 8 and width by less
// than 10 takes its left, width and height.
bool AlignColumnPeers(const QList<QWidget *> &controls, QWidget *selected, bool exactClass);

// The goods-column commands, on the controls of the selected one's class whose left and width
// each differ by less than 3; the selected control must have a store flag.
// "批量设置垂直商品选项": the selected one's DbStoreFlag.
bool SetColumnStoreFlags(const QList<QWidget *> &controls, QWidget *selected);
// "批量取消编辑框只读": text edits lose read-only.
bool ClearColumnReadOnly(const QList<QWidget *> &controls, QWidget *selected);
// "批量取消右侧按钮": text edits lose the quick-settings button.
bool ClearColumnRightButton(const QList<QWidget *> &controls, QWidget *selected);
// "批量垂直设置左|宽": the controls of the class with the same DbStoreFlag take its left and width.
bool SetLeftWidthByStoreFlag(const QList<QWidget *> &controls, QWidget *selected);

// The offset prompt of the two move commands: 0 for an answer that is no number.
int AskBatchOffset();
// "批量水平移动" / "批量垂直移动": every visible control moves by the offset.
void MoveAllControls(const QList<QWidget *> &controls, int dx, int dy);
// The two commands with their prompt.
void MoveAllHorizontally(const QList<QWidget *> &controls);
void MoveAllVertically(const QList<QWidget *> &controls);

// What the batch-font dialog hands back.
struct TBatchFontChoice
{
    QString FontName;
    int FontSize = 9;
    int Alignment = 1;   // 1 left, 2 centre, 3 right
};
// Shows the font dialog filled with the initial choice; none when it was not confirmed.
using TAskBatchFont = std::function<std::optional<TBatchFontChoice>(const TBatchFontChoice &initial)>;
std::optional<TBatchFontChoice> AskBatchFontDialog(const TBatchFontChoice &initial);
// "批量设置字体": font name, size and alignment to the goods column of the selected control
// (itself included); bold stays.
bool BatchFont(const QList<QWidget *> &controls, QWidget *selected,
               const TAskBatchFont &ask = AskBatchFontDialog);

// Shows the number-type dialog; 1 integer, 2 decimal, 3 currency, 0 none chosen, none when it
// was not confirmed.
using TAskNumberType = std::function<std::optional<int>()>;
std::optional<int> AskNumberTypeDialog();
// "批量设置数值类型": the display format of every visible text edit of the column.
bool BatchNumberType(const QList<QWidget *> &controls, QWidget *selected,
                     const TAskNumberType &ask = AskNumberTypeDialog);

// "批量设置水平商品行编号": no control carries a goods-line number.
bool GoodsLineNumbers(QWidget *selected);

// "缩小模版大小8%": the background picture and every control (visible or not) to 92 %, each
// value truncated; heights stay, check boxes keep their width. Nothing happens on a page
// without a picture.
bool ShrinkPage(TEditPanels *page, const QList<QWidget *> &controls);
// One value shrunk as the command does it.
int ShrinkValue(int value);
