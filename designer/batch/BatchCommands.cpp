#include "designer/batch/BatchCommands.h"

#include "designer/dialogs/FrmNum.h"

#include "common/ui/MessageService.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "waybill/print/PrintDialogs.h"

#include <QFontComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>

namespace {

const QString kHint = QStringLiteral("提示");

bool IsSelected(QWidget *selected)
{
    if (selected && !selected->isHidden())
        return true;
    AppMessageBox(nullptr, QStringLiteral("未选择组件，无法对齐!!!"), kHint, MB_ICONERROR);
    return false;
}

void Unsupported()
{
    AppMessageBox(nullptr, QStringLiteral("组件不支持此操作!!!"), kHint, MB_ICONERROR);
}

bool HasStoreFlag(QWidget *control)
{
    return DesignInterfaceOf<IQAPDBStore>(control) != nullptr;
}

// The selected control with a store flag; the refusal is shown otherwise.
bool IsSelectedWithStoreFlag(QWidget *selected)
{
    if (!IsSelected(selected))
        return false;
    if (!HasStoreFlag(selected)) {
        Unsupported();
        return false;
    }
    return true;
}

QString ClassOf(const QWidget *control)
{
    return QString::fromLatin1(control->metaObject()->className());
}

bool SameClass(const QWidget *a, const QWidget *b, bool exact)
{
    return ClassOf(a).compare(ClassOf(b), exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Shown on the page: hidden (deleted) controls stay out of every command.
bool IsShown(const QWidget *control)
{
    return control && !control->isHidden();
}

QList<QWidget *> Peers(const QList<QWidget *> &controls, QWidget *selected, bool exactClass)
{
    QList<QWidget *> peers;
    for (QWidget *c : controls)
        if (c && c != selected && IsShown(c) && SameClass(c, selected, exactClass))
            peers.append(c);
    return peers;
}

bool TightColumn(const QWidget *c, const QWidget *selected)
{
    return std::abs(c->x() - selected->x()) < 3 && std::abs(c->width() - selected->width()) < 3;
}

QList<QWidget *> TightColumnPeers(const QList<QWidget *> &controls, QWidget *selected)
{
    QList<QWidget *> peers;
    for (QWidget *c : Peers(controls, selected, false))
        if (TightColumn(c, selected))
            peers.append(c);
    return peers;
}

}   // namespace

bool AlignRowPeers(const QList<QWidget *> &controls, QWidget *selected, bool exactClass)
{
    if (!IsSelected(selected))
        return false;
    for (QWidget *c : Peers(controls, selected, exactClass))
        if (std::abs(c->y() - selected->y()) < 10)
            c->setGeometry(c->x(), selected->y(), c->width(), selected->height());
    return true;
}

bool AlignColumnPeers(const QList<QWidget *> &controls, QWidget *selected, bool exactClass)
{
    if (!IsSelected(selected))
        return false;
    for (QWidget *c : Peers(controls, selected, exactClass))
        if (std::abs(c->x() - selected->x()) < 8 && std::abs(c->width() - selected->width()) < 10)
            c->setGeometry(selected->x(), c->y(), selected->width(), selected->height());
    return true;
}

bool SetColumnStoreFlags(const QList<QWidget *> &controls, QWidget *selected)
{
    if (!IsSelectedWithStoreFlag(selected))
        return false;
    const int flag = DesignInterfaceOf<IQAPDBStore>(selected)->GetDbStoreFlag();
    for (QWidget *c : TightColumnPeers(controls, selected))
        if (IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(c))
            store->SetDbStoreFlag(flag);
    return true;
}

bool ClearColumnReadOnly(const QList<QWidget *> &controls, QWidget *selected)
{
    if (!IsSelectedWithStoreFlag(selected))
        return false;
    for (QWidget *c : TightColumnPeers(controls, selected))
        if (auto *edit = qobject_cast<TQAPEdit *>(c))
            edit->setReadOnly(false);
    return true;
}

bool ClearColumnRightButton(const QList<QWidget *> &controls, QWidget *selected)
{
    if (!IsSelectedWithStoreFlag(selected))
        return false;
    for (QWidget *c : TightColumnPeers(controls, selected))
        if (auto *edit = qobject_cast<TQAPEdit *>(c))
            edit->ShowRightQuickConfig = false;
    return true;
}

bool SetLeftWidthByStoreFlag(const QList<QWidget *> &controls, QWidget *selected)
{
    if (!IsSelectedWithStoreFlag(selected))
        return false;
    const int flag = DesignInterfaceOf<IQAPDBStore>(selected)->GetDbStoreFlag();
    for (QWidget *c : Peers(controls, selected, false)) {
        IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(c);
        if (store && store->GetDbStoreFlag() == flag)
            c->setGeometry(selected->x(), c->y(), selected->width(), c->height());
    }
    return true;
}

int AskBatchOffset()
{
    TInputRequest request;
    request.Caption = QStringLiteral("请输入");
    request.Prompt = QStringLiteral("类别名称:");
    request.DefaultText = QStringLiteral("0");
    const TInputAnswer answer = MessageService().Input(request);
    if (!answer.Confirmed)
        return 0;
    bool ok = false;
    const int offset = answer.Text.trimmed().toInt(&ok);
    return ok ? offset : 0;
}

void MoveAllControls(const QList<QWidget *> &controls, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (QWidget *c : controls)
        if (IsShown(c))
            c->move(c->x() + dx, c->y() + dy);
}

void MoveAllHorizontally(const QList<QWidget *> &controls)
{
    MoveAllControls(controls, AskBatchOffset(), 0);
}

void MoveAllVertically(const QList<QWidget *> &controls)
{
    MoveAllControls(controls, 0, AskBatchOffset());
}

std::optional<TBatchFontChoice> AskBatchFontDialog(const TBatchFontChoice &initial)
{
    TFrmFont dialog;
    QRadioButton *align[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3};
    if (initial.Alignment >= 1 && initial.Alignment <= 3)
        align[initial.Alignment - 1]->setChecked(true);
    dialog.FontComboBox->setCurrentFont(QFont(initial.FontName));
    dialog.FontComboBox->setEditText(initial.FontName);
    dialog.IntEdit1->setText(QString::number(initial.FontSize));
    dialog.exec();
    if (!dialog.Confirmed)
        return std::nullopt;
    TBatchFontChoice choice;
    choice.Alignment = dialog.RadioButton2->isChecked() ? 2 : dialog.RadioButton3->isChecked() ? 3 : 1;
    choice.FontSize = dialog.IntEdit1->text().toInt();
    choice.FontName = dialog.FontComboBox->currentText();
    return choice;
}

bool BatchFont(const QList<QWidget *> &controls, QWidget *selected, const TAskBatchFont &ask)
{
    if (!IsSelected(selected))
        return false;
    IQAPTextDesign *model = DesignInterfaceOf<IQAPTextDesign>(selected);
    if (!DesignInterfaceOf<IQAPFontDesign>(selected) || !model) {
        Unsupported();
        return false;
    }
    TBatchFontChoice initial;
    initial.FontName = model->GetFontName();
    initial.FontSize = model->GetFontSize();
    const int style = model->GetTextStyle();
    initial.Alignment = style >= 1 && style <= 3 ? style : 0;
    const std::optional<TBatchFontChoice> choice = ask(initial);
    if (!choice)
        return false;
    QList<QWidget *> column = TightColumnPeers(controls, selected);
    column.prepend(selected);
    for (QWidget *c : column) {
        IQAPTextDesign *text = DesignInterfaceOf<IQAPTextDesign>(c);
        if (!text || !HasStoreFlag(c))
            continue;
        text->SetFontName(choice->FontName);
        text->SetFontSize(choice->FontSize);
        text->SetTextStyle(choice->Alignment);
    }
    return true;
}

std::optional<int> AskNumberTypeDialog()
{
    TFrmNum dialog;
    dialog.exec();
    if (!dialog.Confirmed)
        return std::nullopt;
    return dialog.ChosenType();
}

bool BatchNumberType(const QList<QWidget *> &controls, QWidget *selected, const TAskNumberType &ask)
{
    const std::optional<int> type = ask();
    if (!type)
        return false;
    if (*type < 1 || *type > 3) {
        AppMessageBox(nullptr, QStringLiteral("未选择类型!!!"), kHint, MB_ICONERROR);
        return false;
    }
    if (!IsSelectedWithStoreFlag(selected))
        return false;
    const TEditDisplayFormat format = *type == 1 ? dfInteger : *type == 2 ? dfDecimal : dfCurrency;
    for (QWidget *c : controls) {
        auto *edit = qobject_cast<TPCostomEdit *>(c);
        if (edit && IsShown(edit) && TightColumn(edit, selected))
            edit->SetDisplayFormat(format);
    }
    return true;
}

bool GoodsLineNumbers(QWidget *selected)
{
    if (!IsSelected(selected))
        return false;
    Unsupported();
    return false;
}

int ShrinkValue(int value)
{
    // Trunc(value * 0.92), exactly.
    return int(qint64(value) * 92 / 100);
}

bool ShrinkPage(TEditPanels *page, const QList<QWidget *> &controls)
{
    if (!page || !page->Picture() || page->Picture()->Image.width() == 0
        || page->Picture()->Image.height() == 0)
        return false;
    const QImage &image = page->Picture()->Image;
    TQapPicture shrunk;
    shrunk.SetImage(image.scaled(ShrinkValue(image.width()), ShrinkValue(image.height()),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    page->SetImageData(JpegToBase64(&shrunk));
    for (QWidget *c : controls) {
        if (!c)
            continue;
        const bool keepWidth = c->inherits("TQAPCheckBox");
        c->setGeometry(ShrinkValue(c->x()), ShrinkValue(c->y()),
                       keepWidth ? c->width() : ShrinkValue(c->width()), c->height());
    }
    return true;
}
