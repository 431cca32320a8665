// The quick-setting buttons beside the run panel's edits: default text and font.
#include "waybill/templates/TemplateOpen.h"

#include "waybill/print/PrintDialogs.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"
#include "printmodel/page/TemplateXml.h"

#include <QFontComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>

namespace {

// Holds the replaceable font dialog. It starts empty, which makes RunFontDialog use the built-in
// one.
TFontDialogRunner &fontRunner()
{
    static TFontDialogRunner runner;
    return runner;
}

bool showFontDialog(TFontChoice &choice)
{
    TFrmFont dialog;
    dialog.IntEdit1->setText(QString::number(choice.Size));
    // A font that is not installed is added to the list. Otherwise the lookup below would give -1,
    // and confirming the dialog would lose the template's font name.
    if (dialog.FontComboBox->findText(choice.Name) < 0)
        dialog.FontComboBox->addItem(choice.Name);
    dialog.FontComboBox->setCurrentIndex(dialog.FontComboBox->findText(choice.Name));
    dialog.XCheckBox1->setChecked(choice.Bold);
    (choice.Style == 2 ? dialog.RadioButton2 : choice.Style == 3 ? dialog.RadioButton3 : dialog.RadioButton1)
        ->setChecked(true);
    dialog.exec();
    if (!dialog.Confirmed)
        return false;
    // The reverse of the selection above: styles 2 and 3 have their own buttons, and anything else
    // is 1. The caller's choice is written only after confirmation, so a cancelled dialog leaves
    // it as it was.
    choice.Style = dialog.RadioButton2->isChecked() ? 2 : dialog.RadioButton3->isChecked() ? 3 : 1;
    choice.Size = dialog.IntEdit1->text().toInt();
    choice.Name = dialog.FontComboBox->currentText();
    choice.Bold = dialog.XCheckBox1->isChecked();
    return true;
}

} // namespace

// Returns the previous runner so that the caller can put it back; passing an empty one restores
// the built-in dialog.
TFontDialogRunner SetFontDialogRunner(TFontDialogRunner runner)
{
    TFontDialogRunner old = std::move(fontRunner());
    fontRunner() = std::move(runner);
    return old;
}

bool RunFontDialog(TFontChoice &choice)
{
    return fontRunner() ? fontRunner()(choice) : showFontDialog(choice);
}

bool StoreDictEntryText(const QString &entryKey, const QString &text, QString *error)
{
    const TSqlParams key{{QStringLiteral("id"), entryKey.trimmed()}};
    TScopedQuery q;
    // The entry is counted first because an update that matches no row is not an SQL error, and a
    // wrong key would pass as saved. The error pointer must not be null, as each failure writes to
    // it.
    if (!OpenQuerySql(q.Query, QStringLiteral("select count(*) as N from PP_DictDetail where Trim(innerid) = :id"), key)) {
        *error = FbLastError;
        return false;
    }
    if (q->FieldAsInteger(QStringLiteral("N")) == 0) {
        *error = QStringLiteral("未找到默认文字的字典项: ") + entryKey.trimmed();
        return false;
    }
    if (!ExecQuerySql(q.Query, QStringLiteral("update PP_DictDetail set DictData = :text where Trim(innerid) = :id"),
                      true, {{QStringLiteral("text"), text}, {QStringLiteral("id"), entryKey.trimmed()}})) {
        *error = FbLastError;
        return false;
    }
    return true;
}

// Changes the live control and a copy of the page text together, finding the control in the text
// by class name and id. A control without the text or element interface returns the text
// unchanged, which EditFont takes as nothing to save.
QString ApplyFontToControl(QWidget *control, const TFontChoice &font, const QString &pageXml)
{
    auto *text = DesignInterfaceOf<IQAPTextDesign>(control);
    IQAPElment *element = ElementOf(control);
    if (!text || !element)
        return pageXml;
    text->SetFontName(font.Name);
    text->SetFontSize(font.Size);
    if (text->HasTextStyle())
        text->SetTextStyle(font.Style);
    text->SetFontBold(font.Bold);
    element->Reshow();
    const QString className = QString::fromLatin1(control->metaObject()->className());
    const QString id = element->GetID();
    QString xml = pageXml;
    xml = SetControlPropInXml(xml, className, id, QStringLiteral("FontName"), font.Name);
    xml = SetControlPropInXml(xml, className, id, QStringLiteral("FontSize"), QString::number(font.Size));
    xml = SetControlPropInXml(xml, className, id, QStringLiteral("TextStyle"), QString::number(font.Style));
    xml = SetControlPropInXml(xml, className, id, QStringLiteral("FontBold"),
                              font.Bold ? QStringLiteral("True") : QStringLiteral("False"));
    return xml;
}

int StoredLengthHook(int, int limit)
{
    return limit;
}

// The provider is asked at each call, so its present text wins over the stored PageXml.
QString TAddrBtn::CurrentPageText() const
{
    return TextProvider ? TextProvider() : PageXml;
}

void TAddrBtn::Click()
{
    if (FontOnly || Kind != Address) {
        EditFont();
        return;
    }
    if (!Edit)
        return;
    QString current;
    {
        // The block closes the query before the input box opens. A failed read is reported, and
        // the box then starts with an empty text.
        TScopedQuery q;
        if (OpenQuerySql(q.Query, QStringLiteral("select DictData from PP_DictDetail where Trim(innerid) = :id"),
                         {{QStringLiteral("id"), EntryKey.trimmed()}})) {
            if (q->RecordCount() > 0)
                current = q->FieldAsString(QStringLiteral("DictData")).trimmed();
        } else {
            ErrorBox(QStringLiteral("读取默认文字失败!\r\n") + FbLastError);
        }
    }
    const QString prompt = QStringLiteral("<b><font color=\"#0000FF\">点确定修改:</font>")
        + QStringLiteral("<b><font color=\"#FF0000\"> %1 </font>").arg(EntryTitle.toHtmlEscaped());
    // The input box handles events while it is open, so this button may be destroyed meanwhile.
    // The guarded pointer protects the font option as well as the code after the box.
    QPointer<TAddrBtn> self(this);
    QString typed;
    if (!InputTextWithOption(prompt, typed, current, QStringLiteral("修改默认文字"), QStringLiteral("设置字体"),
                             [self](QObject *) {
                                 if (self)
                                     self->EditFont();
                             }))
        return;
    // The button itself is tested first, since Edit is one of its members and may be read only
    // while it exists.
    if (!self || !Edit)
        return;
    const QString text = typed.trimmed();
    QString error;
    if (!StoreDictEntryText(EntryKey, text, &error))
        AppMessageBox(nullptr, QStringLiteral("保存失败!\r\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    Edit->setText(text);
}

void TAddrBtn::EditFont()
{
    if (!Edit)
        return;
    TFontChoice font;
    font.Name = Edit->font().family();
    // Qt returns -1 as the point size of a font set in pixels; 9 is used then.
    font.Size = Edit->font().pointSize() > 0 ? Edit->font().pointSize() : 9;
    font.Bold = Edit->font().bold();
    auto *text = DesignInterfaceOf<IQAPTextDesign>(Edit);
    if (text) {
        font.Name = text->GetFontName();
        font.Size = text->GetFontSize();
        font.Bold = text->GetFontBold();
        const int style = text->GetTextStyle();
        // The dialog knows styles 1 to 3 only, so a stored 0 or 5 is shown as 1.
        font.Style = style >= 1 && style <= 3 ? style : 1;
    }
    const TFontChoice before = font;
    if (!RunFontDialog(font))
        return;
    // "No change" is decided on the values, not on the page text.
    if (text && font.Name == before.Name && font.Size == before.Size && font.Style == before.Style
        && font.Bold == before.Bold)
        return;
    // Taken after the dialog has closed, so the font is applied to the page text as it is now.
    const QString start = CurrentPageText();
    const QString changed = ApplyFontToControl(Edit, font, start);
    // Equal texts mean that the control could not be changed or that the page already held these
    // values. Either way no save is started.
    if (changed == start || !SaveCallback)
        return;
    TWaitBox wait(QStringLiteral("请稍等! 正在保存设置..."));
    SaveCallback(changed, TemplateId, 1);
}
