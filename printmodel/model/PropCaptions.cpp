#include "printmodel/model/PropCaptions.h"

#include <QHash>
#include <QSet>

namespace {

struct TCaptionRow
{
    const char16_t *Key;
    const char16_t *Caption;
    const char16_t *Hint;
};

// Key, caption, hint, in the order the inspector lists them.
const TCaptionRow CaptionRows[] = {
    {u"BoLeft", u"左边框", u""},
    {u"BoRight", u"右边框", u""},
    {u"BoTop", u"顶边框", u""},
    {u"BoBottom", u"底边框", u""},
    {u"Top", u"上", u""},
    {u"Left", u"左", u""},
    {u"Height", u"高", u""},
    {u"Width", u"宽", u""},
    {u"ATop", u"上", u""},
    {u"ALeft", u"左", u""},
    {u"AHeight", u"高", u""},
    {u"AWidth", u"宽", u""},
    {u"BindName", u"控件名", u""},
    {u"ISHM", u"显示亿", u""},
    {u"PAutoSize", u"自动放缩", u""},
    {u"QAPCurrencyLink", u"关联货币大写组件", u""},
    {u"QAPDateStyle", u"日期格式", u""},
    {u"QAPDateEditLink", u"关联日期组件", u""},
    {u"LableCaption", u"文字", u""},
    {u"OffSetYear", u"[年]位置偏移", u""},
    {u"OffSetMonth", u"[月]位置偏移", u""},
    {u"OffSetDay", u"[日]位置偏移", u""},
    {u"QAPCurrencyEditLink", u"关联货币输入组件", u""},
    {u"QAPEditLink", u"关联文本编辑框", u""},
    {u"BoNum", u"显示为数字", u""},
    {u"ShowDateTimeLabel", u"显示年月日文字", u""},
    {u"ShowRightBtn", u"显示选择数据按钮", u""},
    {u"BoOnlyNum", u"只允许输入整数", u""},
    {u"BoOnlyFloat", u"只允许输入货币", u""},
    {u"BoOnlyFloat2", u"只允许输入浮点数", u""},
    {u"BoMinValue", u"有最小值", u""},
    {u"BoMaxValue", u"有最大值", u""},
    {u"MinValue", u"最小值", u""},
    {u"MaxValue", u"最大值", u""},
    {u"MaxCharLen", u"最大输入长度(0为不限)", u""},
    {u"BoPrintLabel", u"打印此组件", u""},
    {u"ShowMoneyFlag", u"显示货币符号", u""},
    {u"MoneyFlagType", u"货币符号类型", u""},
    {u"AutoWrapble", u"自动换行", u"可以输入负数，推荐使用-5"},
    {u"LineSapce", u"换行间距", u""},
    {u"ForceShowEndText", u"在文字后加“整”", u"若选择数字显示，不生效"},
    {u"BoNow", u"自动为当前日期", u""},
    {u"ShowKFlag", u"显示千位标志:88,888.00", u""},
    {u"ShowDigits", u"强制显示小数位:88.00", u""},
    {u"DbStoreFlag", u"存储到数据库的编号，不能重复,-1或0表示不存储", u"请勿修改此项"},
    {u"DbSaveAsDate", u"存储为日期", u""},
    {u"ShowNowBtn", u"显示日期按钮", u""},
    {u"BoPrint", u"打印此组件", u""},
    {u"ReadOnly", u"只读", u"设置此项，数据只能从字典表、外部的Excel文件获得"},
    {u"MaxOpidLen", u"操作员编码的长度", u""},
    {u"TryNum", u"尝试转换成数字", u""},
    {u"SerialName", u"名称", u"运行时，此组件所含选项的分组名称"},
    {u"CheckGroup", u"组编号", u"组编号，同一组编号的此组件，只能有一个被设置为选中状态，0为无效"},
    {u"BoUpperCase", u"英文自动转大写", u""},
    {u"BoLowerCase", u"英文自动转小写", u""},
    {u"BoDefaultCheck", u"默认选择", u""},
    {u"BarCodeText", u"条码数据", u""},
    {u"BoAppendDate", u"文字后添加日期", u""},
    {u"BoAppendTime", u"文字后添加时间", u""},
    {u"AppendTimeSec", u"时间后添加秒", u""},
    {u"RandAppendTimeSec", u"时间后随机添加秒", u""},
    {u"BoPrintYear", u"打印年", u""},
    {u"BoPrintMonth", u"打印月", u""},
    {u"BoPrintDay", u"打印日", u""},
    {u"BoShowSub", u"显示部分文字", u""},
    {u"SubIndex", u"显示部分文字的位置", u"-1表示分  -2表示角 0表示元 1表示10元..."},
    {u"BoPrintDot", u"打印小数位", u"选择此项，字体将会被设置成加粗"},
    {u"AppendYear", u"[年]后添加文字", u""},
    {u"AppendMonth", u"[月]后添加文字", u""},
    {u"AppendDay", u"[日]后添加文字", u""},
    {u"BoPrintMoney", u"打印货币符号", u""},
    {u"IsTenK", u"显示万", u""},
    {u"IsK", u"显示千", u""},
    {u"BoPrintZero", u"为“零”时打印", u""},
    {u"BoPrintZero2", u"为“零”时打印", u""},
    {u"BoPrintImage", u"打印图片", u""},
    {u"BoBaseRotate", u"原位旋转", u""},
    {u"AutoEmpty", u"打印后自动清空", u""},
    {u"SNLength", u"流水号长度", u""},
    {u"BoAbc", u"允许字母及符号", u"启用此选项，自动+1失效"},
    {u"StarStr", u"前缀文字", u""},
    {u"EndStr", u"后缀文字", u""},
    {u"BoHaveDefaultInt", u"有默认整型值", u""},
    {u"DefaultIntValue", u"默认整型值", u""},
    {u"BoHaveDefaultFloat", u"有默认浮点值", u""},
    {u"DefaultIntFloat", u"默认浮点值", u""},
    {u"SmartForceShowEndText", u"有分时,不显示\"整\"", u"若选择数字显示，不生效"},
    {u"BoPrintDate", u"打印日期", u""},
    {u"IsGlobal", u"全局数据", u"数据将在多个页中生效"},
    {u"IsReadClone", u"被镜像复制时,只读", u""},
    {u"BoPrintEmpty", u"为空时，不打印", u""},
    {u"ShowParaName", u"显示上级名称", u""},
    {u"EnWrapble", u"以英文方式自动换行", u""},
    {u"UseCurrUser", u"使用当前用户", u""},
    {u"AsAddrPaser", u"是收件人邮编", u""},
    {u"BoRound", u"四舍五入", u""},
    {u"DefaultStr", u"默认文字", u""},
    {u"BoUseCam", u"使用摄像头采集", u""},
    {u"BindDirItemid", u"字典表分类默认数据编号", u"绑定字典表分类默认数据编号，-1表示无效"},
    {u"BoPrintLoadFromFile", u"打印时，从文件重新读取图片", u""},
    {u"BoShowMoneyEditRight", u"货币输入右侧显示", u""},
    {u"SNIdIndex", u"使用的计数器编号", u"使用的计数器编号0-9,共10个计数器"},
    {u"LetterSNType", u"快递单号生成算法类型", u"不同的快递单，单号生成规则不同"},
    {u"AutoSpace", u"平均分布文字", u"平均分布文字，文字居中，居右属性将失效"},
    {u"SavePathEditLink", u"关联图片保存名称组件", u""},
    {u"BoSaveImage", u"采集后自动保存图片", u""},
    {u"ShowRightQuickConfig", u"显示右侧快速设置", u"需满足特定条件才会显示，如未绑定Excel"},
    {u"IsHundred", u"显示百", u""},
    {u"Is100K", u"显示十万", u""},
    {u"Is1000K", u"显示百万", u""},
    {u"Is10000K", u"显示千万", u""},
    {u"EditLen", u"密码长度", u"最大长度32"},
    {u"BoMoneyStyle1", u"使用金额转大写风格1", u""},
    {u"BoShowMoneylabel", u"显示提示文字", u""},
    {u"BoPrintSmallMoney", u"打印小写金额", u""},
    {u"PrintSmallMoneyOffSetX", u"小写金额打印水平偏移", u"可设置为负数"},
    {u"PrintSmallMoneyOffSetY", u"小写金额打印垂直偏移", u"可设置为负数"},
    {u"UiCaption", u"快速录入界面显示的文字", u""},
    {u"QAPCheckLink", u"关联选择框", u""},
    {u"BoStoreAsInteger", u"保存为整型", u""},
    {u"BoShortYear", u"年只显示2位", u""},
    {u"SecLinePrintXOffSet", u"自动换行第二行左右偏移", u"向左填入负数，向右正数,单位:像素"},
    {u"PrintCellOffSetX", u"每个格子打印偏移", u"向左填入负数，向右填入正数"},
    {u"DbStoreText", u"保存的文本内容", u""},
    {u"SaveAsText", u"以文本格式保存", u""},
    {u"QuietZone", u"边距", u"范围:0..100"},
    {u"ShowTown", u"显示区县", u""},
    {u"BoPrintJiao", u"不打印角", u""},
    {u"BoPrintFen", u"不打印分", u""},
    {u"AutoWrapblePrintYOffSet", u"自动换行时上下整体偏移", u"上下整体偏移， 向上填入负数，向下正数,单位:像素"},
    {u"UiMoneyOffSetX", u"货币输入显示位置水平偏移", u""},
    {u"SmallMoneyInside", u"小写金额打印在控件内", u"打印在输入金额的位置；关闭时按以前的位置打印"},
};

const char16_t *const HiddenProps[] = {
    u"ImageData",      u"FontExtStyle",         u"TextStyle",          u"FontName",          u"FontSize",
    u"FontBold",       u"FontItalic",           u"FontUnderLine",      u"FontStrikeOut",     u"BindType",
    u"Expr",           u"ControlName",          u"ControlId",          u"FontColor",         u"DateLinkId",
    u"ProductSerialSetting", u"DbStoreFlag",    u"DbSaveAsDate",       u"PenColor",          u"PenStyle",
    u"PenWidth",       u"lineType",             u"AntiAliasing",       u"FullFill",          u"ShapeType",
    u"BarCode1DType",  u"BarCode1DCheckSum",    u"BarCodeTextType",    u"BarCodeSubTextType", u"BarCodeSubTextMax",
    u"BarCodeSubTextMin", u"GoodsLine",         u"Link",               u"CheckLinkId",       u"BakcGroundColor",
};

// Only the ASCII letters change, as the tables are kept.
QString AsciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &ch : out)
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - 32);
    return out;
}

struct TTables
{
    QHash<QString, QString> captions;   // by upper-cased key
    QHash<QString, QString> hints;
    QSet<QString> hidden;
    QHash<QString, QString> classHidden;

    TTables()
    {
        for (const TCaptionRow &row : CaptionRows) {
            const QString key = AsciiUpper(QString::fromUtf16(row.Key));
            if (!captions.contains(key))
                captions.insert(key, AsciiUpper(QString::fromUtf16(row.Caption)));
            const QString hint = QString::fromUtf16(row.Hint);
            if (!hint.isEmpty() && !hints.contains(key))
                hints.insert(key, AsciiUpper(hint));
        }
        for (const char16_t *name : HiddenProps)
            hidden.insert(AsciiUpper(QString::fromUtf16(name)));
        classHidden.insert(QStringLiteral("TQAPCNMONEYEDIT"), QStringLiteral("ASADDRPASER"));
    }
};

const TTables &Tables()
{
    static const TTables tables;
    return tables;
}

}   // namespace

QString GetPropCaption(const QString &name)
{
    const QString caption = Tables().captions.value(AsciiUpper(name));
    return caption.trimmed().isEmpty() ? name : caption;
}

QString GetPropHint(const QString &name)
{
    const QString hint = Tables().hints.value(AsciiUpper(name));
    return hint.trimmed().isEmpty() ? QString() : hint;
}

bool IsHiddenProp(const QString &name)
{
    return Tables().hidden.contains(AsciiUpper(name));
}

bool IsClassHiddenProp(const QString &className, const QString &propName)
{
    const QString value = Tables().classHidden.value(AsciiUpper(className));
    return AsciiUpper(value.trimmed()) == AsciiUpper(propName.trimmed());
}
