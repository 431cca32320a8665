#include "printmodel/controls/ZipCodeEdit.h"

#include "common/ui/XStandard.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

const char *const NumbersOnlyProp = "qapNumbersOnly";
const char *const KeyHandlerProp = "qapCellKeys";
const QColor InfoBk(0xFF, 0xFF, 0xE1);
const QColor LastTwoColor(0xCC, 0xEC, 0xDA);   // 0xDAECCC as 0x00BBGGRR

void SetCellBase(TXEdit *cell, const QColor &color)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, color);
    cell->setPalette(p);
}

bool IsAsciiDigit(const QString &t)
{
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9';
}

// Readable: reads as an integer other than -1.
bool ReadsAsValue(const QString &text)
{
    const auto v = ReadCellInteger(text);
    return v && *v != -1;
}

} // namespace

std::optional<int64_t> ReadCellInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i >= text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (value > (INT64_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------------------------

TPCustomZipCodeEdit::TPCustomZipCodeEdit(QWidget *owner) : QWidget(owner), TQapElementBase(this)
{
    resize(284, 30);
    CellsAtTop = false;
    DestroyCells();
    CreateCells();
    FButton = new QPushButton(QStringLiteral("..."), this);
    FButton->resize(20, 20);
    FButton->setFont(font());
    FButton->setToolTip(GetButtonHint());
    connect(FButton, &QPushButton::clicked, this, [this] {
        if (FOnBtnClick)
            FOnBtnClick(FButton);
    });
    LeftMargin = 4;
    ExtraSlots = 0;
    MinSlots = 6;
    LayoutCells();
}

TPCustomZipCodeEdit::~TPCustomZipCodeEdit()
{
    // The cells' change handlers reach subclass members: detach them before those are gone.
    for (TXEdit *cell : Cells)
        if (cell)
            cell->disconnect(this);
}

QString TPCustomZipCodeEdit::GetButtonHint() const
{
    return QStringLiteral("选择邮政编码");
}

void TPCustomZipCodeEdit::AllocateCells()
{
    Cells.resize(qMax(GetCellCount(), 0));
}

int TPCustomZipCodeEdit::GetCellAreaWidth() const
{
    if (ShowButton && FButton)
        return width() - FButton->width() - 1;
    return width() - 1;
}

void TPCustomZipCodeEdit::CreateCells()
{
    AllocateCells();
    for (int i = 0; i < Cells.size(); ++i) {
        auto *cell = new TXEdit(this);
        cell->move(cell->x(), 2);
        cell->setProperty(NumbersOnlyProp, i != 17);
        cell->setProperty(KeyHandlerProp, true);
        cell->setFrame(false);
        cell->setAlignment(Qt::AlignCenter);
        cell->setAutoFillBackground(true);
        SetCellBase(cell, InfoBk);
        cell->setMaxLength(1);
        cell->resize(12, 18);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setProperty("Tag", i);
        ApplyCellFont(cell);
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textChanged, this, [this, cell] {
            if (OnCellChange)
                OnCellChange(cell);
        });
        Cells[i] = cell;
        InitCell(cell);
        if (i > 0)
            setTabOrder(Cells[i - 1], cell);
        if (isVisible())
            cell->show();
    }
    SetZipCodeEditWidth(12);
}

void TPCustomZipCodeEdit::DestroyCells()
{
    for (TXEdit *cell : Cells)
        delete cell;
    Cells.clear();
}

TXEdit *TPCustomZipCodeEdit::GetCellEdit(int index) const
{
    return index >= 0 && index < Cells.size() ? Cells[index] : nullptr;
}

void TPCustomZipCodeEdit::Reshow()
{
    update();
    for (TXEdit *cell : Cells)
        cell->update();
}

QString TPCustomZipCodeEdit::GetCellText() const
{
    QString text;
    for (TXEdit *cell : Cells)
        text += cell->text();
    return text;
}

void TPCustomZipCodeEdit::ClearCells()
{
    for (TXEdit *cell : Cells) {
        const QSignalBlocker detached(cell);
        cell->clear();
    }
}

void TPCustomZipCodeEdit::SetZipCodeStr(const QString &text)
{
    ZipCodeStr = text;
    Updating = true;
    struct TEnd
    {
        bool &flag;
        ~TEnd() { flag = false; }
    } end{Updating};
    ClearCells();
    const qsizetype n = qMin<qsizetype>(Cells.size(), text.size());
    for (qsizetype k = 0; k < n; ++k) {
        const QSignalBlocker detached(Cells[k]);
        Cells[k]->setText(text.mid(k, 1));
    }
}

void TPCustomZipCodeEdit::SetOnBtnClick(TNotifyEvent handler)
{
    FOnBtnClick = std::move(handler);
}

int TPCustomZipCodeEdit::FirstNonZeroCell() const
{
    for (int i = 0; i < Cells.size(); ++i)
        if (ReadCellInteger(Cells[i]->text()).value_or(-1) > 0)
            return i;
    return -1;
}

int64_t TPCustomZipCodeEdit::GetCellsValue() const
{
    // Whole fen as an integer: the last cell counts 1, the one before it 10, and so on.
    int64_t fen = 0;
    int64_t place = 1;
    for (qsizetype i = Cells.size() - 1; i >= 0; --i) {
        const int64_t d = ReadCellInteger(Cells[i]->text()).value_or(0);
        if (d < -9 || d > 9 || place > INT64_MAX / 1000000)
            break;
        fen += d * place;
        place *= 10;
    }
    return fen * 100;
}

void TPCustomZipCodeEdit::LayoutCells()
{
    const int area = GetCellAreaWidth();
    if (FButton) {
        if (!ShowButton)
            FButton->hide();
        FButton->move(area, FButton->y());
    }
    const int count = int(Cells.size());
    const int slotCount = qMax(qMax(count + ExtraSlots, MinSlots), 1);
    const double step = double(area - 2) / slotCount;
    for (int i = 0; i < count; ++i) {
        TXEdit *cell = Cells[i];
        int left = int(std::trunc(i * step)) + LeftMargin;
        if (CentreCells)
            left += qMax(int(std::trunc((step - cell->width()) / 2)), 0);
        const int top = CellsAtTop ? 1 : qMax(height() - cell->height(), 0) / 2;
        cell->move(left, top);
        if (HighlightLastTwo && i >= count - 2)
            SetCellBase(cell, LastTwoColor);
        if (GridStyle && !(HighlightLastTwo && i >= count - 2))
            SetCellBase(cell, Qt::white);
        ApplyCellFont(cell);
    }
    if (count > 0) {
        int w;
        if (GridStyle)
            w = int(std::trunc(step - 3));
        else
            w = count > 1 ? (area - 5) / (count - 1) : area - 5;   // one cell: no division by zero
        SetZipCodeEditWidth(w);
    }
    if (FButton)
        FButton->move(FButton->x(), qMax(height() - FButton->height(), 0) / 2);
    Reshow();
}

void TPCustomZipCodeEdit::SetZipCodeEditWidth(int width)
{
    ZipCodeEditWidth = width;
    for (TXEdit *cell : Cells)
        cell->resize(qMax(width, 0), cell->height());
    ApplyScreenCellSize();
    Reshow();
}

void TPCustomZipCodeEdit::ApplyScreenCellSize()
{
    const bool wide = QString::fromLatin1(metaObject()->className()).compare(u"TQapCnMoneyEdit", Qt::CaseInsensitive) == 0;
    for (TXEdit *cell : Cells)
        cell->resize(GridStyle ? cell->width() : (wide ? 18 : 12), 18);
}

void TPCustomZipCodeEdit::SetGridStyle(bool on)
{
    GridStyle = on;
    LayoutCells();
}

void TPCustomZipCodeEdit::SetShowButton(bool on)
{
    ShowButton = on;
    if (FButton)
        FButton->setVisible(on);
    LayoutCells();
}

void TPCustomZipCodeEdit::HideButton()
{
    if (FButton)
        FButton->hide();
}

int TPCustomZipCodeEdit::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCustomZipCodeEdit::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

void TPCustomZipCodeEdit::SetFontColorValue(TColor color)
{
    FFontColor = color;
    for (TXEdit *cell : Cells)
        ApplyCellFont(cell);
}

void TPCustomZipCodeEdit::SetDesignFontSize(int size)
{
    FDesignFontSize = qMax(size, 1);
    QFont f = font();
    f.setPointSize(qMax(size, 8));
    setFont(f);
}

void TPCustomZipCodeEdit::ApplyCellFont(TXEdit *cell)
{
    cell->setFont(font());
    QPalette p = cell->palette();
    p.setColor(QPalette::Text, ColorFromTColor(FFontColor));
    cell->setPalette(p);
}

std::unique_ptr<TQapBaseDesigned> TPCustomZipCodeEdit::CreateDesign()
{
    return std::make_unique<TPZipCodeEditDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCustomZipCodeEdit::CreatePrintData()
{
    return std::make_unique<TPZipCodeEditPrintData>(this);
}

bool TPCustomZipCodeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *cell = qobject_cast<TXEdit *>(watched);
        if (cell && Cells.contains(cell) && cell->property(KeyHandlerProp).toBool())
            return CellKeyPress(cell, static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TPCustomZipCodeEdit::CellKeyPress(TXEdit *cell, QKeyEvent *event)
{
    const QString t = event->text();
    if (t.isEmpty())
        return false;   // navigation and other keys without a character
    const int last = int(Cells.size()) - 1;
    const int a = qBound(0, cell->property("Tag").toInt(), last);
    const bool digit = IsAsciiDigit(t);
    const bool back = event->key() == Qt::Key_Backspace;
    if (a == CheckCharCell)
        return !(digit || back || t == u"X" || t == u"x");   // others are dropped
    if (!digit && !back) {
        // A numbers-only cell refuses any other character.
        return cell->property(NumbersOnlyProp).toBool() && t[0].isPrint();
    }
    // The cell takes the key first, then the focus moves on or back.
    static_cast<QObject *>(cell)->event(event);
    const int next = digit ? a + 1 : a - 1;
    if (next >= 0 && next <= last)
        Cells[next]->setFocus(Qt::OtherFocusReason);
    return true;
}

void TPCustomZipCodeEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, width() - 1, height() - 1);
    if (GridStyle) {
        const int last = int(Cells.size()) - 1;
        for (int i = last; i >= 1; --i) {
            QColor color = Qt::black;
            if (i == last - 1)
                color = Qt::red;
            else if (i == last || (last - i - 1) % 3 != 0)
                color = QColor(0xD8, 0xD8, 0xD8);
            p.setPen(color);
            const int x = Cells[i]->x() - 1;
            p.drawLine(x, 1, x, height() - 1);
        }
    } else {
        // The boxes around the cells.
        p.setPen(QColor(0x80, 0x80, 0x80));
        for (TXEdit *cell : Cells)
            p.drawRect(cell->geometry().adjusted(-1, -1, 0, 0));
    }
}

void TPCustomZipCodeEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutCells();
}

void TPCustomZipCodeEdit::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    update();
}

void TPCustomZipCodeEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (TXEdit *cell : Cells)
            ApplyCellFont(cell);
        Reshow();
    }
}

// ---------------------------------------------------------------------------------------------

TPZipCodeEditDesigned::TPZipCodeEditDesigned(TPCustomZipCodeEdit *panel)
    : TQapBaseDesigned(panel), TQapTextDesignImpl(panel, QString())
{
}

void TPZipCodeEditDesigned::SetATop(int v)
{
    Control()->move(Control()->x(), v);
    Panel()->LayoutCells();
}

void TPZipCodeEditDesigned::SetAHeight(int v)
{
    Control()->resize(Control()->width(), qMax(v, 0));
    Panel()->LayoutCells();
}

QString TPZipCodeEditDesigned::HelpCaption() const
{
    const QString cls = QString::fromLatin1(Control()->metaObject()->className());
    const auto is = [&](const char16_t *name) { return cls.compare(QStringView(name), Qt::CaseInsensitive) == 0; };
    if (is(u"TQAPZipCodeEdit"))
        return QStringLiteral("邮政编码控件");
    if (is(u"TQapCnMoneyEdit"))
        return QStringLiteral("代收货款");
    if (is(u"TPassWordEdit"))
        return QStringLiteral("支付密码");
    if (is(u"TQAPCurrencyEdit"))
        return QStringLiteral("货币数字输入控件");
    return QStringLiteral("证件号码控件");
}

void TPZipCodeEditDesigned::SetFontSize(int size)
{
    Panel()->SetDesignFontSize(size);
    Panel()->LayoutCells();
}

void TPZipCodeEditDesigned::SetFontColor(TColor color)
{
    Panel()->SetFontColorValue(color);
    Panel()->Reshow();
}

void TPZipCodeEditDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    value.TypeCode = 6;
    value.TextValue = Panel()->GetValueText();
}

int TPZipCodeEditDesigned::GetDbStoreFlag() const
{
    return Panel()->AsAddrPaser ? 15 : Panel()->GetDefaultStoreFlag();
}

void TPZipCodeEditDesigned::SetBoundValue(const QString &value)
{
    BoundValue = value;
    Panel()->SetValueText(value);
}

// ---------------------------------------------------------------------------------------------

QString CellPrintText(const TPCustomZipCodeEdit &panel, int index)
{
    const TXEdit *cell = panel.GetCellEdit(index);
    if (!cell)
        return {};
    const QString own = cell->text();
    QString text = own;
    const int last = panel.CellsMade() - 1;
    const bool allReadable = ReadsAsValue(panel.GetCellText());
    const int first = panel.FirstNonZeroCell();
    // Blank places between the first digit and this cell print as 0. The cell's own text is
    // tested, not the text the dot rule made of it.
    const bool fillZero = first >= 0 && first < index && !ReadsAsValue(own);
    if (panel.PrintDot) {
        if (index == last - 2) {
            if (allReadable)
                text += u'.';
        } else if (fillZero) {
            text = QStringLiteral("0");
        }
    }
    if (panel.PrintZeroFill) {
        if (!allReadable) {
            if (index == last)
                text = QStringLiteral("0");
        } else if (fillZero) {
            text = QStringLiteral("0");
        }
    }
    if (panel.PrintYen && first >= 0 && index == first - 1)
        text = QStringLiteral("￥") + text;
    return text;
}

std::unique_ptr<TPrintItemRec> TPZipCodeEditPrintData::GetItem(int index)
{
    TPCustomZipCodeEdit *panel = Panel();
    TXEdit *cell = panel->GetCellEdit(index);
    if (index < 0 || index > panel->GetCellCount() - 1 || !cell)
        return nullptr;
    const QString text = CellPrintText(*panel, index);

    auto item = std::make_unique<TPrintItemRec>();
    IQAPDesign *design = panel->GetDesign();
    FillPrintItemHeader(item.get(), design);
    TPrintRect designRect = GetControlDesignRect(panel);
    designRect.Left += cell->x();
    designRect.Top += cell->y();
    item->SetDesignRect(designRect);
    item->SetRotationOn(true);
    const int rotation = QapQuery<IQAPFontDesign>(design) ? QapQuery<IQAPFontDesign>(design)->GetFontExtStyle() : 0;
    item->SetRotation(rotation);
    item->SetKind(pikText);

    TPrintRect r = GetControlPrintRect(panel, false, 0, 0);
    switch (rotation / 900) {
    case 0:
    case 2:
        r.Top += cell->y();
        r.Left += cell->x() + panel->PrintCellOffSetX;
        break;
    case 1:
    case 3:
        r.Top = r.Bottom - cell->x() + panel->PrintCellOffSetX;
        r.Bottom = r.Top + cell->width();
        break;
    default:
        r.Top += cell->y();
        r.Left += cell->x();
        break;
    }
    item->SetPrintRect(r);
    SetPrintItemText(*item, text);
    return item;
}
