/*
 * Shows a data set in a table with its own painting for titles, indicator column, cells, corner
 * and footer strip, and also exports such a grid and builds a tree from a data set. DataSetModel
 * stands between the grid and the data: a change of the current record comes in through
 * SyncCurrentRow, and a cell chosen by the user goes back through the selection handler. Footer
 * totals are cached in m_footerItems by UpdateFooter and only read while painting. The painters
 * ask the grid for the sort and search state each time, so a change of state needs just a repaint.
 */
#include "common/ui/InetDbGrid.h"

#include "common/base/LogGuard.h"
#include "common/base/Md5.h"
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/MessageService.h"

#include <QEvent>
#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUuid>

namespace {

const QColor kSearchTint(0xD3, 0xDE, 0xFE);
const QColor kChevron(0x54, 0x6B, 0x67);
const QColor kArrowLight(0xA4, 0xC1, 0x8E);
const QColor kArrowDark(0x50, 0xAB, 0x7D);

// A colour shaded by a luminance change in percent.
QColor Shade(const QColor &color, int luminance)
{
    // A luminance of 45 becomes lighter(145) and -20 becomes darker(120); 0 becomes lighter(100),
    // which leaves the colour as it is.
    return luminance >= 0 ? color.lighter(100 + luminance) : color.darker(100 - luminance);
}

void VerticalGradient(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(r, gradient);
}

// A chevron of the given size with its tip at (x + size, y + size) or (x + size, y).
void Chevron(QPainter &p, int x, int y, int size, bool up)
{
    // Y grows downwards, so an upward tip has the smaller y. Size 5 at (10, 7) pointing up runs
    // from (10, 12) to (15, 7) to (20, 12).
    const int tipY = up ? y : y + size;
    const int baseY = up ? y + size : y;
    p.drawLine(x, baseY, x + size, tipY);
    p.drawLine(x + size, tipY, x + 2 * size, baseY);
}

Qt::Alignment FieldAlignment(const TCustomINetDbGrid *grid, int column)
{
    // Keeps only the horizontal flags, because the callers centre the text vertically themselves.
    // A column without a field counts as left-aligned.
    const TField *field = grid->Model()->fieldAt(column);
    return field ? field->Alignment() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

int TextX(const QRect &r, int textWidth, Qt::Alignment alignment, int pad)
{
    // For a cell from 0 to 99, text 40 wide and a pad of 3, the start is 56 when right-aligned, 30
    // when centred and 3 when left-aligned. Right-aligned or centred text wider than the cell
    // starts before its left edge, so callers rely on clipping.
    if (alignment & Qt::AlignRight)
        return r.right() - pad - textWidth;
    if (alignment & Qt::AlignHCenter)
        return r.left() + (r.width() - textWidth) / 2;
    return r.left() + pad;
}

// Column titles on a gradient, with the sort chevron of the data set's sort field.
class TGridTitleHeader : public QHeaderView
{
public:
    TGridTitleHeader(TCustomINetDbGrid *grid)
        : QHeaderView(Qt::Horizontal, grid)
        , m_grid(grid)
    {
        // A plain QHeaderView is not clickable by default, and without this sectionClicked would
        // not reach the grid's TitleClick.
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int section) const override
    {
        p->save();
        VerticalGradient(*p, rect, Shade(m_grid->TitleGradientStart, 1), Shade(m_grid->TitleGradientEnd, 1));
        p->setPen(QColor(0xA0, 0xA0, 0xA0));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString title = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
        const Qt::Alignment alignment = FieldAlignment(m_grid, section);
        p->setPen(palette().color(QPalette::WindowText));
        p->setFont(font());
        const int w = fontMetrics().horizontalAdvance(title);
        p->drawText(QRect(TextX(rect, w, alignment, 2), rect.top(), w + 1, rect.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, title);
        // MemoryData() is null for a closed set or one of another class; the title then has no
        // chevron.
        if (TCustomInetMemoryData *data = m_grid->MemoryData()) {
            const QString field = m_grid->FieldNameOfColumn(section);
            const TFieldInfoExt info = GetSortInfo(*data, field);
            if (info.Active && !field.isEmpty()) {
                // The chevron takes the side away from the text: the left for a right-aligned
                // title, else the right, where its 10 pixels end 5 before the edge.
                const int x = (alignment & Qt::AlignRight) ? rect.left() + 3 : rect.right() - 15;
                const int y = rect.top() + 7;
                p->setPen(m_grid->palette().color(QPalette::Base));
                // Drawn twice: first one pixel lower in the base colour as a light edge, then in
                // the chevron's own colour on top. A descending sort points up, an ascending one
                // down.
                Chevron(*p, x, y + 1, 5, info.Descending);
                p->setPen(QPen(kChevron, 1.5));
                Chevron(*p, x, y, 5, info.Descending);
            }
        }
        p->restore();
    }

private:
    TCustomINetDbGrid *m_grid;
};

// The indicator column: a gradient, and an arrow in the current record's row.
class TGridIndicator : public QHeaderView
{
public:
    TGridIndicator(TCustomINetDbGrid *grid)
        : QHeaderView(Qt::Vertical, grid)
        , m_grid(grid)
    {
        // Fixed sections keep the user from dragging row heights.
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(grid->IndicatorWidth());
    }

protected:
    QSize sizeHint() const override { return {m_grid->IndicatorWidth(), QHeaderView::sizeHint().height()}; }

    void paintSection(QPainter *p, const QRect &rect, int section) const override
    {
        p->save();
        VerticalGradient(*p, rect, Shade(m_grid->TitleGradientStart, 1), Shade(m_grid->TitleGradientEnd, 1));
        p->setPen(QColor(0xA0, 0xA0, 0xA0));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The arrow follows the view's current index, not the data set, so this header must be
        // repainted when that index changes; the grid's handlers do so.
        if (m_grid->currentIndex().isValid() && m_grid->currentIndex().row() == section) {
            const int x = rect.right() - 15;
            const int y = rect.top() + (rect.height() - 10) / 2;
            p->setRenderHint(QPainter::Antialiasing);
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            // The arrow is 5 wide and 10 high and mirrored for right-to-left layouts. In a row 30
            // high it starts 10 below the top.
            const QPolygon arrow = rtl ? QPolygon({{x + 8, y}, {x + 3, y + 5}, {x + 8, y + 10}})
                                       : QPolygon({{x + 3, y}, {x + 8, y + 5}, {x + 3, y + 10}});
            p->setPen(QPen(kArrowLight, 1));
            p->setBrush(kArrowDark);
            p->drawPolygon(arrow);
        }
        p->restore();
    }

private:
    TCustomINetDbGrid *m_grid;
};

// Data cells: plain fill (the search column tinted), padded text, a gradient on the selection.
class TGridCellDelegate : public QStyledItemDelegate
{
public:
    TGridCellDelegate(TCustomINetDbGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    // Replaces the base class painting completely: icons, check boxes and the focus frame of the
    // standard delegate do not appear. The order is background, grid lines, text, then the
    // OnDrawColumnCell hook.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const QRect r = option.rect;
        bool searchColumn = false;
        if (TCustomInetMemoryData *data = m_grid->MemoryData()) {
            const QString search = data->SearchFieldName();
            searchColumn = !search.isEmpty() && m_grid->FieldNameOfColumn(index.column()) == search;
        }
        const bool selected = option.state & QStyle::State_Selected;
        // Selection wins over the search tint, so a selected cell in the search column looks like
        // any other selected cell.
        if (selected) {
            const QColor h = option.palette.color(QPalette::Highlight);
            VerticalGradient(*p, r, Shade(h, 45), Shade(h, 10));
        } else {
            p->fillRect(r, searchColumn ? kSearchTint : option.palette.color(QPalette::Base));
        }
        p->setPen(QColor(0xD8, 0xD8, 0xD8));
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        const QString text = index.data(Qt::DisplayRole).toString();
        const Qt::Alignment alignment = FieldAlignment(m_grid, index.column());
        p->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                           : option.palette.color(QPalette::Text));
        p->setFont(option.font);
        const int w = option.fontMetrics.horizontalAdvance(text);
        // Set after the lines are drawn and before the text, to keep long text out of the
        // neighbouring cells.
        p->setClipRect(r);
        p->drawText(QRect(TextX(r, w, alignment, 3), r.top(), w + 1, r.height()),
                    Qt::AlignVCenter | Qt::AlignLeft, text);
        p->restore();
        // Runs on top of the finished cell and after the clip is gone. Its own save and restore
        // keep pens, fonts or clips set by the hook from reaching the next cell.
        if (m_grid->OnDrawColumnCell) {
            p->save();
            m_grid->OnDrawColumnCell(*p, r, index.column(), m_grid->Model()->fieldAt(index.column()),
                                     selected);
            p->restore();
        }
    }

private:
    TCustomINetDbGrid *m_grid;
};

} // namespace

// The footer strip under the rows.
class TGridFooterStrip : public QWidget
{
public:
    explicit TGridFooterStrip(TCustomINetDbGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The band is 7 pixels taller than the strip, which PlaceFooter makes FooterHeight - 4
        // high; the lower part is cut off. The texts are centred in the taller band and then
        // raised by 3, which brings them back near the middle of the visible strip.
        const QRect footer(0, 0, width(), TCustomINetDbGrid::FooterHeight + 3);
        VerticalGradient(p, footer, Shade(m_grid->FooterShadowStartColor, m_grid->FooterShadowStartLuminance),
                         Shade(m_grid->FooterShadowEndColor, m_grid->FooterShadowEndLuminance));
        QAbstractItemModel *model = m_grid->model();
        if (!model)
            return;
        // Column positions count from the viewport, painting from the strip's own left edge. With
        // the viewport at x = 41 and the strip at x = 1, each column moves right by 40.
        const int offset = m_grid->viewport()->x() - x();
        const QFontMetrics metrics(font());
        for (int column = 0; column < model->columnCount(); ++column) {
            if (m_grid->isColumnHidden(column))
                continue;
            const int left = offset + m_grid->columnViewportPosition(column);
            const QRect cell(left, footer.top(), m_grid->columnWidth(column), footer.height());
            if (cell.right() < 0 || cell.left() > width())
                continue;
            const QString field = m_grid->FieldNameOfColumn(column);
            p.setPen(Qt::black);
            // The caption does not end the work on this column: when it also has a footer item,
            // its frame and total are drawn too.
            if (!m_grid->ShowTotalInfoFieldName.isEmpty()
                && field.toUpper() == m_grid->ShowTotalInfoFieldName.toUpper()) {
                p.drawText(cell.left() + 2,
                           cell.top() + (cell.height() - metrics.height()) / 2 - 3 + metrics.ascent(),
                           QStringLiteral("合 计"));
            }
            const QString text = m_grid->FooterText(field);
            // Null means the column has no footer item and gets nothing. An empty text that is not
            // null goes on and gets an empty frame.
            if (text.isNull())
                continue;
            if (m_grid->OnDrawFooter) {
                bool changed = false, drawn = false;
                p.save();
                m_grid->OnDrawFooter(p, cell, text, changed, drawn);
                p.restore();
                // The hook has painted the cell itself, so the standard frame and text are left
                // out.
                if (drawn)
                    continue;
            }
            const QRect frame(QPoint(cell.left() + 2, cell.top() + 3), QPoint(cell.right() - 2, cell.top() + 23));
            // Grey at the top and left with white at the bottom and right makes the frame look
            // sunken.
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawLine(frame.topLeft(), frame.topRight());
            p.drawLine(frame.topLeft(), frame.bottomLeft());
            p.setPen(Qt::white);
            p.drawLine(frame.bottomLeft(), frame.bottomRight());
            p.drawLine(frame.topRight(), frame.bottomRight());
            const Qt::Alignment alignment = FieldAlignment(m_grid, column);
            const int w = metrics.horizontalAdvance(text);
            int tx = frame.left() + 1;
            if (alignment & Qt::AlignRight)
                tx = frame.right() - 2 - w;
            else if (alignment & Qt::AlignHCenter)
                tx = frame.left() + (frame.width() - w) / 2;
            p.setPen(Qt::black);
            p.setClipRect(frame.adjusted(1, 1, -1, -1));
            p.drawText(tx, cell.top() + (cell.height() - metrics.height()) / 2 - 3 + metrics.ascent(), text);
            // The clip would otherwise stay on the painter and hide the footer cells of the
            // columns that follow.
            p.setClipping(false);
        }
    }

private:
    TCustomINetDbGrid *m_grid;
};

// The order matters. The model exists before the headers and the delegate, which ask the grid for
// its fields, and setModel comes before the connection to selectionModel(), because setting a
// model gives the view a new selection model.
TCustomINetDbGrid::TCustomINetDbGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(this))
    , m_footer(new TGridFooterStrip(this))
{
    GridId = QUuid::createUuid().toString(QUuid::Id128);
    setHorizontalHeader(new TGridTitleHeader(this));
    setVerticalHeader(new TGridIndicator(this));
    setItemDelegate(new TGridCellDelegate(this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setCornerButtonEnabled(false);
    QFont body = font();
    body.setPointSize(10);
    setFont(body);
    QFont title = horizontalHeader()->font();
    title.setPointSize(9);
    horizontalHeader()->setFont(title);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(body).height() + 8);
    m_footer->hide();
    // The corner button belongs to QTableView, which offers no access to it, so it is looked up by
    // type here and wherever it is repainted. The filter lets eventFilter paint it.
    if (auto *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TCustomINetDbGrid::TitleClick);
    connect(m_model, &DataSetModel::currentRowChanged, this, &TCustomINetDbGrid::SyncCurrentRow);
    // A reset clears the view's current index, so it is set again from the model's row. The corner
    // is repainted because its record count may differ.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        SyncCurrentRow(m_model->currentRow());
        if (auto *corner = findChild<QAbstractButton *>())
            corner->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Passes the user's choice on only when the row differs. SyncCurrentRow makes the
                // same test the other way round, and together they stop the two from calling each
                // other without end.
                if (current.isValid() && current.row() != m_model->currentRow())
                    m_model->setCurrentRow(current.row());
                verticalHeader()->viewport()->update();
            });
}

TCustomINetDbGrid::~TCustomINetDbGrid()
{
    // Detaches the data set while the grid's members still exist; the model itself is a child
    // object and is deleted later by the QObject base.
    m_model->setDataSet(nullptr);
}

void TCustomINetDbGrid::SetDataSet(TDataSet *dataSet)
{
    m_model->setDataSet(dataSet);
    // The cached totals belong to the previous data set. New ones come with the next
    // UpdateFooter().
    m_footerItems.clear();
    SyncCurrentRow(m_model->currentRow());
}

TDataSet *TCustomINetDbGrid::DataSet() const
{
    return m_model->dataSet();
}

TCustomInetMemoryData *TCustomINetDbGrid::MemoryData() const
{
    // Closed sets and sets of another class both give null, so callers need one test before they
    // use sorting, search or the record count.
    auto *data = dynamic_cast<TCustomInetMemoryData *>(DataSet());
    return data && data->Active() ? data : nullptr;
}

void TCustomINetDbGrid::SetShowSearch(bool value)
{
    m_showSearch = value;
    viewport()->update();
    // The corner shows no record count while the search is on, so it has to be repainted along
    // with the cells.
    if (auto *corner = findChild<QAbstractButton *>())
        corner->update();
}

void TCustomINetDbGrid::SetShowFooter(bool value)
{
    m_showFooter = value;
    // Reserves or releases the room below the rows and shows or hides the strip before it is
    // repainted.
    updateGeometries();
    InvalidateFooter();
}

std::function<void(int)> TCustomINetDbGrid::OnTitleClick() const
{
    // The returned function holds a plain pointer to the grid and must not be called after the
    // grid is destroyed.
    auto *self = const_cast<TCustomINetDbGrid *>(this);
    return [self](int column) { self->TitleClick(column); };
}

QString TCustomINetDbGrid::FieldNameOfColumn(int column) const
{
    const TField *field = m_model->fieldAt(column);
    return field ? field->FieldName() : QString();
}

QList<QPair<QString, QString>> TCustomINetDbGrid::VisibleColumns() const
{
    QList<QPair<QString, QString>> columns;
    // Columns come in the model's order, whatever order the header shows them in. Hidden ones are
    // left out, so the export matches the columns on screen.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            columns.append({m_model->headerData(c, Qt::Horizontal).toString(), FieldNameOfColumn(c)});
    return columns;
}

void TCustomINetDbGrid::TitleClick(int column)
{
    TCustomInetMemoryData *data = MemoryData();
    const QString field = FieldNameOfColumn(column);
    if (!data || field.isEmpty())
        return;
    // SortClick logs a failed sort instead of passing it on, so the repaint follows in that case
    // too and shows the sort state as it then is.
    SortClick(*data, field);
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TCustomINetDbGrid::SyncCurrentRow(int row)
{
    // An empty set or a row outside the model leaves the current index alone; only the indicator
    // is repainted.
    if (row < 0 || row >= m_model->rowCount()) {
        verticalHeader()->viewport()->update();
        return;
    }
    // Keeps the user's column when the record changes. An invalid index has row -1, so the first
    // valid row is selected in column 0.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (currentIndex().row() != row && m_model->columnCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(row, column),
                                          QItemSelectionModel::ClearAndSelect);
    verticalHeader()->viewport()->update();
}

QString TCustomINetDbGrid::RecordCountText() const
{
    TCustomInetMemoryData *data = MemoryData();
    // A hidden vertical header leaves no corner to write in.
    if (m_showSearch || !data || verticalHeader()->isHidden())
        return {};
    // The leading :: picks the free function; without it the name would mean this method.
    return ::RecordCountText(*data);
}

void TCustomINetDbGrid::UpdateFooter()
{
    // Adding up visits each visible row for each numeric field, so it happens here on request and
    // not during painting. With no data set the list stays empty and the strip shows no totals.
    m_footerItems.clear();
    if (TDataSet *data = DataSet())
        m_footerItems = ComputeFooterItems(*data, {BoShowFooter, OnGetCalcHelpField, OnGetFooterHelpString});
    InvalidateFooter();
}

QString TCustomINetDbGrid::FooterText(const QString &fieldName) const
{
    const QString wanted = fieldName.trimmed().toUpper();
    // Turns a null total into an empty text that is not null, since the strip reads null as "no
    // item". A column whose sum failed thus keeps its empty frame, while a text column gets none.
    for (const TFooterItem &item : m_footerItems)
        if (item.FieldName.trimmed().toUpper() == wanted)
            return item.FooterStr.isNull() ? QString("") : item.FooterStr;
    return {};
}

QRect TCustomINetDbGrid::GetFooterRect() const
{
    if (!m_showFooter)
        return {};
    const QRect client = contentsRect();
    // Starts where the reserved room starts but is 7 pixels taller, like the band the strip
    // paints. With FooterHeight 24 and a client area from 0 to 199, the top is 180 and the height
    // 27.
    return {client.left(), client.bottom() + 1 - (FooterHeight - 4), client.width(), FooterHeight + 3};
}

void TCustomINetDbGrid::InvalidateFooter()
{
    if (m_showFooter)
        m_footer->update();
}

void TCustomINetDbGrid::updateGeometries()
{
    // The base class sets the margins that make room for the two headers, so it runs first and
    // only the bottom margin is changed after it.
    QTableView::updateGeometries();
    QMargins margins = viewportMargins();
    const int bottom = m_showFooter ? FooterHeight - 4 : 0;
    // Setting margins lays out the viewport again, so an equal value is not set a second time.
    if (margins.bottom() != bottom) {
        margins.setBottom(bottom);
        setViewportMargins(margins);
    }
    PlaceFooter();
}

void TCustomINetDbGrid::PlaceFooter()
{
    m_footer->setVisible(m_showFooter);
    if (!m_showFooter)
        return;
    // Measured from the viewport and not from the grid's lower edge, so the strip follows directly
    // below the rows and above a horizontal scroll bar. Its height equals the margin reserved in
    // updateGeometries.
    const QRect vp = viewport()->geometry();
    m_footer->setGeometry(contentsRect().left(), vp.bottom() + 1, contentsRect().width(), FooterHeight - 4);
    m_footer->raise();
}

void TCustomINetDbGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    PlaceFooter();
    InvalidateFooter();
}

void TCustomINetDbGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The strip is a widget of its own and does not move with the viewport; it must be repainted
    // to keep its totals under their columns.
    InvalidateFooter();
}

bool TCustomINetDbGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == findChild<QAbstractButton *>()) {
        auto *corner = static_cast<QWidget *>(watched);
        QPainter p(corner);
        VerticalGradient(p, corner->rect(), Shade(TitleGradientStart, 1), Shade(TitleGradientEnd, 1));
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(corner->rect().topRight(), corner->rect().bottomRight());
        p.drawLine(corner->rect().bottomLeft(), corner->rect().bottomRight());
        const QString text = RecordCountText();
        if (!text.isEmpty()) {
            p.setPen(Qt::black);
            p.setFont(horizontalHeader()->font());
            // The rectangle is as wide as the grid, so the text is not squeezed into the corner;
            // what exceeds the button is cut off at its edge.
            p.drawText(QRect(2, 0, width(), corner->height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        // Ends the event here, otherwise the button would paint itself over the result.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void UpdateFooter(TCustomINetDbGrid *grid)
{
    if (grid)
        grid->UpdateFooter();
}

bool ExportGridToXls(TCustomINetDbGrid *grid, const QString &fileName)
{
    QString name = fileName;
    // A blank name asks the user. If the answer is blank too, as after a cancelled dialog, a
    // message is shown and no file is created.
    if (name.trimmed().isEmpty())
        name = MessageService().GetSaveFileName(QStringLiteral("导出为Excel文件"),
                                                QStringLiteral("Excel文件 (*.xls)"), "xls");
    if (name.trimmed().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("请确定要导出的文件名"), QStringLiteral("Excel导出"), MB_OK);
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorBox(QStringLiteral("无法写入文件[%1]: %2").arg(name, file.errorString()));
        return false;
    }
    // Without a grid the call still writes a workbook, with an empty sheet.
    const bool written = WriteDataSetSheet(file, grid ? grid->DataSet() : nullptr,
                                           grid ? grid->VisibleColumns() : QList<QPair<QString, QString>>());
    // Closing writes out what is still buffered, so the error state is read after it; a full disk
    // may show up only now.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        ErrorBox(QStringLiteral("无法写入文件[%1]: %2").arg(name, file.errorString()));
        return false;
    }
    return true;
}

TInetDBTreeView::TInetDBTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

// Works in two passes, because a child's row may come before its parent's: the first makes a node
// for each visible row, the second hangs the nodes into the tree.
void TInetDBTreeView::Rebuild()
{
    // Comes before the checks, so a closed data set or a missing field leaves an empty tree and
    // not the old one. The old nodes are deleted, and pointers to them become invalid.
    clear();
    if (!DataSet || !DataSet->Active())
        return;
    const TField *key = DataSet->FindField(KeyField);
    const TField *parentField = DataSet->FindField(ParentField);
    const TField *list = DataSet->FindField(ListField);
    const TField *icon = IconField.trimmed().isEmpty() ? nullptr : DataSet->FindField(IconField.trimmed());
    // Key and text are required. Without a parent field the parent keys stay empty, and without an
    // icon field no pictures are set.
    if (!key || !list)
        return;
    QHash<QString, TInetDbTreeNode *> byKey;
    QList<QPair<TInetDbTreeNode *, QString>> pending;
    for (int i = 0; i < DataSet->VisibleCount(); ++i) {
        const int row = DataSet->PhysicalRow(i);
        // Belongs to no one until the second pass, which gives each node to a parent or to the
        // tree; leaving between the passes would leak the nodes.
        auto *node = new TInetDbTreeNode;
        node->Key = DataSet->CellValue(key->Index(), row);
        try {
            node->setText(0, ValueAsString(list->DataType(), DataSet->CellValue(list->Index(), row)));
        } catch (const EDatabaseError &) {
            // The node stays in the tree without text, so its children keep their place.
            LogCurrentException(QStringLiteral("树节点文字"));
        }
        if (icon) {
            try {
                const qint64 index = ValueAsInt64(icon->DataType(), DataSet->CellValue(icon->Index(), row));
                if (index >= 0 && index < Images.size())
                    node->setIcon(0, Images[int(index)]);
            } catch (const EDatabaseError &) {
                // a value that is no number shows no picture
            }
        }
        // Keys are matched as text, so a numeric key and a text parent field still meet. When a
        // key occurs twice, the later row's node receives the children, and the earlier one is
        // still shown.
        byKey.insert(node->Key.toString(), node);
        pending.append({node, parentField ? DataSet->CellValue(parentField->Index(), row).toString()
                                          : QString()});
    }
    for (const auto &[node, parentKey] : pending) {
        TInetDbTreeNode *parentNode = byKey.value(parentKey);
        // A node without its parent, or whose parent lies below it (a loop), sits at the top.
        bool loop = false;
        // Follows the parents set so far. If A names B and B names A, A goes under B first; for B
        // the walk then runs from A up to B, finds the node itself, and B goes to the top.
        for (QTreeWidgetItem *up = parentNode; up && !loop; up = up->parent())
            loop = up == node;
        if (parentNode && parentNode != node && !loop)
            parentNode->addChild(node);
        else
            addTopLevelItem(node);
    }
}

// Searches depth first with a stack and no recursion, taking the last item first, so with
// duplicate keys the node found need not be the first row's. Keys are compared as variants and not
// as text, so the key should have the type of the field's values.
TInetDbTreeNode *TInetDBTreeView::FindNode(const QVariant &key) const
{
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < topLevelItemCount(); ++i)
        stack << topLevelItem(i);
    while (!stack.isEmpty()) {
        // The cast holds because Rebuild puts only TInetDbTreeNode items into the tree.
        auto *node = static_cast<TInetDbTreeNode *>(stack.takeLast());
        if (node->Key == key)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            stack << node->child(i);
    }
    return nullptr;
}
