#include "common/ui/QtMessageService.h"

#include "common/ui/DialogUi.h"
#include "common/ui/FrmWait.h"
#include "common/ui/InputStrFrm.h"
#include "common/ui/WholeNumberEdit.h"
#include "common/ui/SelFrmUtils.h"
#include "common/ui/XStandard.h"
#include "common/base/CommFun.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QWidget>

namespace {

QWidget *Owner()
{
    return QApplication::activeWindow();
}

void CentreOnDesktop(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// Ctrl+C in a box copies its caption and text, as the copy hint some boxes begin with says (Qt
// does it on Windows only). The key reaches the box from whichever of its buttons has the focus.
class TBoxCopy : public QObject
{
public:
    explicit TBoxCopy(QMessageBox *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(m_box->windowTitle() + QStringLiteral("\n") + m_box->text());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMessageBox *m_box;
};

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

TQtMessageService::~TQtMessageService() = default;

int TQtMessageService::MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, Owner());
    new TBoxCopy(&box);   // owned by the box
    QList<QPair<QPushButton *, int>> buttons;
    auto add = [&](const QString &label, QMessageBox::ButtonRole role, int code) {
        buttons.append({box.addButton(label, role), code});
    };
    switch (flags & MB_BUTTONMASK) {
    case MB_YESNO:
        add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, IDYES);
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, IDNO);
        break;
    case MB_YESNOCANCEL:
        add(QStringLiteral("是(&Y)"), QMessageBox::YesRole, IDYES);
        add(QStringLiteral("否(&N)"), QMessageBox::NoRole, IDNO);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_OKCANCEL:
        add(QStringLiteral("确定"), QMessageBox::AcceptRole, IDOK);
        add(QStringLiteral("取消"), QMessageBox::RejectRole, IDCANCEL);
        break;
    default:
        add(QStringLiteral("确定"), QMessageBox::AcceptRole, IDOK);
        break;
    }
    const int defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex].first);
    if (flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (const auto &[button, code] : buttons)
        if (box.clickedButton() == button)
            return code;
    // Closed by Escape or the close box.
    return buttons.size() > 1 ? IDCANCEL : IDOK;
}

TInputAnswer TQtMessageService::Input(const TInputRequest &request)
{
    TFrmInputStr form(Owner());
    form.setWindowTitle(request.Caption);
    form.JvHTLabel1->setText(request.Prompt);
    if (request.IntegerOnly)
        form.SetIntegerOnly();
    if (request.Masked)
        form.Edit->setEchoMode(QLineEdit::Password);
    form.Edit->setText(request.DefaultText);
    form.SetOption(request.OptionCaption, request.OptionHandler);
    CentreOnDesktop(&form);
    form.exec();
    TInputAnswer answer;
    answer.Confirmed = form.Confirmed();
    if (answer.Confirmed)
        answer.Text = request.IntegerOnly ? WholeNumberText(form.Edit) : form.Edit->text();
    return answer;
}

int TQtMessageService::SelectFromList(const QString &caption, const QString &labelText,
                                      int defaultIndex, const QStringList &items)
{
    TSelFrm form(Owner());
    form.Setup(caption, labelText, defaultIndex, items);
    CentreOnDesktop(&form);
    form.exec();
    return form.XRadioGroup1->ItemIndex();
}

void TQtMessageService::ShowDialogUi(const QString &caption, const QString &text,
                                     const QString &linkCaption, const QColor &textColor,
                                     const QString &linkAddress)
{
    TDialogUiFrm form(Owner());
    form.Setup(caption, text, linkCaption, textColor, linkAddress);
    CentreOnDesktop(&form);
    form.exec();
}

QString TQtMessageService::GetSaveFileName(const QString &title, const QString &filter,
                                           const QString &defaultExt, const QString &defaultName)
{
    QFileDialog dialog(Owner(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    if (!defaultName.isEmpty())
        dialog.selectFile(defaultName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TQtMessageService::ShowWait(const QString &text)
{
    ShowCancellableWait(text, {});
}

void TQtMessageService::ShowCancellableWait(const QString &text, std::function<void()> onCancel)
{
    if (!m_wait)
        m_wait = new TFrmWait();
    m_wait->SetCancel(std::move(onCancel));
    m_wait->XLabel1->setText(text);
    CentreOnDesktop(m_wait);
    m_wait->show();
    m_wait->raise();
    m_wait->repaint();
}

void TQtMessageService::HideWait()
{
    if (m_wait)
        m_wait->hide();
}

void TQtMessageService::UpdateWait(const QString &text)
{
    if (!m_wait)
        return;
    m_wait->XLabel1->setText(text);
    m_wait->repaint();
}

TFrmWait *TQtMessageService::WaitWindow() const
{
    return m_wait;
}

namespace {
// The common functions' wait calls go to the real service's window.
const bool g_waitHooksSet = [] {
    SetWaitWindowHooks({[](const QString &message) { RealMessageService().ShowWait(message); },
                        [](const QString &message) { RealMessageService().UpdateWait(message); },
                        [] { RealMessageService().HideWait(); },
                        [] { return RealMessageService().WaitWindow(); }});
    return true;
}();
} // namespace

void TQtMessageService::Beep()
{
    QApplication::beep();
}
