#include "common/ui/InetSqlCombobox.h"

#include "common/data/DataSet.h"
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/Pictures.h"
#include "common/ui/InetSqlDbSearch.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>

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

TInetSqlPopupForm::TInetSqlPopupForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(235, 232, 215));
    setPalette(p);
    setWindowTitle(QString());
}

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
        hide();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TInetSqlPopupForm::closeEvent(QCloseEvent *event)
{
    Dropped = false;
    QWidget::closeEvent(event);
}

void TInetSqlPopupForm::hideEvent(QHideEvent *event)
{
    Dropped = false;
    QWidget::hideEvent(event);
}

QRect PlacePopupRect(const QPoint &clientOrigin, const QSize &editSize, const QSize &popupSize,
                     const QSize &screen, bool popupLeft, bool edit3D)
{
    const int w = popupSize.width();
    const int h = popupSize.height();
    int left = popupLeft ? clientOrigin.x() : clientOrigin.x() + editSize.width() - w;
    if (left + w > screen.width())
        left = screen.width() - w;
    int top = clientOrigin.y() + editSize.height();
    if (top + h > screen.height())
        top = clientOrigin.y() - h;
    top -= 2;
    if (popupLeft)
        left -= 2;
    if (!edit3D)
        top += 2;
    return QRect(left, top, w, h);
}

// ---- edit with a drop button ----

TInetSqlCustomCombobox::TInetSqlCustomCombobox(QWidget *parent)
    : QLineEdit(parent)
{
    PopupForm = CreatePopupForm();
    m_popupWidth = unsigned(width());
    setMouseTracking(true);
}

TInetSqlCustomCombobox::~TInetSqlCustomCombobox()
{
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

QRect TInetSqlCustomCombobox::ButtonRect() const
{
    if (!m_showButton)
        return {};
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    return isRightToLeft() ? QRect(r.left(), r.top(), w, r.height())
                           : QRect(r.right() - w + 1, r.top(), w, r.height());
}

void TInetSqlCustomCombobox::DropDown()
{
    if (OnBeforeDropDown)
        OnBeforeDropDown(this);
    if (!CanDropDown() || !PopupForm)
        return;
    if (PopupForm->Dropped) {
        CloseUp();
        return;
    }
    PopupForm->Dropped = true;
    PlacePopupForm();
    PopupForm->ShowPopup();
}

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
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    const QSize popupSize{int(m_popupWidth), int(m_popupHeight)};
    PopupForm->setGeometry(PlacePopupRect(mapToGlobal(QPoint(0, 0)), size(), popupSize, screenSize,
                                          PopupLeft, hasFrame()));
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
    option.subControls = QStyle::SC_ComboBoxArrow;
    option.editable = false;
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    else if (ButtonPressed)
        option.state |= QStyle::State_Sunken;
    else if (ButtonHot)
        option.state |= QStyle::State_MouseOver;
    painter.fillRect(option.rect, palette().base());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TInetSqlCustomCombobox::mousePressEvent(QMouseEvent *event)
{
    if (m_showButton && event->button() == Qt::LeftButton && ButtonRect().contains(event->pos())) {
        ButtonPressed = ButtonTracking = true;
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
        ButtonHot = false;
        update();
    }
}

void TInetSqlCustomCombobox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    CloseUp();
}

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
    : TInetSqlCustomCombobox(parent)
{
    // The base made a plain popup; this class's popup takes its place.
    delete PopupForm;
    PopupForm = CreatePopupForm();
    m_designPage = parent && parent->inherits("QFrame") && WidgetTag(parent) == 1;
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    if (!m_designPage)
        BuildPopupContent();
}

TInetSqlDbCombobox::~TInetSqlDbCombobox()
{
    m_destroying = true;
    if (m_data) {
        m_data->AfterOpen = nullptr;
        m_data->OnFilter = nullptr;
    }
    // The popup's grid and tree go before the data set they show.
    delete PopupForm;
    PopupForm = nullptr;
}

TInetSqlPopupForm *TInetSqlDbCombobox::CreatePopupForm()
{
    return new TInetSqlDbPopupForm;
}

void TInetSqlDbCombobox::WireDataSet()
{
    m_data->OnFilter = [this](TDataSet &) {
        if (m_showTreeView && DbTree) {
            DbTree->Rebuild();
            DbTree->expandAll();
        }
    };
    m_data->AfterOpen = [this](TDataSet &) { DataAfterOpen(); };
}

void TInetSqlDbCombobox::BuildPopupContent()
{
    m_data = std::make_unique<TInetMemoryDataSet>();
    WireDataSet();
    auto *layout = new QVBoxLayout(PopupForm);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPanel = new QWidget(PopupForm);
    TopPanel->setFixedHeight(38);
    DbSearch = new TInetSqlDbSearch(TopPanel);
    DbSearch->setGeometry(0, 1, width(), 33);
    DbSearch->BoExcel = false;
    SetWidgetTag(DbSearch, 1);
    TopPanel->installEventFilter(this);
    layout->addWidget(TopPanel);

    DbGrid = new TInetDbGrid(PopupForm);
    DbGrid->SetDataSet(m_data.get());
    DbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGrid->verticalHeader()->hide();
    DbGrid->verticalHeader()->setDefaultSectionSize(30);
    DbGrid->setStyleSheet(QStringLiteral("QTableView { background: rgb(255,255,225); }"));
    DbGrid->hide();
    SetWidgetTag(DbGrid, 2);
    DbSearch->SetDbGrid(DbGrid);
    connect(DbGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_inDoubleClick)
            return;
        m_inDoubleClick = true;
        try {
            AcceptCurrentRow();
        } catch (...) {
        }
        m_inDoubleClick = false;
    });
    layout->addWidget(DbGrid, 1);

    DbTree = new TInetDBTreeView(PopupForm);
    DbTree->hide();
    SetWidgetTag(DbTree, 4);
    connect(DbTree, &QTreeWidget::itemClicked, this, [this] { TreeClick(); });
    connect(DbTree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDoubleClick(); });
    layout->addWidget(DbTree, 1);

    LoadingPanel = new QLabel(QStringLiteral("获取数据中..."), PopupForm);
    static_cast<QLabel *>(LoadingPanel)->setAlignment(Qt::AlignCenter);
    layout->addWidget(LoadingPanel, 1);

    BottomPanel = new QWidget(PopupForm);
    BottomPanel->setFixedHeight(30);
    layout->addWidget(BottomPanel);
    OkBtn = new QPushButton(QStringLiteral("确定"), BottomPanel);
    OkBtn->setGeometry(0, 1, 75, 25);
    OkBtn->setIcon(QtPicture(QStringLiteral("ok1_small")));
    SetWidgetTag(OkBtn, 4);
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (m_data && m_data->Active())
            AcceptCurrentRow();
        else
            CloseUp();
    });
    CancelBtn = new QPushButton(QStringLiteral("取消"), BottomPanel);
    CancelBtn->setGeometry(0, 1, 50, 22);
    CancelBtn->hide();
    SetWidgetTag(CancelBtn, 5);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelClick(); });
    auto makeLink = [this](const QString &caption, int tag) {
        auto *link = new TLinkLabel(BottomPanel);
        link->setText(caption);
        link->resize(30, 16);
        link->Entercolor = link->Leavecolor = QColor(Qt::darkGreen);
        SetWidgetTag(link, tag);
        return link;
    };
    NewLbl = makeLink(QStringLiteral("新建"), 7);
    NewLbl->hide();
    connect(NewLbl, &TLinkLabel::clicked, this, [this] { NewLblClick(); });
    CloseLbl = makeLink(QStringLiteral("关闭"), 8);
    connect(CloseLbl, &TLinkLabel::clicked, this, [this] { CancelClick(); });

    SetPopupHeight(260);
    HideFieldCount = 0;
    SetShowDbSearch(true);
}

bool TInetSqlDbCombobox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TopPanel && DbSearch && event->type() == QEvent::Resize)
        DbSearch->setGeometry(0, 1, TopPanel->width(), DbSearch->height());
    return TInetSqlCustomCombobox::eventFilter(watched, event);
}

void TInetSqlDbCombobox::PopupSizeChanged()
{
    if (DbSearch)
        DbSearch->resize(width(), DbSearch->height());
}

void TInetSqlDbCombobox::PlacePopupForm()
{
    if (m_data && !m_data->Active() && !LoadingShown) {
        LoadingShown = true;
        ShowLoadingPanel();
    }
    TInetSqlCustomCombobox::PlacePopupForm();
    if (!OkBtn)
        return;
    const int w = int(PopupWidth());
    OkBtn->move((w - OkBtn->width()) / 2, 3);
    CancelBtn->move(w / 10 * 6, OkBtn->y());
    NewLbl->move(NewLbl->x(), OkBtn->y() + 5);
    CloseLbl->move(w - 38, NewLbl->y());
    NewLbl->move(CloseLbl->x() - NewLbl->width() - 2, NewLbl->y());
    if (m_showNewBtn && OkBtn->x() + OkBtn->width() > NewLbl->x())
        OkBtn->move(NewLbl->x() - OkBtn->width() - 7, OkBtn->y());
    if (!m_showNewBtn && OkBtn->x() + OkBtn->width() > CancelBtn->x())
        OkBtn->move(CancelBtn->x() - OkBtn->width() - 7, OkBtn->y());
    OkBtn->update();
    DbSearch->ClearSearchText();
}

void TInetSqlDbCombobox::ShowLoadingPanel()
{
    if (!LoadingPanel)
        return;
    LoadingPanel->show();
    DbGrid->hide();
    DbTree->hide();
    if (m_showDbSearch)
        DbSearch->hide();
    if (m_showTreeView)
        AfterLoadTree();
}

void TInetSqlDbCombobox::DataAfterOpen()
{
    if (!m_data || !DbGrid)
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
    for (int i = 0; i < int(HideFieldCount) && i < m_data->FieldCount(); ++i)
        m_data->Fields(i)->SetVisible(false);
    DataSetModel *model = DbGrid->Model();
    for (int column = 0; column < model->columnCount(); ++column) {
        TField *field = model->fieldAt(column);
        if (!field)
            continue;
        field->SetAlignment(IsTextFieldType(field->DataType()) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                : Qt::AlignCenter);
        int width = DbGrid->columnWidth(column);
        QString caption = field->DisplayLabel();
        if (OnDbGridShowColumns)
            OnDbGridShowColumns(this, field, width, caption);
        if (caption.trimmed().isEmpty())
            caption = QStringLiteral(" ");
        field->SetDisplayLabel(caption);
        if (width > 0)
            DbGrid->setColumnWidth(model->columnOfField(field->FieldName()), width);
    }
}

void TInetSqlDbCombobox::LoadFromDataSet(TDataSet &source, const QStringList &extraFieldNames,
                                         const std::vector<TFieldType> &extraFieldTypes)
{
    if (!m_data)
        return;
    DbGrid->SetDataSet(nullptr);
    DbTree->DataSet = nullptr;
    m_data->AfterOpen = nullptr;
    auto fresh = std::make_unique<TInetMemoryDataSet>();
    m_data.swap(fresh);
    WireDataSet();
    DbGrid->SetDataSet(m_data.get());
    if (m_showTreeView)
        DbTree->DataSet = m_data.get();
    fresh.reset();
    try {
        CopyDataSet(source, *m_data, extraFieldNames, extraFieldTypes);
    } catch (...) {
    }
    try {
        if (m_data->Active())
            m_data->First();
    } catch (...) {
    }
    try {
        DataAfterOpen();
    } catch (...) {
    }
}

void TInetSqlDbCombobox::TextChanged()
{
    if (OnChange)
        OnChange(this);
}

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
        const TBookmark mark = m_data->GetBookmark();
        m_data->DisableControls();
        for (m_data->First(); !m_data->Eof(); m_data->Next()) {
            if (code->AsString() == value) {
                setText(name->AsString());
                matched = true;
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
    if (text() == before && OnChange)
        OnChange(this);
}

QString TInetSqlDbCombobox::GetFieldAsString(const QString &fieldName) const
{
    if (!m_data)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_data->FieldByName(fieldName).AsString();
}

qint64 TInetSqlDbCombobox::GetFieldAsInt64(const QString &fieldName) const
{
    if (!m_data)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_data->FieldByName(fieldName).AsLargeInt();
}

void TInetSqlDbCombobox::AcceptCurrentRow()
{
    CloseUp();
    if (!m_data)
        return;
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
    if (nameFound)
        setText(nameText);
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
    OnAddRecord(this, *m_data);
    if (PopupForm)
        PopupForm->close();
    if (!m_sql.join(QStringLiteral("\r\n")).trimmed().isEmpty()) {
        m_data->Close();
        m_data->SetSql(m_sql);
        m_data->OpenSql();
    }
}

void TInetSqlDbCombobox::CancelClick()
{
    CloseUp();
    m_codeValue.clear();
    clear();
}

void TInetSqlDbCombobox::TreeClick()
{
    if (!m_data || !DbTree || !m_data->Active())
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
        DropDown();
        if (OnSelectData)
            OnSelectData(this);
    } catch (...) {
    }
}

void TInetSqlDbCombobox::SetShowNewBtn(bool value)
{
    m_showNewBtn = value;
    if (NewLbl)
        NewLbl->setVisible(value);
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

void TInetSqlDbCombobox::SetNewLblWidth(int value)
{
    if (NewLbl)
        NewLbl->resize(value, NewLbl->height());
}

void TInetSqlDbCombobox::SetNewLblHighlight(bool value)
{
    m_newLblHighlight = value;
    if (!NewLbl)
        return;
    if (value) {
        NewLbl->Entercolor = NewLbl->Leavecolor = QColor(Qt::red);
        QPalette p = NewLbl->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        NewLbl->setPalette(p);
    }
    NewLbl->update();
}

void TInetSqlDbCombobox::SetShowDbSearch(bool value)
{
    m_showDbSearch = value;
    if (DbSearch)
        DbSearch->setVisible(value);
    if (TopPanel)
        TopPanel->setVisible(value);
}

void TInetSqlDbCombobox::SetShowOkBtn(bool value)
{
    m_showOkBtn = value;
    if (OkBtn)
        OkBtn->setVisible(value);
}

void TInetSqlDbCombobox::SetShowTreeView(bool value)
{
    m_showTreeView = value;
    if (auto *label = qobject_cast<QLabel *>(LoadingPanel))
        label->setText(QStringLiteral("请重新启动程序，以便刷新数据..."));
    if (!DbTree)
        return;
    if (value) {
        DbTree->DataSet = m_data.get();
        DbGrid->hide();
        DbTree->show();
    } else {
        DbTree->DataSet = nullptr;
    }
}

void TInetSqlDbCombobox::SetDBTreeMasterField(const QString &value)
{
    DBTreeMasterField = value;
    if (DbTree)
        DbTree->KeyField = value;
}

void TInetSqlDbCombobox::SetDBTreeDetailField(const QString &value)
{
    DBTreeDetailField = value;
    if (DbTree)
        DbTree->ParentField = value;
}

void TInetSqlDbCombobox::SetDBTreeItemField(const QString &value)
{
    DBTreeItemField = value;
    if (DbTree)
        DbTree->ListField = value;
}

bool TInetSqlDbCombobox::GetUseDefaultDb() const
{
    return m_data ? m_data->UseDefaultDb : false;
}

void TInetSqlDbCombobox::SetUseDefaultDb(bool value)
{
    if (m_data)
        m_data->UseDefaultDb = value;
}

void TInetSqlDbCombobox::paintEvent(QPaintEvent *event)
{
    TInetSqlCustomCombobox::paintEvent(event);
    if (OnPaintSqlComBoBox && !m_designPage) {
        QPainter painter(this);
        OnPaintSqlComBoBox(this, painter, rect());
    }
}
