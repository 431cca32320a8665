#pragma once

#include "printmodel/job/StoredPrintRecord.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The page of a stored print record as it was printed: every item (page background included),
// rotated texts shown unrotated, at the design scale. Empty when there is no record.
class THistoryPagePanel : public QWidget
{
    Q_OBJECT
public:
    explicit THistoryPagePanel(QWidget *parent = nullptr);
    void SetRecord(const std::optional<TStoredPrintRecord> &record);
    bool HasRecord() const { return FJob.has_value(); }
    // The page drawn on a white picture of the given size.
    QImage Render(const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Draw(QPainter &painter) const;
    std::optional<TPrintJobRec> FJob;
};
