/*
 * Gives a line edit a drop button that opens a separate popup window, then builds a lookup edit on
 * it whose popup shows an in-memory data set as a grid or a tree. DropDown checks that it may
 * open, makes the form if there is none, places it and shows it; a second call while it is open
 * closes it. The lookup edit builds its popup contents on first need, so settings made earlier
 * wait in fields and m_pending bits until then. Opening the data set swaps the loading label for
 * rows, and a chosen row returns through SetCodeValue, which sets the code and the text.
 */
#include "common/ui/InetSqlCombobox.h"

#include "common/base/LogGuard.h"
#include "common/data/DataSet.h"
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/PngButton.h"
#include "common/ui/Pictures.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/WindowOpening.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont PointFont(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

} // namespace

// Reads the dynamic property "Tag"; a null object and an object without the property both give 0.
int WidgetTag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

void SetWidgetTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

// ---- popup window ----

// Not on top of everything: the popup stands above its own window only.
TInetSqlPopupForm::TInetSqlPopupForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(235, 232, 215));
    setPalette(p);
    setWindowTitle(QString());
}

// The position is read before show() and set again after it, so a move made while showing does not
// lose the place PlacePopupForm chose. A popup that is already visible is left as it is.
void TInetSqlPopupForm::ShowPopup()
{
    if (!isVisible()) {
        const QPoint at = pos();
        show();
        move(at);
    }
}

void TInetSqlPopupForm::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // hide() sends no close event, so on this path Dropped is cleared by hideEvent.
        hide();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TInetSqlPopupForm::closeEvent(QCloseEvent *event)
{
    // DropDown reads a true Dropped as "close it", so the flag has to go down with the window;
    // otherwise the next click on the button would close instead of open.
    Dropped = false;
    QWidget::closeEvent(event);
}

// While open, a window or box that opens over the program closes the popup: it never stands
// above a dialog it did not open.
void TInetSqlPopupForm::showEvent(QShowEvent *event)
{
    // A filter on the application object sees the events of all its widgets, so it is installed
    // just for the time the popup is shown and hideEvent takes it off again.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void TInetSqlPopupForm::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    Dropped = false;
    QWidget::hideEvent(event);
}

bool TInetSqlPopupForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on whether or not the popup closes, so the window that is opening is not
    // held up.
    if (isVisible() && IsWindowOpeningOver(this, watched, event))
        close();
    return QWidget::eventFilter(watched, event);
}

// Works out the popup's place in screen coordinates: below the edit if it fits, else above.
// Example: origin (1000,700), edit 200x24, popup 300x260, screen 1280x800, popupLeft, no 3D frame.
// Left 1000 would end at 1300, so it becomes 980; top 724 would end at 984, so it becomes
// 700-260=440. The 2-pixel shifts give left 978 and top 438, then 440 again, and the clamps change
// nothing.
QRect PlacePopupRect(const QPoint &clientOrigin, const QSize &editSize, const QSize &popupSize,
                     const QRect &screen, bool popupLeft, bool edit3D)
{
    // Cutting the size to the screen first keeps the clamps below valid: std::clamp needs its
    // upper bound not to be under its lower one, and screenRight - w would be with a wider popup.
    const int w = std::min(popupSize.width(), screen.width());
    const int h = std::min(popupSize.height(), screen.height());
    // These are one past the last pixel, unlike QRect::right() and bottom(), so they compare
    // directly with left + w and top + h.
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    int left = popupLeft ? clientOrigin.x() : clientOrigin.x() + editSize.width() - w;
    if (left + w > screenRight)
        left = screenRight - w;
    int top = clientOrigin.y() + editSize.height();
    if (top + h > screenBottom)
        top = clientOrigin.y() - h;
    top -= 2;
    if (popupLeft)
        left -= 2;
    if (!edit3D)
        top += 2;
    // Never past an edge of the screen.
    left = std::clamp(left, screen.x(), screenRight - w);
    // A popup that fits neither below nor above had a negative offset from the screen top at this
    // point; it is pulled back to the top edge and may cover the edit.
    top = std::clamp(top, screen.y(), screenBottom - h);
    return QRect(left, top, w, h);
}

// ---- edit with a drop button ----

TInetSqlCustomCombobox::TInetSqlCustomCombobox(QWidget *parent)
    : TInetSqlCustomCombobox(parent, NoPopup)
{
}

// Gives null while the edit is being destroyed, so callers have to check. Sizes set before the
// form existed were just stored, which is why they are applied right after it is made.
TInetSqlPopupForm *TInetSqlCustomCombobox::EnsurePopupForm()
{
    // Made when first needed: most edits of a page never drop down.
    if (!PopupForm && !m_destroying) {
        PopupForm = CreatePopupForm();
        if (m_popupWidth || m_popupHeight)
            PopupForm->resize(int(m_popupWidth), int(m_popupHeight));
    }
    return PopupForm;
}

TInetSqlCustomCombobox::TInetSqlCustomCombobox(QWidget *parent, TNoPopup)
    : QLineEdit(parent)
{
    // Written straight to the field, not through SetPopupWidth: m_popupWidthSet stays false, and
    // the popup may still grow to fit its columns. It is the width at construction and does not
    // follow later resizing.
    m_popupWidth = unsigned(width());
    // mouseMoveEvent needs moves without a held button to keep ButtonHot up to date.
    setMouseTracking(true);
}

TInetSqlCustomCombobox::~TInetSqlCustomCombobox()
{
    // Set before the form is deleted, so that events arriving during the teardown neither make a
    // new form nor close the dying one.
    m_destroying = true;
    delete PopupForm;
}

TInetSqlPopupForm *TInetSqlCustomCombobox::CreatePopupForm()
{
    return new TInetSqlPopupForm;
}

void TInetSqlCustomCombobox::SetPopupWidth(unsigned value)
{
    m_popupWidth = value;
    // Marks the width as asked for by the caller; the lookup edit then stops widening the popup to
    // its columns.
    m_popupWidthSet = true;
    if (PopupForm)
        PopupForm->resize(int(value), PopupForm->height());
    PopupSizeChanged();
}

void TInetSqlCustomCombobox::SetPopupHeight(unsigned value)
{
    m_popupHeight = value;
    if (PopupForm)
        PopupForm->resize(PopupForm->width(), int(value));
    PopupSizeChanged();
}

// The text margin reserves the button's width on the side where ButtonRect puts it, so the text
// does not run under the button. Both must use the same style metric and the same left-to-right
// test.
void TInetSqlCustomCombobox::SetShowButton(bool value)
{
    m_showButton = value;
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (value)
        setTextMargins(isRightToLeft() ? w : 0, 0, isRightToLeft() ? 0 : w, 0);
    else
        setTextMargins(0, 0, 0, 0);
    update();
}

// Lies one pixel inside the edit and is empty without a button, so contains() is false then.
// Example: an edit of 200x24 and a metric of 17 give an inner right edge of 198, so the button
// starts at 198-17+1=182 and covers columns 182 to 198; right() is the last pixel inside, hence
// the +1.
QRect TInetSqlCustomCombobox::ButtonRect() const
{
    if (!m_showButton)
        return {};
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    return isRightToLeft() ? QRect(r.left(), r.top(), w, r.height())
                           : QRect(r.right() - w + 1, r.top(), w, r.height());
}

// Works as a toggle. OnBeforeDropDown runs first in either case, also when the call ends up
// closing an open popup, and CanDropDown is asked after it.
void TInetSqlCustomCombobox::DropDown()
{
    if (OnBeforeDropDown)
        OnBeforeDropDown(this);
    if (!CanDropDown() || !EnsurePopupForm())
        return;
    if (PopupForm->Dropped) {
        CloseUp();
        return;
    }
    // A child window of the edit's window: a modal window holding the edit lets it take the
    // mouse and keys.
    QWidget *top = window();
    // The flags are passed again because setParent without them drops the window type and would
    // embed the popup in the edit's window. An edit that is itself the window has no other window
    // to attach to.
    if (top != this && PopupForm->parentWidget() != top)
        PopupForm->setParent(top, PopupForm->windowFlags());
    // Set after setParent, which hides a visible widget and so would clear the flag through
    // hideEvent.
    PopupForm->Dropped = true;
    PlacePopupForm();
    PopupForm->ShowPopup();
}

// Does nothing until a popup has been made, so the focus, move and resize handlers call it without
// checking.
void TInetSqlCustomCombobox::CloseUp()
{
    if (m_destroying || !PopupForm)
        return;
    PopupForm->Dropped = false;
    PopupForm->close();
}

void TInetSqlCustomCombobox::PlacePopupForm()
{
    if (!PopupForm)
        return;
    const QScreen *s = screen();
    // The available geometry leaves out areas such as a task bar; the fixed size stands in when
    // the edit has no screen.
    const QRect screenRect = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    PopupForm->setGeometry(PlacePopupRect(origin, size(), PopupSize(), screenRect, PopupLeft, hasFrame()));
    // Its content may keep it larger than asked: placed again at the size it took.
    if (PopupForm->size() != PopupSize())
        PopupForm->setGeometry(PlacePopupRect(origin, size(), PopupForm->size(), screenRect, PopupLeft, hasFrame()));
}

QSize TInetSqlCustomCombobox::PopupSize() const
{
    return {int(m_popupWidth), int(m_popupHeight)};
}

void TInetSqlCustomCombobox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!m_showButton)
        return;
    QPainter painter(this);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.rect = ButtonRect();
    // Just the arrow part is drawn, since the frame and the text are already painted by QLineEdit.
    option.subControls = QStyle::SC_ComboBoxArrow;
    option.editable = false;
    // Disabled wins over pressed, and pressed over hot.
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    else if (ButtonPressed)
        option.state |= QStyle::State_Sunken;
    else if (ButtonHot)
        option.state |= QStyle::State_MouseOver;
    painter.fillRect(option.rect, palette().base());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TInetSqlCustomCombobox::keyPressEvent(QKeyEvent *event)
{
    // Escape closes only the popup, not the window holding the edit.
    if (event->key() == Qt::Key_Escape && Dropped()) {
        CloseUp();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TInetSqlCustomCombobox::mousePressEvent(QMouseEvent *event)
{
    if (m_showButton && event->button() == Qt::LeftButton && ButtonRect().contains(event->pos())) {
        ButtonPressed = ButtonTracking = true;
        // Focus is taken at the press, while the popup opens at the release: focusInEvent closes
        // the popup, so taking focus after opening would shut it at once.
        setFocus();
        update();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TInetSqlCustomCombobox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_showButton) {
        const bool over = ButtonRect().contains(event->pos());
        // Repaints on a change alone. While the press is tracked, dragging off the button raises
        // it and dragging back lowers it again.
        if (over != ButtonHot || (ButtonTracking && over != ButtonPressed)) {
            ButtonHot = over;
            if (ButtonTracking)
                ButtonPressed = over;
            update();
        }
    }
    QLineEdit::mouseMoveEvent(event);
}

void TInetSqlCustomCombobox::mouseReleaseEvent(QMouseEvent *event)
{
    if (ButtonTracking) {
        // The button's state is reset before DropDown, which runs handlers. A release away from
        // the button cancels the click, and the release is kept from QLineEdit because it did not
        // see the press either.
        ButtonTracking = false;
        const bool over = ButtonRect().contains(event->pos());
        ButtonPressed = false;
        update();
        if (over)
            DropDown();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TInetSqlCustomCombobox::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    if (m_showButton && ButtonHot) {
        // No more moves arrive once the mouse has left, so the hot state has to be dropped here.
        ButtonHot = false;
        update();
    }
}

void TInetSqlCustomCombobox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    CloseUp();
}

// The popup is placed in screen coordinates when it drops down and does not follow the edit, so a
// move or a resize closes it.
void TInetSqlCustomCombobox::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    if (!m_destroying)
        CloseUp();
}

void TInetSqlCustomCombobox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (!m_destroying)
        CloseUp();
}

// ---- lookup edit ----

TInetSqlDbCombobox::TInetSqlDbCombobox(QWidget *parent)
    : TInetSqlCustomCombobox(parent, NoPopup)
{
    m_treeImages = TreeLevelPictures();
    // Read once, so the parent's Tag must be set before the edit is made. With a tag of 1 on a
    // frame no popup content and no data set are built, and m_data stays null.
    m_designPage = parent && parent->inherits("QFrame") && WidgetTag(parent) == 1;
    setReadOnly(true);
    // textChanged fires when the text really differs; SetCodeValue calls OnChange itself for a
    // match that leaves the text equal.
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    if (!m_designPage)
        SetPopupHeight(260);
}

TInetSqlDbCombobox::~TInetSqlDbCombobox()
{
    m_destroying = true;
    if (m_data) {
        // Both callbacks capture this edit and reach for the grid and tree deleted just below,
        // while the data set itself lives until the members are destroyed.
        m_data->AfterOpen = nullptr;
        m_data->OnFilter = nullptr;
    }
    // The popup's grid and tree go before the data set they show.
    delete PopupForm;
    // The base destructor deletes PopupForm as well; null turns that into a no-op.
    PopupForm = nullptr;
}

TInetSqlPopupForm *TInetSqlDbCombobox::CreatePopupForm()
{
    return new TInetSqlDbPopupForm;
}

// Builds the popup content on the first call, even though it is const. The result is null on a
// design page and during destruction when nothing was built before.
TInetMemoryDataSet *TInetSqlDbCombobox::MemoryData() const
{
    const_cast<TInetSqlDbCombobox *>(this)->EnsurePopupContent();
    return m_data.get();
}

void TInetSqlDbCombobox::WireDataSet()
{
    // A change of the filter rebuilds the tree, since its nodes are made from the rows and do not
    // follow them. A new data set has to be wired again, as LoadFromDataSet does.
    m_data->OnFilter = [this](TDataSet &) {
        if (m_showTreeView && DbTree.Peek()) {
            DbTree.Peek()->Rebuild();
            DbTree.Peek()->expandAll();
        }
    };
    m_data->AfterOpen = [this](TDataSet &) { DataAfterOpen(); };
}

void TInetSqlDbCombobox::EnsurePopupContent()
{
    if (m_contentBuilt || m_designPage || m_destroying)
        return;
    // Set before the work, because SetShowTreeView tests it: with false it would store its value
    // as pending again instead of applying it, and a nested call would build everything twice.
    m_contentBuilt = true;
    BuildPopupContent();
    ApplyStoredSettings();
}

// Grid, tree and loading label share the stretch between the two fixed-height panels. Grid and
// tree are made hidden, which leaves the middle to the label until DataAfterOpen or
// SetShowTreeView shows one of them.
void TInetSqlDbCombobox::BuildPopupContent()
{
    EnsurePopupForm();
    m_data = std::make_unique<TInetMemoryDataSet>();
    WireDataSet();
    auto *layout = new QVBoxLayout(PopupForm);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *topPanel = new QWidget(PopupForm);
    TopPanel = topPanel;
    topPanel->setFixedHeight(38);
    auto *search = new TInetSqlDbSearch(topPanel);
    DbSearch = search;
    search->setGeometry(0, 1, width(), 33);
    search->BoExcel = false;
    SetWidgetTag(search, 1);
    topPanel->installEventFilter(this);
    layout->addWidget(topPanel);

    auto *grid = new TInetDbGrid(PopupForm);
    DbGrid = grid;
    grid->SetDataSet(m_data.get());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(30);
    grid->setStyleSheet(QStringLiteral("QTableView { background: rgb(255,255,225); }"));
    grid->setFont(PointFont(grid->font(), 10));
    grid->horizontalHeader()->setFont(PointFont(grid->horizontalHeader()->font(), 11));
    // Narrow columns keep the width their layout gives.
    grid->horizontalHeader()->setMinimumSectionSize(8);
    grid->TitleGradientStart = QColor(120, 167, 231);
    grid->TitleGradientEnd = QColor(66, 132, 221);
    grid->setFrameShape(QFrame::NoFrame);
    // The handler is looked up at each draw, so OnDBGridDrawColumnCell may be assigned or replaced
    // after the grid is built.
    grid->OnDrawColumnCell = [this](QPainter &canvas, const QRect &rect, int column, TField *field,
                                    bool selected) {
        if (OnDBGridDrawColumnCell)
            OnDBGridDrawColumnCell(canvas, rect, column, field, selected);
    };
    grid->hide();
    SetWidgetTag(grid, 2);
    search->SetDbGrid(grid);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_inDoubleClick)
            return;
        // Accepting a row can show a message box or run OnSelectData, both of which may process
        // further events; the flag ignores a double click that arrives meanwhile.
        m_inDoubleClick = true;
        RunLogged(QStringLiteral("选取下拉行"), [&] { AcceptCurrentRow(); });
        m_inDoubleClick = false;
    });
    layout->addWidget(grid, 1);

    auto *tree = new TInetDBTreeView(PopupForm);
    DbTree = tree;
    tree->hide();
    SetWidgetTag(tree, 4);
    // Icon field and pictures are copied here, so their setters need no pending bit.
    tree->IconField = DBTreeIconField;
    tree->Images = m_treeImages;
    connect(tree, &QTreeWidget::itemClicked, this, [this] { TreeClick(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDoubleClick(); });
    layout->addWidget(tree, 1);

    auto *loading = new QLabel(QStringLiteral("获取数据中..."), PopupForm);
    LoadingPanel = loading;
    loading->setAlignment(Qt::AlignCenter);
    layout->addWidget(loading, 1);

    auto *bottomPanel = new QWidget(PopupForm);
    BottomPanel = bottomPanel;
    bottomPanel->setFixedHeight(30);
    layout->addWidget(bottomPanel);
    auto *ok = new TPNGButton(bottomPanel);
    OkBtn = ok;
    ok->SetCaption(QStringLiteral("确定"));
    ok->setGeometry(0, 1, 75, 25);
    ok->setFont(PointFont(ok->font(), 9));
    ok->SetButtonLayout(pbsImageLeft);
    ok->SetImageNormal(QtPicture(QStringLiteral("ok1_small")).toImage());
    ok->SetImageDown(QtPicture(QStringLiteral("ok1_small")).toImage());
    ok->SetImageOver(QtPicture(QStringLiteral("ok2_small")).toImage());
    SetWidgetTag(ok, 4);
    // Without an open data set there is no row to take, so the button just closes the popup and
    // leaves code and text alone.
    connect(ok, &TPNGButton::clicked, this, [this] {
        if (m_data && m_data->Active())
            AcceptCurrentRow();
        else
            CloseUp();
    });
    auto *cancel = new TPNGButton(bottomPanel);
    CancelBtn = cancel;
    cancel->SetCaption(QStringLiteral("取消"));
    cancel->setGeometry(0, 1, 50, 22);
    cancel->setFont(PointFont(cancel->font(), 9));
    cancel->hide();
    SetWidgetTag(cancel, 5);
    connect(cancel, &TPNGButton::clicked, this, [this] { CancelClick(); });
    auto makeLink = [bottomPanel](const QString &caption, int tag) {
        auto *link = new TLinkLabel(bottomPanel);
        link->setText(caption);
        link->resize(30, 16);
        link->Entercolor = link->Leavecolor = QColor(Qt::darkGreen);
        SetWidgetTag(link, tag);
        return link;
    };
    TLinkLabel *newLink = makeLink(QStringLiteral("新建"), 7);
    NewLbl = newLink;
    newLink->hide();
    connect(newLink, &TLinkLabel::clicked, this, [this] { NewLblClick(); });
    TLinkLabel *closeLink = makeLink(QStringLiteral("关闭"), 8);
    CloseLbl = closeLink;
    connect(closeLink, &TLinkLabel::clicked, this, [this] { CancelClick(); });
}

// Replays the setters that ran before the widgets existed. Search and new-link visibility are
// replayed regardless, as their setters leave no bit; the others run when their bit is set, so an
// untouched setting keeps the look it was built with.
void TInetSqlDbCombobox::ApplyStoredSettings()
{
    SetShowDbSearch(m_showDbSearch);
    SetShowNewBtn(m_showNewBtn);
    if (m_pending & psOkBtn)
        SetShowOkBtn(m_showOkBtn);
    if (m_pending & psHighlight) {
        // A highlight stays when it is switched off again.
        const bool highlight = m_newLblHighlight;
        SetNewLblHighlight(true);
        m_newLblHighlight = highlight;
    }
    if (m_pending & psTreeMaster)
        SetDBTreeMasterField(DBTreeMasterField);
    if (m_pending & psTreeDetail)
        SetDBTreeDetailField(DBTreeDetailField);
    if (m_pending & psTreeItem)
        SetDBTreeItemField(DBTreeItemField);
    if (m_pending & psTreeView) {
        // Switching the tree on shows it; switching it off again only unbinds it.
        const bool treeView = m_showTreeView;
        if (m_pending & psTreeShown)
            SetShowTreeView(true);
        SetShowTreeView(treeView);
    }
    m_pending = 0;
}

bool TInetSqlDbCombobox::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *top = TopPanel.Peek();
    TInetSqlDbSearch *search = DbSearch.Peek();
    // The search box is not in a layout, so the panel's resize has to carry its width along; its
    // height stays as it was.
    if (top && watched == top && search && event->type() == QEvent::Resize)
        search->setGeometry(0, 1, top->width(), search->height());
    return TInetSqlCustomCombobox::eventFilter(watched, event);
}

void TInetSqlDbCombobox::PopupSizeChanged()
{
    if (TInetSqlDbSearch *search = DbSearch.Peek())
        search->resize(width(), search->height());
}

void TInetSqlDbCombobox::PlacePopupForm()
{
    EnsurePopupContent();
    // LoadingShown keeps the loading state from being entered anew at each drop while the data set
    // stays closed; DataAfterOpen resets it.
    if (m_data && !m_data->Active() && !LoadingShown) {
        LoadingShown = true;
        ShowLoadingPanel();
    }
    // Done before the base class places the form, because PopupSize adds up the column widths set
    // here.
    if (m_data && m_data->Active())
        LayOutColumns();
    TInetSqlCustomCombobox::PlacePopupForm();
    TPNGButton *ok = OkBtn.Peek();
    if (!ok)
        return;
    TPNGButton *cancel = CancelBtn.Peek();
    TLinkLabel *newLink = NewLbl.Peek();
    TLinkLabel *closeLink = CloseLbl.Peek();
    const int w = PopupForm->width();
    // Example: popup 300 wide, OK 75, new link 30. OK goes to (300-75)/2=112, cancel to 180, the
    // close link to 262 and the new link to 262-30-2=230. With the new link on, OK ends at 187,
    // short of 230, and stays; with it off, 187 passes 180, so OK moves to 180-75-7=98. The cancel
    // button bounds OK although it is made hidden.
    ok->move((w - ok->width()) / 2, 3);
    cancel->move(w / 10 * 6, ok->y());
    // The order matters: the close link takes its height from the new link, and the new link then
    // takes its place from the close link.
    newLink->move(newLink->x(), ok->y() + 5);
    closeLink->move(w - 38, newLink->y());
    newLink->move(closeLink->x() - newLink->width() - 2, newLink->y());
    if (m_showNewBtn && ok->x() + ok->width() > newLink->x())
        ok->move(newLink->x() - ok->width() - 7, ok->y());
    if (!m_showNewBtn && ok->x() + ok->width() > cancel->x())
        ok->move(cancel->x() - ok->width() - 7, ok->y());
    ok->update();
    DbSearch.Peek()->ClearSearchText();
}

void TInetSqlDbCombobox::ShowLoadingPanel()
{
    EnsurePopupContent();
    if (!LoadingPanel.Peek())
        return;
    LoadingPanel->show();
    DbGrid->hide();
    DbTree->hide();
    if (m_showDbSearch)
        DbSearch->hide();
    if (m_showTreeView)
        AfterLoadTree();
}

// Reached through the data set's AfterOpen and also directly from LoadFromDataSet, so it has to
// bear running twice for one load.
void TInetSqlDbCombobox::DataAfterOpen()
{
    if (!m_data || !DbGrid.Peek())
        return;
    LoadingShown = false;
    LoadingPanel->hide();
    if (m_showDbSearch) {
        DbSearch->show();
        TopPanel->show();
    }
    if (m_showTreeView) {
        DbTree->show();
        DbTree->Rebuild();
    } else {
        DbGrid->show();
    }
    // Hides the leading fields, which usually serve as keys for the code rather than for reading:
    // a count of 2 with five fields hides fields 0 and 1. It comes before LayOutColumns, which
    // goes through the columns left in the model.
    for (int i = 0; i < int(HideFieldCount) && i < m_data->FieldCount(); ++i)
        m_data->Fields(i)->SetVisible(false);
    LayOutColumns();
}

void TInetSqlDbCombobox::LayOutColumns()
{
    if (!m_data || !DbGrid.Peek())
        return;
    DataSetModel *model = DbGrid->Model();
    for (int column = 0; column < model->columnCount(); ++column) {
        TField *field = model->fieldAt(column);
        if (!field)
            continue;
        field->SetAlignment(IsTextFieldType(field->DataType()) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                : Qt::AlignCenter);
        int width = DbGrid->columnWidth(column);
        QString caption = field->DisplayLabel();
        // The handler may change width and caption; both are applied below.
        if (OnDbGridShowColumns)
            OnDbGridShowColumns(this, field, width, caption);
        if (caption.trimmed().isEmpty())
            caption = QStringLiteral(" ");
        field->SetDisplayLabel(caption);
        // The column is looked up again by field name, so the width reaches this field even if the
        // handler changed which columns are shown. A width of 0 or less leaves the column as it
        // is.
        if (width > 0)
            DbGrid->setColumnWidth(model->columnOfField(field->FieldName()), width);
    }
    DbGrid->horizontalHeader()->viewport()->update();
}

// Widens the popup to its visible columns unless a width was set, the tree is on or no column has
// a width. Example: stored width 200, edit 250, columns 300, scroll bar 16 and no frame give
// 300+16+0+2=318, the largest of the three.
QSize TInetSqlDbCombobox::PopupSize() const
{
    QSize size = TInetSqlCustomCombobox::PopupSize();
    TInetDbGrid *grid = DbGrid.Peek();
    if (PopupWidthSet() || m_showTreeView || !grid || !grid->Model())
        return size;
    int columns = 0;
    for (int c = 0; c < grid->Model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            columns += grid->columnWidth(c);
    if (columns == 0)
        return size;
    const int chrome = grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth() + 2;
    size.setWidth(std::max({size.width(), width(), columns + chrome}));
    return size;
}

// Replaces the data set object instead of refilling it, so a pointer taken earlier from
// MemoryData() is dead after this call.
void TInetSqlDbCombobox::LoadFromDataSet(TDataSet &source, const QStringList &extraFieldNames,
                                         const std::vector<TFieldType> &extraFieldTypes)
{
    EnsurePopupContent();
    if (!m_data)
        return;
    // Grid and tree let go of the old data set before it is swapped out.
    DbGrid->SetDataSet(nullptr);
    DbTree->DataSet = nullptr;
    m_data->AfterOpen = nullptr;
    auto fresh = std::make_unique<TInetMemoryDataSet>();
    m_data.swap(fresh);
    WireDataSet();
    DbGrid->SetDataSet(m_data.get());
    if (m_showTreeView)
        DbTree->DataSet = m_data.get();
    // After the swap this holds the old data set; it is freed once the views point at the new one.
    fresh.reset();
    RunLogged(QStringLiteral("复制下拉数据"),
              [&] { CopyDataSet(source, *m_data, extraFieldNames, extraFieldTypes); });
    // Puts the cursor on the first row, the one accepted if the user picks no other. A failure is
    // logged here so that the popup is still brought out of its loading state below.
    try {
        if (m_data->Active())
            m_data->First();
    } catch (...) {
        LogCurrentException(QStringLiteral("下拉数据定位首行"));
    }
    // Called directly too, so the loading label gives way even when the copy did not fire
    // AfterOpen.
    RunLogged(QStringLiteral("下拉数据打开后处理"), [&] { DataAfterOpen(); });
}

void TInetSqlDbCombobox::TextChanged()
{
    if (OnChange)
        OnChange(this);
}

// Stores the code even when no row has it, then looks for the first row whose code text is exactly
// equal, shows its name and leaves the cursor there. Without loaded rows the text is just cleared,
// so a code set before the data arrives does not get its name by itself.
void TInetSqlDbCombobox::SetCodeValue(const QString &value)
{
    m_codeValue = value;
    if (value.trimmed().isEmpty())
        clear();
    if (!m_data || !m_data->Active() || m_data->IsEmpty()) {
        clear();
        return;
    }
    const QString before = text();
    TField *code = m_data->FindField(m_codeField);
    TField *name = m_data->FindField(m_nameField);
    bool matched = false;
    if (code && name) {
        // The scan moves the cursor; without a match the bookmark takes it back to where it was.
        const TBookmark mark = m_data->GetBookmark();
        m_data->DisableControls();
        for (m_data->First(); !m_data->Eof(); m_data->Next()) {
            if (code->AsString() == value) {
                setText(name->AsString());
                matched = true;
                // Leaves by break, not return, so that EnableControls still runs for the
                // DisableControls above.
                break;
            }
        }
        if (!matched && mark != InvalidBookmark)
            m_data->GotoBookmark(mark);
        m_data->EnableControls();
    }
    if (!matched) {
        clear();
        return;
    }
    // setText with an equal text sends no signal. If codes 1 and 2 share one name, going from 1 to
    // 2 leaves the text unchanged, and OnChange has to be called by hand.
    if (text() == before && OnChange)
        OnChange(this);
}

// Reads the cursor's row, which SetCodeValue moves to the matching one. With no data set, as on a
// design page, it throws EDatabaseError.
QString TInetSqlDbCombobox::GetFieldAsString(const QString &fieldName) const
{
    const_cast<TInetSqlDbCombobox *>(this)->EnsurePopupContent();
    if (!m_data)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_data->FieldByName(fieldName).AsString();
}

qint64 TInetSqlDbCombobox::GetFieldAsInt64(const QString &fieldName) const
{
    const_cast<TInetSqlDbCombobox *>(this)->EnsurePopupContent();
    if (!m_data)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_data->FieldByName(fieldName).AsLargeInt();
}

void TInetSqlDbCombobox::AcceptCurrentRow()
{
    EnsurePopupContent();
    // Closed first, so that neither the message box nor the OnSelectData handler comes up with the
    // popup still open.
    CloseUp();
    if (!m_data)
        return;
    // Field names are compared trimmed and upper-cased, so spaces around them and their case do
    // not matter.
    const QString codeName = m_codeField.trimmed().toUpper();
    const QString nameName = m_nameField.trimmed().toUpper();
    bool codeFound = false, nameFound = false;
    QString codeText, nameText;
    for (int i = 0; i < m_data->FieldCount(); ++i) {
        const TField *field = m_data->Fields(i);
        const QString fieldName = field->FieldName().trimmed().toUpper();
        if (fieldName == codeName) {
            codeFound = true;
            codeText = field->AsString();
        }
        if (fieldName == nameName) {
            nameFound = true;
            nameText = field->AsString();
        }
    }
    if (codeFound)
        SetCodeValue(codeText);
    // SetCodeValue shows the first row with this code, which need not be the accepted one: with
    // rows (7, A) and (7, B), accepting the second would show A. The name read before the search
    // puts B in its place.
    if (nameFound)
        setText(nameText);
    // Both fields are needed. If one is missing, code and text are emptied before the box shows,
    // and OnSelectData is not called.
    if (!codeFound || !nameFound) {
        SetCodeValue(QString());
        clear();
        AppMessageBox(nullptr, QStringLiteral("字段[%1]或字段[%2]未找到").arg(m_codeField, m_nameField),
                      QStringLiteral("选则无效"), MB_OK | MB_ICONERROR, true);
        return;
    }
    if (OnSelectData)
        OnSelectData(this);
    if (!isReadOnly()) {
        setFocus();
        end(false);
        update();
    }
}

void TInetSqlDbCombobox::NewLblClick()
{
    if (!OnAddRecord || !m_data || !m_data->Active())
        return;
    // Closed first: the handler opens its window over the popup.
    if (PopupForm)
        PopupForm->close();
    OnAddRecord(this, *m_data);
    // Runs the stored query again so that the added record comes in. With a blank query the rows
    // stay as the handler left them; it is given the data set for that.
    if (!m_sql.join(QStringLiteral("\r\n")).trimmed().isEmpty()) {
        m_data->Close();
        m_data->SetSql(m_sql);
        m_data->OpenSql();
    }
}

// Serves the cancel button and the close link, so closing by the link also drops the current
// choice. The field is cleared directly, which leaves the cursor where it is.
void TInetSqlDbCombobox::CancelClick()
{
    CloseUp();
    m_codeValue.clear();
    clear();
}

// Moves the cursor to the row of the clicked node by its key, then takes that row's master field
// as the code. SetCodeValue searches the code field, so the text is found when the two fields hold
// the same values. The popup stays open.
void TInetSqlDbCombobox::TreeClick()
{
    if (!m_data || !DbTree.Peek() || !m_data->Active())
        return;
    if (auto *node = dynamic_cast<TInetDbTreeNode *>(DbTree->currentItem()))
        m_data->Locate(DBTreeMasterField, node->Key);
    if (TField *master = m_data->FindField(DBTreeMasterField))
        SetCodeValue(master->AsString());
}

void TInetSqlDbCombobox::TreeDoubleClick()
{
    try {
        TreeClick();
        if (m_data && m_data->Active())
            if (TField *name = m_data->FindField(m_nameField))
                setText(name->AsString());
        // The popup is open here, so the toggle closes it.
        DropDown();
        if (OnSelectData)
            OnSelectData(this);
    } catch (...) {
        LogCurrentException(QStringLiteral("下拉树双击"));
    }
}

void TInetSqlDbCombobox::SetShowNewBtn(bool value)
{
    m_showNewBtn = value;
    if (TLinkLabel *link = NewLbl.Peek())
        link->setVisible(value);
}

void TInetSqlDbCombobox::SetNewLblCaption(const QString &value)
{
    if (NewLbl)
        NewLbl->setText(value);
}

QString TInetSqlDbCombobox::NewLblCaption() const
{
    return NewLbl ? NewLbl->text() : QString();
}

void TInetSqlDbCombobox::SetNewLblLeft(int value)
{
    if (NewLbl)
        NewLbl->move(value, NewLbl->y());
}

// The width also decides the link's place: PlacePopupForm puts its right end 2 pixels before the
// close link at each drop.
void TInetSqlDbCombobox::SetNewLblWidth(int value)
{
    if (NewLbl)
        NewLbl->resize(value, NewLbl->height());
}

void TInetSqlDbCombobox::SetNewLblHighlight(bool value)
{
    m_newLblHighlight = value;
    TLinkLabel *link = NewLbl.Peek();
    if (!link) {
        // Switching off before the link exists needs no bit, since the link is built without the
        // highlight.
        if (value)
            m_pending |= psHighlight;
        return;
    }
    if (value) {
        link->Entercolor = link->Leavecolor = QColor(Qt::red);
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        link->setPalette(p);
    }
    link->update();
}

void TInetSqlDbCombobox::SetShowDbSearch(bool value)
{
    m_showDbSearch = value;
    if (TInetSqlDbSearch *search = DbSearch.Peek())
        search->setVisible(value);
    if (QWidget *top = TopPanel.Peek())
        top->setVisible(value);
}

void TInetSqlDbCombobox::SetShowOkBtn(bool value)
{
    m_showOkBtn = value;
    if (TPNGButton *ok = OkBtn.Peek())
        ok->setVisible(value);
    else
        m_pending |= psOkBtn;
}

void TInetSqlDbCombobox::SetShowTreeView(bool value)
{
    m_showTreeView = value;
    if (!m_contentBuilt) {
        // psTreeShown records that true was asked at least once, even if false follows before the
        // content is built.
        m_pending |= value ? psTreeView | psTreeShown : psTreeView;
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(LoadingPanel.Peek()))
        label->setText(QStringLiteral("请重新启动程序，以便刷新数据..."));
    TInetDBTreeView *tree = DbTree.Peek();
    if (!tree)
        return;
    if (value) {
        // This just binds the tree; its nodes are made by Rebuild when the data opens or the
        // filter changes.
        tree->DataSet = m_data.get();
        DbGrid.Peek()->hide();
        tree->show();
    } else {
        tree->DataSet = nullptr;
    }
}

// The same field is the tree's node key and the field TreeClick locates by, so both are kept in
// step here.
void TInetSqlDbCombobox::SetDBTreeMasterField(const QString &value)
{
    DBTreeMasterField = value;
    if (TInetDBTreeView *tree = DbTree.Peek())
        tree->KeyField = value;
    else
        m_pending |= psTreeMaster;
}

void TInetSqlDbCombobox::SetDBTreeDetailField(const QString &value)
{
    DBTreeDetailField = value;
    if (TInetDBTreeView *tree = DbTree.Peek())
        tree->ParentField = value;
    else
        m_pending |= psTreeDetail;
}

void TInetSqlDbCombobox::SetDBTreeItemField(const QString &value)
{
    DBTreeItemField = value;
    if (TInetDBTreeView *tree = DbTree.Peek())
        tree->ListField = value;
    else
        m_pending |= psTreeItem;
}

void TInetSqlDbCombobox::SetDBTreeIconField(const QString &value)
{
    DBTreeIconField = value;
    if (TInetDBTreeView *tree = DbTree.Peek())
        tree->IconField = value;
}

void TInetSqlDbCombobox::SetDBTreeImages(const QList<QIcon> &images)
{
    m_treeImages = images;
    if (TInetDBTreeView *tree = DbTree.Peek())
        tree->Images = images;
}

// The flag lives in the data set, so asking for it builds the popup content. On a design page it
// reads false, and setting it has no effect.
bool TInetSqlDbCombobox::GetUseDefaultDb() const
{
    TInetMemoryDataSet *data = MemoryData();
    return data ? data->UseDefaultDb : false;
}

void TInetSqlDbCombobox::SetUseDefaultDb(bool value)
{
    if (TInetMemoryDataSet *data = MemoryData())
        data->UseDefaultDb = value;
}

void TInetSqlDbCombobox::paintEvent(QPaintEvent *event)
{
    TInetSqlCustomCombobox::paintEvent(event);
    if (OnPaintSqlComBoBox && !m_designPage) {
        // Opened after the base paintEvent has returned, as a widget can have one active painter
        // at a time. The handler draws over the text and the button.
        QPainter painter(this);
        OnPaintSqlComBoBox(this, painter, rect());
    }
}
