#include "common/ui/SingleTableEditFrm.h"

#include "common/base/AppConstants.h"
#include "common/base/LogGuard.h"
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ExcelExchange.h"
#include "common/ui/HintEdit.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/InetSqlCombobox.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/MessageService.h"
#include "common/ui/NumEdit.h"
#include "common/ui/RukButtons.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QString Squeezed(const QString &name)
{
    QString s = name.trimmed();
    s.remove(u' ');
    return s;
}

QPushButton *Button(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *b = new QPushButton(caption, parent);
    layout->addWidget(b);
    return b;
}

} // namespace

void AdvanceEditorPosition(int &x, int &y, bool newRow)
{
    if (x >= 350 || newRow) {
        x = 30;
        y += 35;
    } else {
        x = x + 160 - (x % 200);
    }
}

int EditLabelWidth(int textWidth)
{
    int width = textWidth + 3;
    const int raise = 50 - (width % 200);
    if (raise > 0)
        width += raise;
    return width;
}

TSingleTable_Edit_Frm *NewSingleTableEditor()
{
    return new TSingleTable_Edit_Frm(nullptr);
}

TSingleTable_Edit_Frm::TSingleTable_Edit_Frm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("编辑"));
    resize(1012, 674);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Leftpanel = new QWidget(this);
    Leftpanel->setFixedWidth(185);
    auto *left = new QVBoxLayout(Leftpanel);
    left->setContentsMargins(0, 0, 0, 0);
    RootDbGrid = new TInetDbGrid(Leftpanel);
    RootDbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RootDbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    left->addWidget(RootDbGrid);
    root->addWidget(Leftpanel);
    JvNetscapeSplitter1 = new TJvNetscapeSplitter(Qt::Horizontal, this);
    JvNetscapeSplitter1->SetControl(Leftpanel, true);
    root->addWidget(JvNetscapeSplitter1);

    ClientPanel = new QWidget(this);
    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    XLabel1 = new TXLabel(ClientPanel);
    XLabel1->setAlignment(Qt::AlignCenter);
    XLabel1->setWordWrap(true);
    top->addWidget(XLabel1, 1);
    ExcelExportBtn = Button(QStringLiteral("导出到Excel"), ClientPanel, top);
    ExcelExportBtn->hide();
    InetSqlDbSearch1 = new TInetSqlDbSearch(ClientPanel);
    InetSqlDbSearch1->BoExcel = false;
    // The bar does not lay out its children; it is made wide enough to show its button.
    InetSqlDbSearch1->setFixedSize(InetSqlDbSearch1->SearchButton()->geometry().right() + 3,
                                   InetSqlDbSearch1->height());
    top->addWidget(InetSqlDbSearch1);
    client->addLayout(top);
    MainDbGrid = new TInetDbGrid(ClientPanel);
    InetSqlDbSearch1->SetDbGrid(MainDbGrid);
    MainDbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MainDbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainDbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    client->addWidget(MainDbGrid, 1);
    JvNetscapeSplitter2 = new TJvNetscapeSplitter(Qt::Vertical, ClientPanel);
    client->addWidget(JvNetscapeSplitter2);
    EditPanel = new QWidget(ClientPanel);
    EditPanel->setFixedHeight(226);
    auto *edit = new QVBoxLayout(EditPanel);
    edit->setContentsMargins(0, 0, 0, 0);
    DbScrollBox = new QScrollArea(EditPanel);
    DbScrollContent = new QWidget;
    DbScrollBox->setWidget(DbScrollContent);
    edit->addWidget(DbScrollBox);
    client->addWidget(EditPanel);
    JvNetscapeSplitter2->SetControl(EditPanel, false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnNew = Button(QStringLiteral("添加"), ClientPanel, buttons);
    BtnEdit = Button(QStringLiteral("修改"), ClientPanel, buttons);
    BtnDel = Button(QStringLiteral("删除"), ClientPanel, buttons);
    BtnCancle = Button(QStringLiteral("取消"), ClientPanel, buttons);
    BtnSave = Button(QStringLiteral("保存"), ClientPanel, buttons);
    BtnClose = Button(QStringLiteral("关闭"), ClientPanel, buttons);
    BtnExt = Button(QString(), ClientPanel, buttons);
    BtnExt->hide();
    client->addLayout(buttons);
    root->addWidget(ClientPanel, 1);

    connect(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnEditClick(); });
    connect(BtnCancle, &QPushButton::clicked, this, [this] { BtnCancleClick(); });
    connect(BtnExt, &QPushButton::clicked, this, [this] { BtnCancleClick(); });
    connect(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ExcelExportBtn, &QPushButton::clicked, this, [this] { ExcelExportBtnClick(); });
    connect(MainDbGrid, &QAbstractItemView::doubleClicked, this, [this] { MainGridDoubleClick(); });

    AppIdField = QStringLiteral("appid");
    SetShowRootList(false);
    AppIdValue = AppId;
    SetEditState(4);
}

TSingleTable_Edit_Frm::~TSingleTable_Edit_Frm()
{
    // The grids and editors go before the data sets they show.
    MainDbGrid->SetDataSet(nullptr);
    RootDbGrid->SetDataSet(nullptr);
    if (m_main)
        m_main->AfterScroll = nullptr;
    if (m_root)
        m_root->AfterScroll = nullptr;
}

void TSingleTable_Edit_Frm::SetPickMode(bool value)
{
    PickMode = value;
    for (QWidget *w : {EditPanel, static_cast<QWidget *>(JvNetscapeSplitter2), static_cast<QWidget *>(BtnExt),
                       static_cast<QWidget *>(BtnNew), static_cast<QWidget *>(BtnEdit),
                       static_cast<QWidget *>(BtnDel), static_cast<QWidget *>(BtnCancle)})
        w->setVisible(!value);
    BtnSave->setText(value ? QStringLiteral("选择") : QStringLiteral("保存"));
    if (value)
        BtnSave->setEnabled(true);
}

void TSingleTable_Edit_Frm::SetShowRootList(bool value)
{
    ShowRootList = value;
    Leftpanel->setVisible(value);  // a folded list comes back with it
    JvNetscapeSplitter1->setVisible(value);
}

void TSingleTable_Edit_Frm::SetTableName(const QString &name)
{
    SelectTable = UpdateTable = DeleteTable = InsertTable = name;
}

void TSingleTable_Edit_Frm::SetTitle(const QString &text, const QColor &color, int size, bool leftAlign)
{
    XLabel1->setText(text);
    QPalette p = XLabel1->palette();
    p.setColor(QPalette::WindowText, color);
    XLabel1->setPalette(p);
    QFont f = XLabel1->font();
    if (size > 0)
        f.setPointSize(size);
    XLabel1->setFont(f);
    XLabel1->setAlignment(leftAlign ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void TSingleTable_Edit_Frm::SetFormWidth(int value)
{
    FormWidth = value;
    resize(value, height());
}

void TSingleTable_Edit_Frm::SetExcelExport(bool value)
{
    ExcelExport = value;
    ExcelExportBtn->setVisible(value);
}

int TSingleTable_Edit_Frm::AddField(const QString &fieldName, const QString &caption, const QString &hintText,
                                    quint8 fieldKind, quint16 maxLength, bool readOnly, bool autoValue)
{
    auto info = std::make_unique<TDbEditInfo>();
    info->FieldName = fieldName;
    info->Caption = caption;
    info->HintText = hintText;
    info->FieldKind = fieldKind;
    info->MaxLength = maxLength;
    info->ReadOnly = readOnly;
    info->AutoValue = autoValue;
    info->Index = int(m_fields.size());
    m_fields.push_back(std::move(info));
    return m_fields.back()->Index;
}

TDbEditInfo *TSingleTable_Edit_Frm::Info(int index) const
{
    for (const auto &info : m_fields)
        if (info->Index == index)
            return info.get();
    return nullptr;
}

void TSingleTable_Edit_Frm::GetFieldInfo(int index, TDbEditInfo &info) const
{
    info = TDbEditInfo();
    if (const TDbEditInfo *found = Info(index)) {
        info = *found;
        info.Found = true;
    }
}

void TSingleTable_Edit_Frm::SetFieldInfo(int index, const TDbEditInfo &info)
{
    if (TDbEditInfo *target = Info(index)) {
        *target = info;
        target->Found = false;
    }
}

void TSingleTable_Edit_Frm::SetFieldLookup(int index, const QString &lookupSql, const QString &lookupCodeField,
                                           const QString &lookupNameField, const QString &lookupColumnCaptions,
                                           const QString &lookupAlias, const QString &lookupResultName,
                                           const QString &lookupKeyField, int popupWidth)
{
    TDbEditInfo *info = Info(index);
    if (!info)
        return;
    info->LookupSql = lookupSql;
    info->LookupCodeField = lookupCodeField;
    info->LookupNameField = lookupNameField;
    info->LookupColumnCaptions = lookupColumnCaptions;
    info->LookupAlias = lookupAlias;
    info->LookupResultName = lookupResultName;
    info->LookupKeyField = lookupKeyField;
    info->PopupWidth = popupWidth;
    info->HasLookup = true;
}

void TSingleTable_Edit_Frm::AppendFieldCaption(const QString &text, const QString &name, const QString &caption,
                                               QString &result)
{
    result = text + name.trimmed().toUpper() + u'=' + caption.trimmed().toUpper() + u',';
}

QWidget *TSingleTable_Edit_Frm::Editor(int index) const
{
    for (QWidget *w : m_editors)
        if (WidgetTag(w) == index)
            return w;
    return nullptr;
}

TXLabel *TSingleTable_Edit_Frm::FieldLabel(int index) const
{
    for (TXLabel *l : m_labels)
        if (WidgetTag(l) == index)
            return l;
    return nullptr;
}

void TSingleTable_Edit_Frm::SetFieldOnChange(int index, std::function<void()> handler)
{
    QWidget *editor = Editor(index);
    if (auto *e = qobject_cast<QLineEdit *>(editor); e && !qobject_cast<TInetSqlDbCombobox *>(editor))
        connect(e, &QLineEdit::textChanged, this, [handler] { handler(); });
}

void TSingleTable_Edit_Frm::ApplyLookupColumns(TInetSqlDbCombobox *combo, const TDbEditInfo &info)
{
    TInetMemoryDataSet *data = combo->MemoryData();
    if (!data)
        return;
    QHash<QString, QString> captions;
    for (const QString &pair : info.LookupColumnCaptions.split(u',')) {
        const int eq = pair.indexOf(u'=');
        if (eq > 0)
            captions.insert(pair.left(eq).trimmed().toUpper(), pair.mid(eq + 1));
    }
    for (int i = 0; i < data->FieldCount(); ++i) {
        TField *field = data->Fields(i);
        const QString caption = captions.value(field->FieldName().trimmed().toUpper()).trimmed();
        field->SetVisible(!caption.isEmpty());
        if (!caption.isEmpty())
            field->SetDisplayLabel(caption);
    }
    DataSetModel *model = combo->DbGrid->Model();
    for (int c = 0; c < model->columnCount(); ++c) {
        const TField *field = model->fieldAt(c);
        const bool integer = field && (field->DataType() == ftInteger || field->DataType() == ftLargeint);
        combo->DbGrid->setColumnWidth(c, integer ? 50 : 100);
    }
}

void TSingleTable_Edit_Frm::BuildEditors()
{
    RunLogged(QStringLiteral("打开数据表"), [&] { OpenData(); });
    int x = 30, y = 15;
    ArrangeGridColumns();
    bool first = true;
    const QColor blue(Qt::blue);
    for (const auto &infoPtr : m_fields) {
        TDbEditInfo &info = *infoPtr;
        if (!info.Shown())
            continue;
        if (!first)
            AdvanceEditorPosition(x, y, info.NewRow);
        first = false;
        auto *label = new TXLabel(info.Caption.trimmed(), DbScrollContent);
        QFont lf = label->font();
        lf.setPointSize(9);
        label->setFont(lf);
        label->setWordWrap(true);
        label->setEnabled(!info.ReadOnly);
        const int labelWidth = EditLabelWidth(label->fontMetrics().horizontalAdvance(info.Caption.trimmed()));
        label->setGeometry(x, y + 2, labelWidth, 25);
        SetWidgetTag(label, info.Index);
        m_labels << label;
        x += labelWidth + 5;

        QWidget *editor = nullptr;
        auto setBlue = [&](QWidget *w) {
            QPalette p = w->palette();
            p.setColor(QPalette::Text, blue);
            p.setColor(QPalette::WindowText, blue);
            w->setPalette(p);
        };
        const int hintWidth = label->fontMetrics().horizontalAdvance(info.HintText) + 20;
        switch (info.FieldKind) {
        case 1: {
            auto *e = new THintEdit(DbScrollContent);
            e->setReadOnly(info.ReadOnly);
            if (info.MaxLength > 0)
                e->setMaxLength(info.MaxLength);
            e->SetHintString(info.HintText);
            e->resize(std::max({hintWidth, 120, info.MinWidth, int(info.MaxLength)}), 23);
            editor = e;
            break;
        }
        case 3:
        case 25:
            if (info.HasLookup) {
                auto *e = new TInetSqlDbCombobox(DbScrollContent);
                setBlue(e);
                e->resize(150, 23);
                e->SetShowButton(true);
                e->SetSql(QStringList{info.LookupSql});
                e->SetPopupWidth(unsigned(std::max(info.PopupWidth, 0)));
                e->SetPopupHeight(280);
                e->SetShowNewBtn(false);
                e->SetCodeField(info.LookupCodeField);
                e->SetNameField(info.LookupNameField);
                QSqlQuery query(FbConnect());
                query.setForwardOnly(true);
                if (query.exec(info.LookupSql)) {
                    TInetMemoryDataSet rows;
                    RunLogged(QStringLiteral("读取下拉数据"), [&] { CopyDataSet(query, rows); });
                    e->LoadFromDataSet(rows);
                    ApplyLookupColumns(e, info);
                }
                editor = e;
            } else {
                auto *e = new TIntEdit(DbScrollContent);
                e->AllowMinus = true;
                e->setMaxLength(20);  // a 64-bit value with its sign
                e->setEnabled(!info.ReadOnly);
                setBlue(e);
                e->SetHintString(info.HintText);
                e->resize(std::max(hintWidth, 50), 23);
                editor = e;
            }
            break;
        case 5: {
            auto *e = new TXCheckBox(DbScrollContent);
            e->setEnabled(!info.ReadOnly);
            setBlue(e);
            e->resize(30, 23);
            editor = e;
            break;
        }
        case 6:
        case 7: {
            auto *e = new TFloatEdit(DbScrollContent);
            e->setEnabled(!info.ReadOnly);
            setBlue(e);
            e->resize(50, 23);
            editor = e;
            break;
        }
        case 11: {
            auto *e = new TXDateTimePicker(DbScrollContent);
            e->setEnabled(!info.ReadOnly);
            setBlue(e);
            e->resize(150, 23);
            editor = e;
            break;
        }
        case 18: {
            auto *e = new TXMemo(DbScrollContent);
            e->setEnabled(!info.ReadOnly);
            setBlue(e);
            e->resize(200, 100);
            editor = e;
            break;
        }
        default:
            break;
        }
        if (!editor)
            continue;
        editor->move(x, y);
        SetWidgetTag(editor, info.Index);
        m_editors << editor;
        x += editor->width() + 20;
    }
    DbScrollContent->resize(DbScrollContent->childrenRect().united(QRect(0, 0, 1, 1)).bottomRight().x() + 20,
                            DbScrollContent->childrenRect().bottom() + 20);
    try {
        if (m_main && m_main->Active()) {
            m_main->First();
            LoadEditors();
        }
        if (y > 20 && y < EditPanel->height())
            EditPanel->setFixedHeight(y + 50);
    } catch (...) {
        LogCurrentException(QStringLiteral("显示首行记录"));
    }
}

void TSingleTable_Edit_Frm::ArrangeGridColumns()
{
    if (!m_main || !m_main->Active())
        return;
    for (int i = 0; i < m_main->FieldCount(); ++i)
        m_main->Fields(i)->SetVisible(false);
    for (const auto &info : m_fields) {
        if (!info->Shown())
            continue;
        TField *field = m_main->FindField((info->HasLookup ? info->LookupResultName : info->FieldName).trimmed());
        if (!field)
            continue;
        field->SetVisible(true);
        field->SetDisplayLabel(info->Caption);
    }
    DataSetModel *model = MainDbGrid->Model();
    QFont titleFont = MainDbGrid->horizontalHeader()->font();
    titleFont.setPointSize(11);
    MainDbGrid->horizontalHeader()->setFont(titleFont);
    MainDbGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (const auto &info : m_fields) {
        if (!info->Shown())
            continue;
        const QString name = (info->HasLookup ? info->LookupResultName : info->FieldName).trimmed();
        const int column = model->columnOfField(name);
        if (column < 0)
            continue;
        int width = std::max(info->MinWidth, std::max(18 * int(info->Caption.size()), 50));
        const TField *field = model->fieldAt(column);
        if (field && (field->DataType() == ftDateTime || field->DataType() == ftTimeStamp) && width < 72)
            width = info->MinWidth >= 72 ? info->MinWidth : 72;
        if (width == 64)
            width = 60;
        MainDbGrid->setColumnWidth(column, width);
    }
}

void TSingleTable_Edit_Frm::LoadEditors()
{
    if (!m_main || !m_main->Active() || m_main->IsEmpty())
        return;
    for (const auto &info : m_fields) {
        if (!info->Shown())
            continue;
        const TField *field = m_main->FindField(Squeezed(info->FieldName));
        QWidget *editor = Editor(info->Index);
        if (!field || !editor)
            continue;
        if (auto *e = qobject_cast<TFloatEdit *>(editor)) {
            e->SetValue(field->AsFloat());
        } else if (auto *e = qobject_cast<TIntEdit *>(editor)) {
            e->setText(QString::number(field->AsLargeInt()));
        } else if (auto *e = qobject_cast<TInetSqlDbCombobox *>(editor)) {
            e->SetCodeValue(field->AsString());
        } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            const QString text = field->AsString();
            // The edit never cuts what was read.
            if (e->maxLength() < text.size())
                e->setMaxLength(int(text.size()));
            e->setText(text);
        } else if (auto *e = qobject_cast<TXCheckBox *>(editor)) {
            e->setChecked(field->AsLargeInt() != 0);
        } else if (auto *e = qobject_cast<TXDateTimePicker *>(editor)) {
            e->setDateTime(field->AsDateTime());
        } else if (auto *e = qobject_cast<TXMemo *>(editor)) {
            e->setPlainText(field->AsString());
        }
    }
}

void TSingleTable_Edit_Frm::ClearEditors()
{
    for (QWidget *editor : m_editors) {
        if (auto *e = qobject_cast<TInetSqlDbCombobox *>(editor))
            e->SetCodeValue(QStringLiteral("-1"));
        else if (auto *e = qobject_cast<TFloatEdit *>(editor))
            e->SetValue(0);
        else if (auto *e = qobject_cast<TIntEdit *>(editor))
            e->SetValue(0);
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->clear();
        else if (auto *e = qobject_cast<TXMemo *>(editor))
            e->clear();
        else if (auto *e = qobject_cast<TXCheckBox *>(editor))
            e->setChecked(false);
        else if (auto *e = qobject_cast<TXDateTimePicker *>(editor))
            e->setDateTime(QDateTime::currentDateTime());
    }
}

bool TSingleTable_Edit_Frm::ValidateFields()
{
    bool all = true;
    for (const auto &info : m_fields) {
        info->Invalid = false;
        info->ErrorText.clear();
        if (info->OnValidate) {
            try {
                info->Invalid = !info->OnValidate(*info);
            } catch (const std::exception &e) {
                info->Invalid = true;
                info->ErrorText = QString::fromUtf8(e.what());
            }
            if (!info->Invalid)
                info->ErrorText.clear();
        }
        if (TXLabel *label = FieldLabel(info->Index)) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, info->Invalid ? QColor(Qt::red) : QColor(Qt::black));
            label->setPalette(p);
            label->resize(label->width(), info->Invalid ? 55 : 25);
            label->setText(info->Invalid ? u'*' + info->Caption.trimmed() + u':' + info->ErrorText
                                         : info->Caption.trimmed());
        }
        all = all && !info->Invalid;
    }
    return all;
}

void TSingleTable_Edit_Frm::SetEditState(quint8 mode)
{
    EditState = mode;
    const bool browsing = mode == 4;
    BtnNew->setEnabled(browsing);
    BtnEdit->setEnabled(browsing);
    BtnDel->setEnabled(browsing);
    BtnCancle->setEnabled(!browsing);
    BtnSave->setEnabled(!browsing || PickMode);
    if (mode == 0)
        ClearEditors();
    else if (browsing)
        LoadEditors();
}

void TSingleTable_Edit_Frm::BtnDelClick()
{
    if (!m_main || !m_main->Active() || m_main->IsEmpty())
        return;
    if (!ConfirmDelete())
        return;
    if (!DeleteCurrent())
        ErrorBox(QStringLiteral("删除失败!\r\n") + FbLastError, true, true);
    ArrangeGridColumns();
    if (m_main && m_main->Active()) {
        m_main->First();
        LoadEditors();
    }
}

void TSingleTable_Edit_Frm::BtnSaveClick()
{
    try {
        if (PickMode) {
            MainGridDoubleClick();
            return;
        }
        if (EditState == 0) {
            const TSqlStatement st = BuildInsertSql();
            if (!st.Error.isEmpty()) {
                ErrorBox(QStringLiteral("新建失败!\r\n") + st.Error, true, true);
                return;  // the editors keep what was typed
            }
            if (ValidateFields()) {
                if (!RunAndReopen(st))
                    ErrorBox(QStringLiteral("新建失败!\r\n") + FbLastError, true, true);
                ArrangeGridColumns();
            } else {
                ErrorBox(QStringLiteral("新建失败!"), true, true);
            }
            m_loading = true;
            if (m_main && m_main->Active())
                m_main->Last();
            m_loading = false;
        } else if (EditState == 1) {
            if (!m_main || !m_main->Active() || m_main->IsEmpty()) {
                InfoBox(QStringLiteral("无数据可修改"), true);
                return;
            }
            const TSqlStatement st = BuildUpdateSql();
            if (!st.Error.isEmpty()) {
                ErrorBox(QStringLiteral("保存失败!\r\n") + st.Error, true, true);
                return;
            }
            if (ValidateFields()) {
                const QString key = m_main->FieldByName(KeyField.trimmed()).AsString().trimmed();
                if (RunAndReopen(st)) {
                    m_loading = true;
                    m_main->DisableControls();
                    for (m_main->First(); !m_main->Eof(); m_main->Next())
                        if (m_main->FieldByName(KeyField.trimmed()).AsString().trimmed() == key)
                            break;
                    if (m_main->Eof())
                        m_main->First();
                    m_main->EnableControls();
                    m_loading = false;
                } else {
                    ErrorBox(QStringLiteral("保存失败!\r\n") + FbLastError, true, true);
                }
                ArrangeGridColumns();
            } else {
                ErrorBox(QStringLiteral("保存失败!"), true, true);
            }
        }
    } catch (...) {
        LogCurrentException(QStringLiteral("保存记录"));
        m_loading = false;
    }
    SetEditState(4);
}

void TSingleTable_Edit_Frm::MainGridDoubleClick()
{
    if (!PickMode || !m_main || !m_main->Active() || m_main->IsEmpty())
        return;
    const TField *key = m_main->FindField(PickKeyField.trimmed());
    if (!key)
        return;
    PickResult = 6;
    PickedId = key->AsLargeInt();
    accept();
}

void TSingleTable_Edit_Frm::ExcelExportBtnClick()
{
    if (ExcelExport)
        ExportGrid(MainDbGrid, XLabel1->text());
}
