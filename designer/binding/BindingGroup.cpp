/*
 * Shows the data binding of one control in a panel and writes the user's changes back to it at
 * once. ShowControlBinding goes from control to panel: it keeps the control in m_control, reads
 * its kind and names and lets ShowBindingKind choose the visible inputs. ApplyBindingFromPanel
 * goes the other way and is called by the click and choice handlers; it does nothing while
 * m_loading is set. LoadBindingLists has to run before a control is shown, because the stored ids
 * of kinds 1 and 2 are looked up in the lists it fills.
 */
#include "designer/binding/BindingGroup.h"

#include "datasources/store/DataBindStore.h"
#include "records/dicts/FrmDicts.h"

#include "common/base/AppConstants.h"
#include "common/base/Log.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

TBindingGroup::TBindingGroup(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("绑定字典表中的数据"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("绑定字典表中的分类"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("绑定数据库中的数据(excel、Access...)"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("来源于产品流水号生成器"), this);
    int row = 0;
    int tag = 0;
    for (QRadioButton *rb : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        // An auto-exclusive radio button cannot be unchecked while it is the checked one, and
        // ShowBindingKind has to uncheck all four for an unbound control.
        rb->setAutoExclusive(false);
        grid->addWidget(rb, row++, 0, 1, 3);
        // tag is captured by value, so each button keeps its own kind, 0 to 3. ShowBindingKind
        // comes first because it checks the button again after a second click has unchecked it,
        // and ApplyBindingFromPanel reads the kind from the checked button.
        connect(rb, &QRadioButton::clicked, this, [this, tag] {
            ShowBindingKind(tag);
            ApplyBindingFromPanel();
        });
        ++tag;
    }
    EdBindId = new QLineEdit(this);
    EdBindId->setReadOnly(true);
    XBitBtn2 = new QPushButton(QStringLiteral("选择数据"), this);
    XBitBtn2->setToolTip(QStringLiteral("选择字典中的数据"));
    grid->addWidget(EdBindId, row, 0, 1, 2);
    grid->addWidget(XBitBtn2, row++, 2);
    Cb_DictDir = new QComboBox(this);
    grid->addWidget(Cb_DictDir, row++, 0, 1, 3);
    LblSource = new QLabel(QStringLiteral("选择数据源"), this);
    DbConnCombobox = new QComboBox(this);
    grid->addWidget(LblSource, row, 0);
    grid->addWidget(DbConnCombobox, row++, 1, 1, 2);
    LblTable = new QLabel(QStringLiteral("工作区"), this);
    DbTableCombobox = new QComboBox(this);
    grid->addWidget(LblTable, row, 0);
    grid->addWidget(DbTableCombobox, row++, 1, 1, 2);
    LblField = new QLabel(QStringLiteral("字段"), this);
    CBFieldCombobox = new QComboBox(this);
    grid->addWidget(LblField, row, 0);
    grid->addWidget(CBFieldCombobox, row++, 1, 1, 2);
    SerialCombobox = new QComboBox(this);
    grid->addWidget(SerialCombobox, row++, 0, 1, 3);
    BitBtn1 = new QPushButton(QStringLiteral("查看说明"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消绑定"), this);
    BitBtn3 = new QPushButton(QStringLiteral("批量取消绑定"), this);
    grid->addWidget(BitBtn1, row, 0);
    grid->addWidget(BitBtn2, row, 1);
    grid->addWidget(BitBtn3, row, 2);
    // A dialog that was not confirmed must answer NoClearBind: a default TClearBindChoice would
    // still clear kinds 2, 3 and 4.
    AskClearBind = [this] {
        TFrmClearBind dialog(this);
        dialog.exec();
        return dialog.Confirmed ? dialog.Choice() : NoClearBind();
    };

    PickDictEntry = [this](QString &innerId, QString &title) {
        TFrmDicts dicts(this);
        dicts.SetPickMode();
        dicts.exec();
        TInetDataSet *entries = dicts.Entries();
        // The picked entry is the row the data set stands on once the dialog has closed. With no
        // row there, innerId and title stay as they were.
        if (!entries || entries->IsEmpty() || entries->Eof())
            return false;
        innerId = entries->FieldByName(QStringLiteral("InnerId")).AsString().trimmed();
        title = entries->FieldByName(QStringLiteral("Title")).AsString().trimmed();
        return true;
    };
    connect(XBitBtn2, &QPushButton::clicked, this, [this] { PickDictEntryClick(); });
    // activated reports a choice by the user, not a setCurrentIndex or a refill, so showing a
    // binding does not write it back through these handlers.
    connect(Cb_DictDir, &QComboBox::activated, this, [this] { ApplyBindingFromPanel(); });
    connect(DbConnCombobox, &QComboBox::activated, this, [this](int i) { SourceChanged(i); });
    connect(DbTableCombobox, &QComboBox::activated, this, [this](int i) { TableChanged(i); });
    connect(CBFieldCombobox, &QComboBox::activated, this, [this] { ApplyBindingFromPanel(); });
    connect(SerialCombobox, &QComboBox::activated, this, [this] { ApplyBindingFromPanel(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { HelpClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { UnbindClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BatchUnbindClick(); });
    ShowBindingKind(0);
}

// Null when no control is shown, when it has been destroyed meanwhile (m_control is a QPointer) or
// when it has no binding interface; callers test for it.
IQAPDataBind *TBindingGroup::bind() const
{
    return m_control ? DesignInterfaceOf<IQAPDataBind>(m_control.data()) : nullptr;
}

void TBindingGroup::LoadBindingLists()
{
    Cb_DictDir->clear();
    DictDirIds.clear();
    DbConnCombobox->clear();
    SourceTypes.clear();
    SourceIds.clear();
    SourceValues.clear();
    DbTableCombobox->clear();
    CBFieldCombobox->clear();
    SerialCombobox->clear();
    SerialControls.clear();
    EdBindId->clear();
    {
        TScopedQuery q;
        // Categories without a type are listed along with those of this AppId. When the query
        // fails, the category list stays empty and the data sources are still read.
        if (OpenQuerySql(q.Query, QStringLiteral("select * from PP_DICTDIR where (DIRTYPE is null) or (DIRTYPE = :app)"),
                         {{QStringLiteral("app"), AppId}})) {
            for (q->First(); !q->Eof(); q->Next()) {
                Cb_DictDir->addItem(q->FieldAsString(QStringLiteral("Title")));
                DictDirIds << q->FieldAsString(QStringLiteral("InnerId"));
            }
        } else {
            LogError(QStringLiteral("Binding lists: ") + FbLastError.trimmed());
        }
    }
    // Entry 0 is a command, not a source, so the combo box runs one ahead of SourceTypes,
    // SourceIds and SourceValues: combo index 3 belongs to SourceIds[2].
    DbConnCombobox->addItem(QStringLiteral("设置绑定的Excel文件"));
    QList<TDataBindRow> rows;
    QString error;
    if (!ReadDataBinds(rows, error))
        LogError(QStringLiteral("Binding lists: ") + error);
    for (const TDataBindRow &r : rows) {
        DbConnCombobox->addItem(r.Title);
        SourceTypes << r.BindType;
        SourceIds << r.InnerId;
        SourceValues << r.BindValue;
    }
}

// Changes the panel only, not the control. Kind 4 checks RadioButton4 but shows no serial list; a
// kind outside 0 to 4, such as -1, leaves every button unchecked and every input hidden.
void TBindingGroup::ShowBindingKind(int kind)
{
    const QSignalBlocker b1(RadioButton1), b2(RadioButton2), b3(RadioButton3), b4(RadioButton4);
    for (QRadioButton *rb : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        rb->setChecked(false);
    for (QWidget *w : QList<QWidget *>{EdBindId, XBitBtn2, Cb_DictDir, LblSource, DbConnCombobox, LblTable,
                                       DbTableCombobox, LblField, CBFieldCombobox, SerialCombobox})
        w->hide();
    switch (kind) {
    case 0:
        EdBindId->show();
        XBitBtn2->show();
        RadioButton1->setChecked(true);
        break;
    case 1:
        Cb_DictDir->show();
        RadioButton2->setChecked(true);
        break;
    case 2:
        for (QWidget *w : QList<QWidget *>{LblSource, DbConnCombobox, LblTable, DbTableCombobox, LblField, CBFieldCombobox})
            w->show();
        // OpenBoundDataSource prefers the text of this combo box to Lists.FieldText, so the field
        // of the control shown before has to go first.
        CBFieldCombobox->clear();
        Lists.ForgetFields();
        RadioButton3->setChecked(true);
        break;
    case 3:
        ListProductSerialControls();
        SerialCombobox->show();
        RadioButton4->setChecked(true);
        break;
    case 4:
        RadioButton4->setChecked(true);
        break;
    default:
        break;
    }
}

void TBindingGroup::ShowControlBinding(QWidget *control)
{
    m_control = control;
    IQAPDataBind *b = bind();
    const QSignalBlocker blockDir(Cb_DictDir), blockConn(DbConnCombobox), blockEd(EdBindId);
    // Keeps ApplyBindingFromPanel from writing a half-filled panel into the control; each way out
    // of this method has to reset it.
    m_loading = true;
    RadioButton4->setEnabled(control && DesignInterfaceOf<IQAPSerialDataBind>(control));
    Cb_DictDir->setCurrentIndex(-1);
    DbConnCombobox->setCurrentIndex(-1);
    EdBindId->clear();
    DbTableCombobox->clear();
    if (!b) {
        ShowBindingKind(-1);
        m_loading = false;
        return;
    }
    switch (b->GetBindKind()) {
    case 0:
        ShowBindingKind(0);
        EdBindId->setText(b->GetFieldName());
        break;
    case 1:
        ShowBindingKind(1);
        // A category id that is not in the list gives -1 and leaves the combo box without a
        // selection.
        Cb_DictDir->setCurrentIndex(int(DictDirIds.indexOf(b->GetDataSourceName())));
        break;
    case 2: {
        ShowBindingKind(2);
        const int at = int(SourceIds.indexOf(b->GetDataSourceName().trimmed()));
        if (at < 0) {
            // Ids are written upper-cased into the header.
            for (int i = 0; i < SourceIds.size(); ++i)
                if (SourceIds[i].trimmed().compare(b->GetDataSourceName().trimmed(), Qt::CaseInsensitive) == 0)
                    DbConnCombobox->setCurrentIndex(i + 1);
        } else {
            DbConnCombobox->setCurrentIndex(at + 1);
        }
        const int entry = DbConnCombobox->currentIndex();
        // A source id that is not in the list leaves the selection at -1: the inputs of kind 2 are
        // shown, but no source is opened.
        if (entry >= 1) {
            // Must follow ShowBindingKind(2), which emptied the field combo box;
            // OpenBoundDataSource then falls back to this name.
            Lists.FieldText = b->GetFieldName();
            OpenBoundDataSource(SourceValues[entry - 1], SourceTypes[entry - 1], b->GetTableName());
            // fillTableAndFieldLists looks the field up by exact case. MatchFixedString ignores
            // case, so a stored "NAME" still selects "Name"; a name not listed selects nothing.
            CBFieldCombobox->setCurrentIndex(CBFieldCombobox->findText(b->GetFieldName(), Qt::MatchFixedString));
            DbTableCombobox->setCurrentIndex(DbTableCombobox->findText(b->GetTableName(), Qt::MatchFixedString));
        }
        break;
    }
    case 3: {
        ShowBindingKind(3);
        int found = -1;
        // ShowBindingKind(3) has just rebuilt SerialControls in the order of the combo box, so the
        // index found serves both. Without a match it stays -1.
        for (int i = 0; i < SerialControls.size(); ++i)
            if (SerialControls[i] && SerialControls[i]->property("ID").toString().compare(b->GetDataSourceName(), Qt::CaseInsensitive) == 0)
                found = i;
        SerialCombobox->setCurrentIndex(found);
        break;
    }
    case 4: ShowBindingKind(4); break;
    case -1: ShowBindingKind(-1); break;
    default: ShowBindingKind(0); break;
    }
    m_loading = false;
}

// Writes the kind of the checked button and the names belonging to it. The kind goes in before the
// names here, the reverse of UnbindClick.
void TBindingGroup::ApplyBindingFromPanel()
{
    IQAPDataBind *b = bind();
    if (!b || m_loading)
        return;
    if (RadioButton1->isChecked()) {
        // Only the kind: the names of a dictionary entry are set by PickDictEntryClick.
        b->SetBindKind(0);
    } else if (RadioButton2->isChecked()) {
        b->SetBindKind(1);
        // With nothing selected the index is -1 and value() answers an empty string, so the source
        // name is emptied.
        b->SetDataSourceName(DictDirIds.value(Cb_DictDir->currentIndex()));
    } else if (RadioButton3->isChecked()) {
        b->SetBindKind(2);
        const int entry = DbConnCombobox->currentIndex();
        b->SetDataSourceName(entry >= 1 ? SourceIds.value(entry - 1) : QString());
        b->SetTableName(DbTableCombobox->currentText());
        b->SetFieldName(CBFieldCombobox->currentText());
    } else if (RadioButton4->isChecked()) {
        const int at = SerialCombobox->currentIndex();
        QWidget *serial = at >= 0 ? SerialControls.value(at).data() : nullptr;
        // Without a serial control that has an ID, nothing is written and the control keeps its
        // former binding.
        if (serial && serial->property("ID").isValid()) {
            b->SetBindKind(3);
            b->SetDataSourceName(serial->property("ID").toString());
        }
    }
}

// Fills SerialCombobox and SerialControls in step, one entry for each TProductSerial on the
// designer's list. A combo box filled from empty selects its first item, so a click on
// RadioButton4 binds to the first of them at once.
void TBindingGroup::ListProductSerialControls()
{
    SerialCombobox->clear();
    SerialControls.clear();
    const TControlList &list = DesignerControlList();
    for (int i = 0; i < list.Count(); ++i) {
        QWidget *control = list.Control(i);
        if (!control || QString::fromLatin1(control->metaObject()->className()).compare(QLatin1String("TProductSerial"), Qt::CaseInsensitive) != 0)
            continue;
        IQAPElment *element = ElementOf(control);
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        SerialCombobox->addItem(design ? design->GetHelpText() : control->objectName());
        SerialControls << control;
    }
}

void TBindingGroup::fillTableAndFieldLists()
{
    const QSignalBlocker bt(DbTableCombobox), bf(CBFieldCombobox);
    DbTableCombobox->clear();
    DbTableCombobox->addItems(Lists.Tables);
    // Set explicitly, since addItems on an empty combo box would select the first table by itself;
    // the field below is handled likewise.
    DbTableCombobox->setCurrentIndex(Lists.TableIndex);
    DbTableCombobox->setEnabled(Lists.TablesEnabled);
    CBFieldCombobox->clear();
    CBFieldCombobox->addItems(Lists.Fields);
    // With Fields "A", "B" and FieldText "B" the index is 1; an empty or unlisted name gives -1.
    CBFieldCombobox->setCurrentIndex(Lists.FieldText.isEmpty() ? -1 : int(Lists.Fields.indexOf(Lists.FieldText)));
}

void TBindingGroup::OpenBoundDataSource(const QString &source, int kind, const QString &preferredTable)
{
    QString message;
    // Read before the lists are replaced, so that a field chosen earlier can be selected again in
    // the new list.
    Lists.FieldText = CBFieldCombobox->currentText().isEmpty() ? Lists.FieldText : CBFieldCombobox->currentText();
    Lists.Open(source, kind, preferredTable, message);
    // The lists are refilled even when Open returned a message, so the panel shows the state of
    // Lists before the message box appears.
    fillTableAndFieldLists();
    if (!message.isEmpty())
        AppMessageBox(nullptr, message, QString(), MB_OK | MB_ICONERROR);
}

void TBindingGroup::SourceChanged(int index)
{
    if (!RadioButton3->isChecked())
        return;
    if (index == 0) {
        // The command entry must not stay selected as if it were a source. The binding itself is
        // left alone.
        DbConnCombobox->setCurrentIndex(-1);
        if (RequestDataSourceWindow)
            RequestDataSourceWindow();
        return;
    }
    if (index < 1 || index > SourceIds.size())
        return;
    // One template uses one source: every control bound to a source follows.
    RenameBoundDataSource(2, SourceIds[index - 1]);
    // Gives the selected control the new source while the table and field are still the old ones;
    // the second call, after opening, writes the names then selected.
    ApplyBindingFromPanel();
    Lists.Clear();
    Lists.ForgetFields();
    Lists.LastTableListSource.clear();
    // The field combo box still shows the old field here, so OpenBoundDataSource carries its name
    // over to the new source.
    OpenBoundDataSource(SourceValues[index - 1], SourceTypes[index - 1], QString());
    ApplyBindingFromPanel();
}

void TBindingGroup::TableChanged(int index)
{
    if (!RadioButton3->isChecked() || index < 0)
        return;
    const int entry = DbConnCombobox->currentIndex();
    if (entry < 1 || entry > SourceIds.size())
        return;
    // The table name is taken from the item before the call, because the call clears and refills
    // the same combo box.
    OpenBoundDataSource(SourceValues[entry - 1], SourceTypes[entry - 1], DbTableCombobox->itemText(index));
    ApplyBindingFromPanel();
    // Comes last because it passes on the table selected after the refill and the fields read for
    // it.
    RenameBoundTable(2, DbTableCombobox->currentText(), Lists.Fields);
}

void TBindingGroup::PickDictEntryClick()
{
    IQAPDataBind *b = bind();
    if (!b || !PickDictEntry)
        return;
    QString innerId, title;
    if (!PickDictEntry(innerId, title))
        return;
    EdBindId->setText(title);
    // InnerId goes into the source name and the title into the field name, which is the one
    // ShowControlBinding displays for kind 0. ApplyBindingFromPanel then adds the kind.
    b->SetDataSourceName(innerId);
    b->SetFieldName(EdBindId->text());
    ApplyBindingFromPanel();
}

void TBindingGroup::UnbindClick()
{
    IQAPDataBind *b = bind();
    if (!b)
        return;
    // The names first: an unbound design object keeps its source name.
    b->SetDataSourceName(QString());
    b->SetTableName(QString());
    b->SetFieldName(QString());
    b->SetBoundValue(QString());
    b->SetBindKind(-1);
    // Reselect gets the control so that the designer can refresh its selection; without that
    // callback only this panel is refreshed.
    if (Reselect)
        Reselect(m_control);
    else
        ShowControlBinding(m_control);
}

// Runs UnbindClick for each matching control by making it m_control for the moment, so Reselect is
// also called for each. The former selection is put back at the end.
void TBindingGroup::BatchUnbindClick()
{
    const TClearBindChoice choice = AskClearBind ? AskClearBind() : TClearBindChoice();
    // A QPointer, so a control destroyed during the run is not selected again.
    const QPointer<QWidget> selected = m_control;
    const TControlList &list = DesignerControlList();
    for (int i = 0; i < list.Count(); ++i) {
        QWidget *control = list.Control(i);
        IQAPDataBind *b = control ? DesignInterfaceOf<IQAPDataBind>(control) : nullptr;
        if (!b || !BatchUnbindWanted(b->GetBindKind(), choice))
            continue;
        m_control = control;
        UnbindClick();
    }
    m_control = selected;
    if (selected) {
        if (Reselect)
            Reselect(selected);
        else
            ShowControlBinding(selected);
    }
}

void TBindingGroup::HelpClick()
{
    AppMessageBox(nullptr, BindingHelpText, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
