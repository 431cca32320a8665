#include "HistoryPagePanel.h"

#include "common/base/Log.h"
#include "printmodel/job/PrintRenderer.h"

#include <QPainter>

#include <exception>

THistoryPagePanel::THistoryPagePanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void THistoryPagePanel::SetRecord(const std::optional<TStoredPrintRecord> &record)
{
    FJob.reset();
    if (record) {
        FJob = record->Job;
        UnrotatePrintJob(&*FJob);
        QSize extent(0, 0);
        for (int i = 0; i < FJob->ItemCount(); ++i) {
            const TPrintRect r = FJob->Item(i).PrintRect();
            extent = extent.expandedTo(QSize(r.Right, r.Bottom));
        }
        setMinimumSize(extent.boundedTo(QSize(20000, 20000)));
    } else {
        setMinimumSize(0, 0);
    }
    update();
}

void THistoryPagePanel::Draw(QPainter &painter) const
{
    if (!FJob)
        return;
    try {
        RenderPrintJob(&*FJob, &painter, 0, 0, rpAll);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("历史打印记录: %1").arg(QString::fromUtf8(e.what())));
    }
}

void THistoryPagePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Draw(painter);
}

QImage THistoryPagePanel::Render(const QSize &size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter);
    return image;
}
