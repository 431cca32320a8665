// The run-time panel of the product serial number and its counter reset dialogs.

#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/ProductSerialFrm.h"

#include "printmodel/controls/GoodsSN.h"

#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"
#include "common/ui/XAdditional.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"

#include <QRadioButton>

namespace {

void SetPointSize(QWidget *widget, int size)
{
    QFont f = widget->font();
    f.setPointSize(size);
    widget->setFont(f);
}

}   // namespace

// Builds the settings one under another: y holds the top of the next control and grows by each
// control's height and a gap. The caption is set before the null check, so a call without a parent
// still answers the caption but builds nothing.
void TProductSerialDesigned::BuildRunSettings(QWidget *parent, int, QString &caption)
{
    caption = FSerialName.trimmed().isEmpty() ? GetHelpText() : FSerialName;
    if (!parent)
        return;
    const QString id = Serial()->GetID();
    FResetButtons.clear();
    int y = 10;
    for (int i = 0; i < FRules.Count(); ++i) {
        const TSerialRule rule = FRules.Rule(i);
        switch (rule.Kind()) {
        case skDict: {
            auto *hint = new TXLabel(QStringLiteral("数据字典中的数据，必须符合条码的取值范围"), parent);
            hint->setWordWrap(true);
            SetPointSize(hint, 9);
            hint->setStyleSheet(QStringLiteral("color: #5487E7"));   // the stored colour 15173460 (BGR)
            hint->setGeometry(10, y, 280, 36);
            y += 40;
            QList<TSerialDictEntry> entries;
            try {
                entries = ReadSerialDictEntries(rule.DictDir());
            } catch (const std::exception &e) {
                // A dictionary that cannot be read is only logged; the group then shows without
                // choices, 30 pixels high, and the other segments still follow.
                LogError(QStringLiteral("产品流水号 字典分类: ") + SerialErrorText(e));
            }
            auto *group = new TXRadioGroup(parent);
            group->setTitle(rule.Name());
            SetPointSize(group, 10);
            QStringList titles;
            QList<qint64> ids;
            // Titles and ids grow in step, so the index of a chosen button is also the index of
            // its entry id.
            for (const TSerialDictEntry &entry : entries) {
                titles << entry.Title;
                ids << entry.Id;
            }
            group->SetItems(titles);
            // Thirty pixels an entry and thirty more: three entries give 120. With y at 10 on
            // entry, the hint moves it to 50 and the group to 50 + 120 + 10 = 180.
            const int height = 30 * int(entries.size()) + 30;
            group->setGeometry(10, y, 260, height);
            // The current choice shows without counting as a new one.
            group->blockSignals(true);
            group->SetItemIndex(int(ids.indexOf(rule.Value())));
            group->blockSignals(false);
            // ids is captured by value because the handler runs after this loop's lists are gone;
            // the range check drops an index that names no entry, such as -1.
            connect(group, &TXRadioGroup::ItemIndexChanged, this, [this, i, ids](int index) {
                if (index >= 0 && index < ids.size())
                    ChooseDictEntry(i, ids.at(index));
            });
            y += height + 10;
            break;
        }
        case skTyped: {
            QString title = rule.Name();
            if (rule.PerOperator())
                title += QStringLiteral("(只对当前操作员)");
            auto *label = new TXLabel(title, parent);
            SetPointSize(label, 10);
            label->setGeometry(10, y, 160, 22);
            y += 24;
            auto *spin = new TWholeNumberSpinBox(parent);
            // The upper end is kept from falling below the lower: a rule of 5 to 0 gives 5 to 5.
            spin->setRange(rule.MinValue(), std::max(rule.MinValue(), rule.MaxValue()));
            spin->setGeometry(10, y, 120, 24);
            y += 34;
            // A saved last value takes the place of the rule's own. It goes into the rule set as
            // well as the edit, before BuildSerialText runs at the end.
            if (const std::optional<int> last = ReadSerialLastValue(id, rule.LastValueIdx(), rule.PerOperator())) {
                TSerialRule loaded = rule;
                loaded.SetValue(*last);
                SetRule(loaded.Rec, i);
                spin->setValue(*last);
            } else {
                spin->setValue(rule.Value());
            }
            // Connected after the value is set, so loading does not run SetTypedValue.
            connect(spin, &QSpinBox::valueChanged, this, [this, i](int value) { SetTypedValue(i, value); });
            break;
        }
        case skCounter: {
            auto *button = new TXSpeedButton(parent);
            button->setText(QStringLiteral("重设计数器[") + rule.Name() + QStringLiteral("]"));
            SetPointSize(button, 9);
            button->setGeometry(10, y, 150, 30);
            FResetButtons.insert(i, button);
            connect(button, &QToolButton::clicked, this, [this, i] { ResetCounter(i); });
            y += 40;
            break;
        }
        case skDateShort:
        case skDateMedium:
        case skDateLong: {
            if (!rule.HandDate())
                break;
            auto *calendar = new TXMonthCalendar(parent);
            SetPointSize(calendar, 10);
            calendar->setGeometry(5, y, 287, 153);
            calendar->setSelectedDate(FHandDate.date());
            connect(calendar, &QCalendarWidget::clicked, this, [this](QDate date) { SetHandDate(date); });
            y += 163;
            break;
        }
        default:
            break;
        }
    }
    // The widget two levels above the parent is fitted to the content: its width stays, its height
    // becomes the final y plus 50. With fewer than two levels above, nothing is resized.
    if (QWidget *outer = parent->parentWidget())
        if (QWidget *grand = outer->parentWidget())
            grand->resize(grand->width(), y + 50);
    BuildSerialText();
}

// Shows the current value, asks for consent and then for a new start, and writes only after both.
// A bill counter takes its start from a range dialog, any other from a typed number. The returns
// ahead of RestartSerialCounter leave the counter as it was.
void TProductSerialDesigned::ResetCounter(int segment)
{
    if (segment < 0 || segment >= FRules.Count())
        return;
    const TSerialRule rule = FRules.Rule(segment);
    qint64 current = 0;
    try {
        current = GetSerialCounter(rule.Counter(), 0);
    } catch (const std::exception &e) {
        ErrorBox(rule.Name() + QStringLiteral(": ") + SerialErrorText(e));
        return;
    }
    // No is the default button, so a stray Enter does not reset; any answer but Yes ends the
    // method.
    const unsigned question = MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION;
    if (rule.BillMode()) {
        const QString text = rule.Name() + QStringLiteral("\r\n") + QStringLiteral("当前票据号: ")
                             + QStringLiteral("\r\n") + QString::number(current);
        if (MessageService().MessageBox(text, QStringLiteral("重置票据号?"), question) != IDYES)
            return;
        TSerialBillRange range;
        // An unset dialog function and a refused dialog end alike, with the message and no change.
        if (!ProductSerialRangeDialog || !ProductSerialRangeDialog(rule.Width(), rule.MaxValue(), range)) {
            MessageService().MessageBox(QStringLiteral("请输入有效的票据号"), QStringLiteral("错误"),
                                        MB_OK | MB_ICONERROR);
            return;
        }
        try {
            RestartSerialCounter(rule.Counter(), range.First);
        } catch (const std::exception &e) {
            ErrorBox(rule.Name() + QStringLiteral(": ") + SerialErrorText(e));
            return;
        }
        // The counter has already restarted here, so a range that cannot be stored is only
        // reported; the method still stops the button's flashing and rebuilds the text.
        if (!StoreSerialBillRange(Serial()->GetID(), segment, range))
            ErrorBox(rule.Name() + QStringLiteral(": 票据范围未能保存"));
        if (TXSpeedButton *button = ResetButton(segment))
            button->BoFlash = false;
        BuildSerialText();
        return;
    }

    const QString text = rule.Name() + QStringLiteral("\r\n") + QStringLiteral("当前计数器的值: ")
                         + QStringLiteral("\r\n") + QString::number(current);
    if (MessageService().MessageBox(text, QStringLiteral("重置流水号?"), question) != IDYES)
        return;
    TInputRequest request;
    request.Caption = QStringLiteral("请输入计数器的新值");
    request.Prompt = QStringLiteral("范围") + QString::number(rule.MinValue()) + QStringLiteral("-")
                     + QString::number(rule.MaxValue());
    const TInputAnswer answer = MessageService().Input(request);
    if (!answer.Confirmed)
        return;
    bool ok = false;
    const qint64 value = answer.Text.trimmed().toLongLong(&ok);
    // Limits of 0 and 0 mean no limits. With 1 to 9999, 10000 is refused; with 0 to 0 it is taken.
    // Empty or non-numeric text, or a number beyond 64 bits, leaves ok false and is refused either
    // way.
    const bool unlimited = rule.MinValue() == 0 && rule.MaxValue() == 0;
    if (!ok || (!unlimited && (value < rule.MinValue() || value > rule.MaxValue()))) {
        MessageService().MessageBox(QStringLiteral("请输入有效的计数器新值"), QStringLiteral("错误"),
                                    MB_OK | MB_ICONERROR);
        return;
    }
    try {
        RestartSerialCounter(rule.Counter(), value);
    } catch (const std::exception &e) {
        ErrorBox(rule.Name() + QStringLiteral(": ") + SerialErrorText(e));
        return;
    }
    BuildSerialText();
}
