#include "common/ui/QuickSelectFrm.h"

#include "common/db/FbHelpers.h"
#include "common/ui/XStandard.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>

namespace {

// The two states of a list item: a grey ring, or a green dot for the chosen one.
QIcon StateIcon(bool chosen)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(chosen ? QColor(0, 140, 0) : QColor(160, 160, 160), 1.5));
    painter.setBrush(chosen ? QColor(0, 170, 0) : Qt::transparent);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

} // namespace

TDbQuickSelectFrm::TDbQuickSelectFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(518, 142);
    XCheckBox1 = new TXCheckBox(this);
    XCheckBox1->setGeometry(24, 20, 300, 22);
    DbUiList = new QComboBox(this);
    DbUiList->setGeometry(24, 56, 289, 26);
    XButton1 = new QPushButton(QStringLiteral("确定"), this);
    XButton1->setGeometry(400, 96, 90, 28);
    connect(XButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(DbUiList, &QComboBox::currentIndexChanged, this, [this](int index) { ChoiceChanged(index); });
}

void TDbQuickSelectFrm::Fill(const QString &sql, const QString &nameField, const QString &idField,
                             qint64 preselectId)
{
    NameIdList.clear();
    TScopedQuery query;
    if (OpenQuerySql(query.Query, sql)) {
        try {
            for (query->First(); !query->Eof(); query->Next())
                NameIdList.append({query->FieldAsString(nameField).trimmed(), query->FieldAsInt64(idField)});
        } catch (const EFireBirdError &) {
            // a missing column ends the list
        }
    }
    const QSignalBlocker block(DbUiList);
    DbUiList->clear();
    int chosen = -1;
    for (int i = 0; i < NameIdList.size(); ++i) {
        const bool match = chosen < 0 && NameIdList.at(i).second == preselectId;
        if (match)
            chosen = i;
        DbUiList->addItem(StateIcon(match), NameIdList.at(i).first);
    }
    DbUiList->setCurrentIndex(chosen);
}

void TDbQuickSelectFrm::ChoiceChanged(int index)
{
    for (int i = 0; i < DbUiList->count(); ++i)
        DbUiList->setItemIcon(i, StateIcon(i == index));
}

TQuickSelectResult TDbQuickSelectFrm::Result() const
{
    TQuickSelectResult result;
    result.Checked = XCheckBox1->isChecked();
    const int index = DbUiList->currentIndex();
    result.Id = index >= 0 && index < NameIdList.size() ? NameIdList.at(index).second : -1;
    return result;
}

void ShowDbQuickSelect(const QString &checkCaption, bool checked, const QString &nameField,
                       TQuickSelectResult &result, const QString &sql, const QString &idField,
                       qint64 preselectId)
{
    TDbQuickSelectFrm form;
    form.Fill(sql, nameField, idField, preselectId);
    form.XCheckBox1->setText(checkCaption);
    form.XCheckBox1->setChecked(checked);
    form.exec();
    result = form.Result();
}
