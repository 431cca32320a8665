/*
 * Runs a row of one-character edits as a single input field and turns each edit into its own print
 * item. Keys, pastes and clicks on a cell arrive in eventFilter, which sends them to the typing,
 * erasing and pasting steps; these write through PutInCell, so OnCellChange fires, while
 * SetZipCodeStr fills the cells silently. LayoutCells places and sizes the row and is run again
 * after changes of size or look. The design object passes its properties on to the panel, and the
 * print object reads the cells' text and positions at the moment an item is asked for.
 */
#include "printmodel/controls/ZipCodeEdit.h"

#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Dynamic properties kept on each cell: the first is read by CellTakes, the second by eventFilter,
// and the third holds the palette to put back when the mark over all cells ends.
const char *const NumbersOnlyProp = "qapNumbersOnly";
const char *const KeyHandlerProp = "qapCellKeys";
const char *const PaletteBeforeSelectProp = "qapPaletteBeforeSelect";
const QColor InfoBk(0xFF, 0xFF, 0xE1);
const QColor LastTwoColor(0xCC, 0xEC, 0xDA);   // 0xDAECCC as 0x00BBGGRR

void SetCellBase(TXEdit *cell, const QColor &color)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, color);
    cell->setPalette(p);
}

// Readable: reads as an integer other than -1.
bool ReadsAsValue(const QString &text)
{
    const auto v = ReadCellInteger(text);
    return v && *v != -1;
}

} // namespace

// Gives nothing for an empty text, a sign alone, or any character after the digits, a trailing
// blank included: " -12" reads as -12, "12 " does not read.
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
        // Tested before multiplying, so that value * 10 + 9 still fits in 64 bits.
        if (value > (INT64_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

QString CellPanelCaption(const QWidget *panel)
{
    // The meta object gives the class the panel really has, so a subclass gets its own caption
    // without overriding anything; a class not listed below gets the last one.
    const QString cls = QString::fromLatin1(panel->metaObject()->className());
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

// ---------------------------------------------------------------------------------------------

TPCustomZipCodeEdit::TPCustomZipCodeEdit(QWidget *owner) : QWidget(owner), TQapElementBase(this)
{
    resize(284, 30);
    CellsAtTop = false;
    // The cells come before the button, so FButton is still null during CreateCells;
    // GetCellAreaWidth and LayoutCells test for that. The final LayoutCells needs both to exist.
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
    // New places in the list are null until CreateCells fills them. Run DestroyCells before a
    // rebuild: CreateCells overwrites the pointers, and cells still in the list would stay behind
    // as children of the panel.
    Cells.resize(qMax(GetCellCount(), 0));
}

int TPCustomZipCodeEdit::GetCellAreaWidth() const
{
    // ShowButton decides here, not whether the button is visible. A panel 284 wide gives 283, or
    // 263 beside the 20 pixel button.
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
        // The cell with index 17, the eighteenth, is the one not held to digits by this property;
        // CellTakes looks at CheckCharCell first.
        cell->setProperty(NumbersOnlyProp, i != 17);
        cell->setProperty(KeyHandlerProp, true);
        cell->setFrame(false);
        cell->setAlignment(Qt::AlignCenter);
        cell->setAutoFillBackground(true);
        SetCellBase(cell, InfoBk);
        cell->setMaxLength(1);
        cell->resize(12, 18);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setAcceptDrops(false);   // text comes in by keys and paste, which fill the cells
        cell->setProperty("Tag", i);
        ApplyCellFont(cell);
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textChanged, this, [this, cell] {
            if (OnCellChange)
                OnCellChange(cell);
        });
        // Stored before InitCell, so that an override can already find the cell through
        // GetCellEdit.
        Cells[i] = cell;
        InitCell(cell);
        if (i > 0)
            setTabOrder(Cells[i - 1], cell);
        // Qt leaves a child hidden when it is added to a parent already on screen, so cells
        // rebuilt at run time must be shown here.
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
    // An empty cell adds nothing, so places are lost: cells 1, empty, 3 give "13". Where the place
    // counts, read the cells one by one as GetCellsValue does.
    QString text;
    for (TXEdit *cell : Cells)
        text += cell->text();
    return text;
}

void TPCustomZipCodeEdit::ClearCells()
{
    for (TXEdit *cell : Cells) {
        // With its signals blocked the cell does not report the change, so OnCellChange stays
        // quiet when the program fills or clears the row.
        const QSignalBlocker detached(cell);
        cell->clear();
    }
}

void TPCustomZipCodeEdit::SetZipCodeStr(const QString &text)
{
    // The whole text is kept even when it is longer than the row; the cells show only as many
    // characters as there are places, and these are not checked by CellTakes.
    ZipCodeStr = text;
    Updating = true;
    // Resets Updating however the function is left, so the flag is true exactly while the cells
    // are being filled.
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
    // Empty and unreadable cells count as -1 and are passed over like zeros: empty, 0, 5 gives
    // index 2. The result is -1 when no cell holds a digit above zero.
    for (int i = 0; i < Cells.size(); ++i)
        if (ReadCellInteger(Cells[i]->text()).value_or(-1) > 0)
            return i;
    return -1;
}

int64_t TPCustomZipCodeEdit::GetCellsValue() const
{
    // Whole fen as an integer: the last cell counts 1, the one before it 10, and so on.
    int64_t fen = 0;
    // An empty cell counts 0 but keeps its place: 1, empty, 3 is 103 fen and returns 10300. The
    // bound on place stops the sum after thirteen cells from the right, which leaves room for the
    // final multiplication by 100.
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
    // At least one slot, so the step below never divides by zero.
    const int slotCount = qMax(qMax(count + ExtraSlots, MinSlots), 1);
    // An even pitch is kept as a fraction and each cell put on the nearest pixel, so the cells
    // do not drift against the boxes; the first cell stays at the margin.
    const bool even = EvenPitch && count > 0;
    // area + 1 is the full width left for the cells. For 284 pixels and six cells the even step is
    // 47.33, and with a margin of 4 the cells start at 4, 51, 99, 146, 193 and 241.
    const double step = even ? double(area + 1) / count : double(area - 2) / slotCount;
    for (int i = 0; i < count; ++i) {
        TXEdit *cell = Cells[i];
        int left = int(even ? std::lround(i * step) : std::trunc(i * step)) + LeftMargin;
        // With a step of 47.33 and a cell 12 wide this adds 17 pixels; a cell wider than its step
        // is not moved left.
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
        // The even grid also keeps the last cell inside the area. In the 284 pixel example the
        // step allows 44, but the last cell at 241 leaves 283 - 1 - 241 = 41, so every cell gets
        // 41.
        if (GridStyle)
            w = even ? qMin(int(std::trunc(step - 3)), area - 1 - Cells.last()->x()) : int(std::trunc(step - 3));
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
    // LayoutCells ends by calling this, so it must not start a layout itself. The value is stored
    // as given; in the plain look ApplyScreenCellSize then replaces the width on screen, so the
    // property and the visible width can differ.
    ZipCodeEditWidth = width;
    for (TXEdit *cell : Cells)
        cell->resize(qMax(width, 0), cell->height());
    ApplyScreenCellSize();
    Reshow();
}

void TPCustomZipCodeEdit::ApplyScreenCellSize()
{
    // While the base constructor runs, metaObject() still answers for the base class, so the wide
    // size takes effect only from a sizing done after that.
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
    // LayoutCells only ever hides the button, so showing it has to happen here.
    if (FButton)
        FButton->setVisible(on);
    LayoutCells();
}

void TPCustomZipCodeEdit::HideButton()
{
    // ShowButton is left as it is, so if it is on, the layout still keeps the button's room free.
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
    // A size of 6 is stored as 6 but shown as 8. When setFont changes the font, changeEvent passes
    // it on to the cells.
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
    // Only events of the panel's own cells are handled; returning true keeps an event from the
    // cell. A mouse press or loss of focus ends the mark over all cells but still reaches the
    // cell.
    auto *cell = qobject_cast<TXEdit *>(watched);
    if (!cell || !Cells.contains(cell) || !cell->property(KeyHandlerProp).toBool())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return CellKeyPress(cell, static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        CellContextMenu(cell, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        EndAllSelected();
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection, as it does in a line edit.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            PasteIntoCells(int(Cells.indexOf(cell)), QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TPCustomZipCodeEdit::CellKeyPress(TXEdit *cell, QKeyEvent *event)
{
    const int a = int(Cells.indexOf(cell));
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAllCells();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteIntoCells(a, QGuiApplication::clipboard()->text());
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        EraseInCells(a, event->key() == Qt::Key_Backspace);
        return true;
    }
    const QString t = event->text();
    // A printable character is taken even when its cell refuses it, so the line edit never inserts
    // it by itself. Combinations with Ctrl, Alt or Meta go on to the cell.
    const bool character = t.size() == 1 && t[0].isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!character)
        return false;   // navigation, Enter, shortcuts: the cell's own
    TypeIntoCells(a, t[0]);
    return true;
}

bool TPCustomZipCodeEdit::CellTakes(int index, QChar c) const
{
    // Only ASCII digits count, so full-width digits are refused in a cell held to digits. The
    // index must be in range, as Cells is read without a test.
    const bool digit = c >= u'0' && c <= u'9';
    if (index == CheckCharCell)
        return digit || c == u'X' || c == u'x';
    return digit || !Cells[index]->property(NumbersOnlyProp).toBool();
}

void TPCustomZipCodeEdit::TypeIntoCells(int index, QChar c)
{
    // The character is tested before anything is erased, so a refused key leaves a fully marked
    // row as it was.
    const int target = FAllSelected ? 0 : index;
    if (!CellTakes(target, c))
        return;   // a character the cell does not take is dropped, as the key filter always did
    if (FAllSelected) {
        EndAllSelected();
        EraseAllCells();
    }
    PutInCell(target, QString(c));
    const int last = int(Cells.size()) - 1;
    // After the last cell the cursor stays there, behind the character just typed, so that a
    // following Backspace erases that character and not the one in the cell before.
    MoveToCell(qMin(target + 1, last), target == last);
}

void TPCustomZipCodeEdit::EraseInCells(int index, bool before)
{
    if (FAllSelected) {
        EndAllSelected();
        EraseAllCells();
        MoveToCell(0, false);
        return;
    }
    TXEdit *cell = Cells[index];
    // The cursor stands before the cell, or behind its character (after typing into the last
    // cell, or clicked so); a selected character goes as in a line edit.
    const bool behind = !cell->text().isEmpty() && !cell->hasSelectedText() && cell->cursorPosition() > 0;
    // The cell's own character goes on Backspace with the cursor behind it, or on Delete with the
    // cursor in front. After typing 1, 2, 3 the cursor stands in the empty cell 3, so Backspace
    // falls to the next branch, clears cell 2 and moves there. At either end of the row there may
    // be nothing to erase.
    if (cell->hasSelectedText() || behind == before) {
        PutInCell(index, QString());
        MoveToCell(index, false);
    } else if (before && index > 0) {
        PutInCell(index - 1, QString());
        MoveToCell(index - 1, false);
    } else if (!before && index + 1 < Cells.size()) {
        PutInCell(index + 1, QString());
        MoveToCell(index, true);
    }
}

void TPCustomZipCodeEdit::PasteIntoCells(int index, const QString &pasted)
{
    const QString text = pasted.trimmed();
    if (text.isEmpty() || index < 0)
        return;
    // A fully marked row is filled from its first cell, whichever cell has the focus. From index 2
    // of six cells there is room for four characters, and a text of five is refused.
    const int from = FAllSelected ? 0 : index;
    const int room = int(Cells.size()) - from;
    const QString caption = CellPanelCaption(this);
    if (text.size() > room) {
        WarningBox(QStringLiteral("%1: 粘贴的“%2”有 %3 个字符，从第 %4 格起只有 %5 格，未填入。")
                       .arg(caption, text)
                       .arg(text.size())
                       .arg(from + 1)
                       .arg(room));
        return;
    }
    // The whole text is checked before the first cell changes, so a refused paste leaves the row
    // and its mark untouched. Only the ends were trimmed; a blank or hyphen inside the text is
    // refused by a cell held to digits.
    for (int i = 0; i < text.size(); ++i) {
        if (CellTakes(from + i, text[i]))
            continue;
        const QString takes = from + i == CheckCharCell ? QStringLiteral("只能填数字或 X") : QStringLiteral("只能填数字");
        WarningBox(QStringLiteral("%1: 粘贴的“%2”中的“%3”不能填入第 %4 格(%5)，未填入。")
                       .arg(caption, text, QString(text[i]))
                       .arg(from + i + 1)
                       .arg(takes));
        return;
    }
    if (FAllSelected) {
        EndAllSelected();
        EraseAllCells();
    }
    for (int i = 0; i < text.size(); ++i)
        PutInCell(from + i, text.mid(i, 1));
    const int end = from + int(text.size());
    MoveToCell(qMin(end, int(Cells.size()) - 1), end >= Cells.size());
}

void TPCustomZipCodeEdit::CellContextMenu(TXEdit *cell, const QPoint &globalPos)
{
    // The cells' own menu: a line edit's paste would keep one character of the text.
    QMenu menu;
    const int index = int(Cells.indexOf(cell));
    QAction *paste = menu.addAction(QStringLiteral("粘贴"));
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    // The clipboard is read when the entry is chosen, not when the menu opens.
    connect(paste, &QAction::triggered, this, [this, index] { PasteIntoCells(index, QGuiApplication::clipboard()->text()); });
    connect(menu.addAction(QStringLiteral("全选")), &QAction::triggered, this, [this] { SelectAllCells(); });
    menu.exec(globalPos);
}

void TPCustomZipCodeEdit::PutInCell(int index, const QString &text)
{
    TXEdit *cell = Cells[index];
    // Putting in the same text changes nothing and sends no signal, so typing a digit over itself
    // does not reach OnCellChange.
    if (cell->text() == text)
        return;
    // Through the edit, as a key would: one undo step, the change signals.
    cell->selectAll();
    cell->insert(text);
}

void TPCustomZipCodeEdit::MoveToCell(int index, bool behindItsText)
{
    TXEdit *cell = Cells[index];
    // Moving the focus sends FocusOut to the previous cell, and eventFilter then ends the mark
    // over all cells. Callers therefore finish their work on a marked row before moving.
    cell->setFocus(Qt::OtherFocusReason);
    cell->deselect();
    cell->setCursorPosition(behindItsText ? int(cell->text().size()) : 0);
}

void TPCustomZipCodeEdit::EraseAllCells()
{
    for (int i = 0; i < Cells.size(); ++i)
        PutInCell(i, QString());
}

void TPCustomZipCodeEdit::SelectAllCells()
{
    // A second run would save the highlighted palette as the original one, and the cells would
    // stay highlighted after EndAllSelected.
    if (FAllSelected)
        return;
    FAllSelected = true;
    // Drawn in the selection colours: a line edit keeps no selection while another has the focus.
    for (TXEdit *cell : Cells) {
        cell->setProperty(PaletteBeforeSelectProp, QVariant::fromValue(cell->palette()));
        QPalette p = cell->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Highlight));
        p.setColor(QPalette::Text, p.color(QPalette::HighlightedText));
        cell->setPalette(p);
    }
}

void TPCustomZipCodeEdit::EndAllSelected()
{
    if (!FAllSelected)
        return;
    FAllSelected = false;
    for (TXEdit *cell : Cells) {
        // Puts back the whole saved palette, so background and text colour return together.
        cell->setPalette(cell->property(PaletteBeforeSelectProp).value<QPalette>());
        cell->setProperty(PaletteBeforeSelectProp, QVariant());
    }
}

void TPCustomZipCodeEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, width() - 1, height() - 1);
    if (GridStyle) {
        const int last = int(Cells.size()) - 1;
        // Each line stands at the left of cell i. With ten cells the red line is left of cell 8,
        // before the last two places; black lines are left of cells 5 and 2, one for every three
        // places further left, and the others are grey.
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
    // The cells are placed relative to the panel, and a move alone brings no resizeEvent, so the
    // layout is asked for here.
    Panel()->LayoutCells();
}

void TPZipCodeEditDesigned::SetAHeight(int v)
{
    Control()->resize(Control()->width(), qMax(v, 0));
    Panel()->LayoutCells();
}

QString TPZipCodeEditDesigned::HelpCaption() const
{
    return CellPanelCaption(Control());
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
    // GetValueText is virtual, so a cell control can store something other than its joined cells.
    // The type code matches GetStoreType.
    value.TextValue = Panel()->GetValueText();
}

int TPZipCodeEditDesigned::GetDbStoreFlag() const
{
    // AsAddrPaser takes precedence over the number of the control's kind. In the base panel that
    // number is fixed, as its SetStoreFlag ignores what SetDbStoreFlag passes on.
    return Panel()->AsAddrPaser ? 15 : Panel()->GetDefaultStoreFlag();
}

void TPZipCodeEditDesigned::SetBoundValue(const QString &value)
{
    // Keeps the text as bound; later typing in the cells does not change BoundValue, while
    // GetStoreValue reads the cells.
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
    // The joined text is tested, so blank cells do not make it unreadable, but a row with no
    // characters at all is.
    const bool allReadable = ReadsAsValue(panel.GetCellText());
    const int first = panel.FirstNonZeroCell();
    // Blank places between the first digit and this cell print as 0. The cell's own text is
    // tested, not the text the dot rule made of it.
    const bool fillZero = first >= 0 && first < index && !ReadsAsValue(own);
    // The dot is added to the third cell from the right: empty, 1, 2, 3, 4 prints "2." at index 2,
    // and the row reads 12.34.
    if (panel.PrintDot) {
        if (index == last - 2) {
            if (allReadable)
                text += u'.';
        } else if (fillZero) {
            text = QStringLiteral("0");
        }
    }
    if (panel.PrintZeroFill) {
        // An empty row prints a single 0 in its last cell. In a readable row, blanks after the
        // first digit above zero print as 0 and those before it stay blank.
        if (!allReadable) {
            if (index == last)
                text = QStringLiteral("0");
        } else if (fillZero) {
            text = QStringLiteral("0");
        }
    }
    // The sign goes into the cell just before the first digit above zero; when that digit is in
    // cell 0 there is no such cell and no sign is printed.
    if (panel.PrintYen && first >= 0 && index == first - 1)
        text = QStringLiteral("￥") + text;
    return text;
}

std::unique_ptr<TPrintItemRec> TPZipCodeEditPrintData::GetItem(int index)
{
    TPCustomZipCodeEdit *panel = Panel();
    TXEdit *cell = panel->GetCellEdit(index);
    // The count and the cells made are both tested, since GetCellCount is virtual and can differ
    // from the number of cells built.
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
    // A design object without the font interface prints unrotated.
    const int rotation = QapQuery<IQAPFontDesign>(design) ? QapQuery<IQAPFontDesign>(design)->GetFontExtStyle() : 0;
    item->SetRotation(rotation);
    item->SetKind(pikText);

    TPrintRect r = GetControlPrintRect(panel, false, 0, 0);
    // Steps 0 and 2 run the cells along the panel's width; Right and Bottom stay as
    // GetControlPrintRect gave them.
    switch (rotation / 900) {
    case 0:
    case 2:
        r.Top += cell->y();
        r.Left += cell->x() + panel->PrintCellOffSetX;
        break;
    case 1:
    case 3:
        // Steps 1 and 3 run the cells upwards from the bottom edge. With Bottom 300, a cell at x
        // 51 and 12 wide, and no offset, Top becomes 249 and Bottom 261; Top must be set first, as
        // Bottom is then derived from it.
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
