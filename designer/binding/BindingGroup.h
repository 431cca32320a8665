#pragma once

#include "datasources/readers/BoundSourceLists.h"
#include "designer/binding/FrmClearBind.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class IQAPDataBind;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "查看说明" of the binding group.
inline const QString BindingHelpText = QStringLiteral(
    "  请勿为一个模版设置多个Excel文件，或一个Excel文件中的多个工作区(Sheet)\r\n若您如此设置，运行此模版时，只能使用一个"
    "Excel文件中的一个工作区\r\n \r\n推荐一个模版，只使用一个Excel文件的一个工作区");

// The designer's binding group: the kind of a control's binding (dictionary entry, dictionary
// category, field of an outside data source, product serial), its lists and the unbind button.
class TBindingGroup : public QWidget
{
    Q_OBJECT
public:
    explicit TBindingGroup(QWidget *parent = nullptr);

    // The data-source window and the reselection after unbinding, set by the designer.
    std::function<void()> RequestDataSourceWindow;
    std::function<void(QWidget *control)> Reselect;
    // The batch-unbinding dialog: the kinds to clear.
    std::function<TClearBindChoice()> AskClearBind;
    // The dictionary entry picker: true with the entry's InnerId and title.
    std::function<bool(QString &innerId, QString &title)> PickDictEntry;

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QLineEdit *EdBindId;
    QPushButton *XBitBtn2;
    QComboBox *Cb_DictDir, *DbConnCombobox, *DbTableCombobox, *CBFieldCombobox, *SerialCombobox;
    QLabel *LblSource, *LblTable, *LblField;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    // Parallel lists (hidden combo boxes of the form).
    QStringList DictDirIds;                 // XComboBox2
    QList<int> SourceTypes;                 // ConnTypeCombobox
    QStringList SourceIds, SourceValues;    // XComboBox4, ConnStrCombobox
    QList<QPointer<QWidget>> SerialControls;

    TBoundSourceLists Lists;

    void LoadBindingLists();
    void ShowBindingKind(int kind);
    // Shows the binding of a control (none: the group is cleared).
    void ShowControlBinding(QWidget *control);
    void ApplyBindingFromPanel();
    void ListProductSerialControls();
    // OpenBoundDataSource: fills the table and field lists; messages through the message service.
    void OpenBoundDataSource(const QString &source, int kind, const QString &preferredTable);

    void SourceChanged(int index);
    void TableChanged(int index);
    void PickDictEntryClick();
    void UnbindClick();
    // "批量取消绑定": every control of the designer's list whose kind the dialog names.
    void BatchUnbindClick();
    void HelpClick();

private:
    void fillTableAndFieldLists();
    IQAPDataBind *bind() const;
    QPointer<QWidget> m_control;
    bool m_loading = false;
};
