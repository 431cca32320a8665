/*
 * Lets a text edit push its text into linked edits, preview its wrapped lines on the design panel
 * and turn itself into print items. OnChange carries the text to the receivers through LinkChange,
 * while textChanged redraws the preview. Preview and printing share the wrapped lines held by the
 * print data. GetCount rebuilds them, so it has to run before GetWrappedLine or a wrapped GetItem.
 * The design object holds the link to a source edit, and the edit's destructor has that link
 * undone first.
 */
#include "printmodel/controls/QapEdit.h"

#include "common/base/LogGuard.h"
#include "printmodel/controls/QapEditDesigned.h"
#include "printmodel/controls/TextWrap.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <cmath>


QString PriceDecimalText(double value, int decimals)
{
    // The field width is a minimum, so a longer number is not cut. For 3.5 with 2 decimals the
    // width is 10, giving six spaces and then 3.50.
    decimals = qBound(0, decimals, 15);
    return QStringLiteral("%1").arg(value, decimals + 8, 'f', decimals, QLatin1Char(' '));
}

// The wrapped lines after the first, shown on the design panel below their edit in the
// system's hot-light colour. Mouse presses go through to the page.
class TWrappedLinesView : public QWidget
{
public:
    explicit TWrappedLinesView(QWidget *panel) : QWidget(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void SetLines(const QStringList &lines, const QFont &font, const QPoint &origin)
    {
        Lines = lines;
        setFont(font);
        const QFontMetrics fm(font);
        int width = 1;
        for (const QString &line : lines)
            width = qMax(width, fm.horizontalAdvance(line));
        // The floor of 1 keeps the height positive for an empty list, which is then hidden. Three
        // lines at a font height of 16 give 48.
        setGeometry(origin.x(), origin.y(), width + 2, qMax(1, int(lines.size()) * fm.height()));
        setVisible(!lines.isEmpty());
        raise();
        update();
    }
    QStringList Lines;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(QColor(0x00, 0x66, 0xCC));
        const QFontMetrics fm(font());
        int y = 0;
        for (const QString &line : Lines) {
            // drawText places the baseline, so the ascent is added to the top of each line.
            p.drawText(QPoint(0, y + fm.ascent()), line);
            y += fm.height();
        }
    }
};

TPCostomEdit::TPCostomEdit(QWidget *owner) : TQapBaseEdit(owner), TQapElementBase(this)
{
    // The text is emptied before OnChange and textChanged are hooked up, so this first change
    // starts neither a push nor a redraw from here.
    SetValidText(QString());
    OnChange = DefaultOnEditChange();
    InitTextControlFont(this);
    SetShowRightBtn(false);
    connect(this, &QLineEdit::textChanged, this, [this] { DrawWrappedLines(); });
}

TPCostomEdit::~TPCostomEdit()
{
    // The link is undone while this edit still answers its ID.
    if (FMadeDesign)
        FMadeDesign->ReleaseLink();
    // The view is a child of the panel, not of this edit, so it has to be deleted here. The
    // QPointer is null if the panel destroyed it first.
    delete FWrappedView.data();
}

int TPCostomEdit::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomEdit::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

void TPCostomEdit::SetShowRightBtn(bool show)
{
    FShowRightBtn = show;
    SetShowButton(show);
}

void TPCostomEdit::SetAutoWrapble(bool on)
{
    FAutoWrapble = on;
    DrawWrappedLines();
}

void TPCostomEdit::SetPrintXOffSet(int offset)
{
    FPrintXOffSet = offset;
    DrawWrappedLines();
}

void TPCostomEdit::SetColor(TColor color)
{
    Color = color;
    SetWidgetBackColor(this, color);
}

int TPCostomEdit::AddLink(const QString &id)
{
    const qsizetype at = FLinkIds.indexOf(id);
    if (at >= 0)
        return int(at) + 1;
    FLinkIds.append(id);
    return int(FLinkIds.size()) - 1;
}

void TPCostomEdit::RemoveLink(const QString &id)
{
    const qsizetype at = FLinkIds.lastIndexOf(id);
    if (at >= 0)
        FLinkIds.removeAt(at);
}

// The handler holds a bare pointer to this edit, so it must not be called after the edit is gone.
std::function<void(TInetSqlDbCombobox *)> TPCostomEdit::DefaultOnEditChange()
{
    return [this](TInetSqlDbCombobox *sender) { LinkChange(sender); };
}

void TPCostomEdit::LinkChange(QObject *)
{
    // A chain of links that comes back to this edit stops here.
    if (FInLinkChange)
        return;
    FInLinkChange = true;
    // The loop runs over a copy, since a push can set off handlers that add or remove links.
    const QStringList ids = FLinkIds;
    for (const QString &id : ids) {
        try {
            QWidget *target = FindControlById(id);
            if (!target || target == this || !IsPublishedProp(target, QStringLiteral("Text")))
                continue;
            const QVariant tryNum = GetPublishedProp(target, QStringLiteral("TryNum"));
            if (!tryNum.isValid())
                continue;   // only text edits receive
            // TryNum belongs to the receiver: the text 12.50kg arrives as 12.5 where it is set and
            // unchanged where it is not.
            const QString value = tryNum.toBool() ? ExtractNumberText(text()) : text();
            // A push happens only on a real change.
            if (GetPublishedProp(target, QStringLiteral("Text")).toString() != value)
                SetPublishedProp(target, QStringLiteral("Text"), value);
            target->update();
        } catch (...) {
            LogCurrentException(QStringLiteral("传递文字"));
            // the next receiver still gets the text
        }
    }
    // Failures inside the loop are caught there, so the flag is cleared after them too. Left set,
    // it would stop all later pushes from this edit.
    FInLinkChange = false;
}

// No12.50kg holds the run 12.50 and gives 12.5; 007 gives 7. In 1.2.3 the whole run is taken, does
// not parse as a number, and the text comes back as it was.
QString TPCostomEdit::ExtractNumberText(const QString &text)
{
    QString number;
    for (const QChar c : text) {
        const bool numberChar = c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (numberChar)
            number.append(c);
        else if (!number.isEmpty())
            break;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    if (number.isEmpty() || !ok || !std::isfinite(v))
        return text;
    return QLocale::c().toString(v, 'g', 15);
}

TPEditDesigned *TPCostomEdit::EditDesign()
{
    // The cast holds because CreateDesign is final and hands out what NewDesign made.
    return static_cast<TPEditDesigned *>(DesignObject());
}

TPEditPrintData *TPCostomEdit::EditPrintData()
{
    // The second cast is unchecked, so a class that overrides CreatePrintData must still return a
    // TPEditPrintData or something derived from it.
    return static_cast<TPEditPrintData *>(dynamic_cast<TQapBasePrint *>(GetPrintData()));
}

// Keeps a non-owning pointer to the returned object, so the destructor can release the link
// without asking DesignObject() for it.
std::unique_ptr<TQapBaseDesigned> TPCostomEdit::CreateDesign()
{
    std::unique_ptr<TPEditDesigned> design = NewDesign();
    FMadeDesign = design.get();
    return design;
}

std::unique_ptr<TPEditDesigned> TPCostomEdit::NewDesign()
{
    return std::make_unique<TPEditDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomEdit::CreatePrintData()
{
    return std::make_unique<TPEditPrintData>(this);
}

void TPCostomEdit::moveEvent(QMoveEvent *event)
{
    TQapBaseEdit::moveEvent(event);
    DrawWrappedLines();
}

void TPCostomEdit::resizeEvent(QResizeEvent *event)
{
    TQapBaseEdit::resizeEvent(event);
    DrawWrappedLines();
}

void TPCostomEdit::changeEvent(QEvent *event)
{
    TQapBaseEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        DrawWrappedLines();
}

// Changes of text, position, size, font, wrapping or X offset all lead here, because the breaks
// depend on the edit's width and font and the view lies outside the edit.
void TPCostomEdit::DrawWrappedLines()
{
    QWidget *panel = parentWidget();
    const bool onDesignPanel =
        panel && qstrcmp(panel->metaObject()->className(), "TQAPDesignPanel") == 0;
    if (!FAutoWrapble || !onDesignPanel) {
        if (FWrappedView)
            FWrappedView->hide();
        return;
    }
    if (text() != LastDrawnText) {
        panel->update();
        LastDrawnText = text();
    }
    TPEditPrintData *print = EditPrintData();
    const int n = print->GetCount(0);
    QStringList lines;
    for (int k = 1; k < n; ++k)
        lines << print->GetWrappedLine(k);
    if (!FWrappedView)
        FWrappedView = new TWrappedLinesView(panel);
    FWrappedView->SetLines(lines, font(), QPoint(x() + FPrintXOffSet, y() + height() + 5));
}

QStringList TPCostomEdit::DrawnWrappedLines() const
{
    // isVisibleTo looks only as far as the panel, so the lines are reported even while the panel
    // itself is not shown.
    return FWrappedView && FWrappedView->isVisibleTo(parentWidget()) ? FWrappedView->Lines : QStringList();
}

QString TPEditPrintData::FullText() const
{
    return Edit()->StarStr + Edit()->text() + Edit()->EndStr;
}

void TPEditPrintData::BuildWrappedLines()
{
    TPCostomEdit *edit = Edit();
    const QFontMetrics fm = edit->GetMeasureCanvas();
    const auto measure = [&fm](const QString &s) { return fm.horizontalAdvance(s); };
    // The prefix and suffix take part in the wrapping. Only wrapping by characters is given the X
    // offset of the later lines.
    WrappedLines = edit->EnWrapble ? WrapTextByWords(FullText(), edit->width(), measure)
                                   : WrapTextByChars(FullText(), edit->width(), edit->GetPrintXOffSet(), measure);
}

int TPEditPrintData::GetCount(int)
{
    TPCostomEdit *edit = Edit();
    if (!edit->BoPrint)
        return 0;
    // In a number format a zero counts as nothing to print unless BoPrintZero is set.
    if (edit->IsNumberFormat() && !edit->BoPrintZero && edit->Value() == 0)
        return 0;
    if (!edit->GetAutoWrapble())
        return 1;
    BuildWrappedLines();
    return int(WrappedLines.size());
}

std::unique_ptr<TPrintItemRec> TPEditPrintData::GetItem(int index)
{
    TPCostomEdit *edit = Edit();
    if (!edit->BoPrint)
        return nullptr;
    const bool wrapped = edit->GetAutoWrapble();
    if (wrapped && (index < 0 || index >= WrappedLines.size()))
        return nullptr;
    QString text = wrapped ? WrappedLines.at(index) : FullText();
    TPEditDesigned *design = edit->EditDesign();
    // Masking comes before the item is built, since the byte length passed below must be that of
    // the text that prints.
    if (IsPhoneStoreFlag(design->GetDbStoreFlag()) && StripPhoneSymbols)
        text = MaskPhoneSymbols(text);

    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(edit, pikText, PrintTextByteLength(text), false, 0, 0));
    item->SetHAlign(edit->TextStyle);
    item->SetHAlignOn(true);
    if (wrapped) {
        const int d = index * (edit->LineSapce + edit->height()) + edit->AutoWrapblePrintYOffSet;
        TPrintRect r = GetControlPrintRect(edit, false, 0, 0);
        // By integer division a style from 900 to 1799 gives 1, and the lines then step along x
        // instead of y.
        if (design->GetFontExtStyle() / 900 == 1) {
            r.Left += d;
            r.Right += d;
        } else {
            r.Top += d;
            r.Bottom += d;
        }
        item->SetPrintRect(r);
        if (index > 0)
            item->SetWrapLineIndex(index);
    }
    if (index > 0) {
        const int dx = edit->GetPrintXOffSet();
        // Both rectangles are read back from the item, so the print rectangle already carries the
        // line shift and dx is added to it.
        TPrintRect dr = item->DesignRect(), pr = item->PrintRect();
        dr.Left += dx;
        dr.Right += dx;
        pr.Left += dx;
        pr.Right += dx;
        item->SetDesignRect(dr);
        item->SetPrintRect(pr);
    }
    SetPrintItemText(*item, text);
    return item;
}
