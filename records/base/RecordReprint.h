#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

// The printer choice of a reprint: the printer dialog over the names, the chosen index (-1 the
// default printer); false when closed without confirming.
using TChoosePrinter = std::function<bool(const QStringList &names, int &index)>;
TChoosePrinter DefaultPrinterChooser();

// Asks for the printer of a reprint. None after "未发现打印机!" when the system has none and
// after "打印被取消" when the choice was cancelled; otherwise the chosen name (empty: default).
std::optional<QString> ChooseReprintPrinter(const TChoosePrinter &choose);
// A printer object for one reprint on the named printer (empty: the default one).
std::unique_ptr<QPrinter> NewReprintPrinter(const QString &name);
// Asks "按[是]继续打印，按[否]终止"; true on Yes.
bool AskContinueReprint();
// Prints one stored record again on the named printer; false with the reason.
bool ReprintRecord(bool compressed, const QString &printData, const QString &title, const QString &printerName,
                   QString *error);
