#pragma once

#include "waybill/print/PrinterSystem.h"

#include <QString>

// Why a finished document did not reach the printer, as the failure box says it. A document the
// printer may hold may have printed: the box says so, and its numbers stay used.
QString HandOverFailureText(TStagedDocument::THandOver handed, const QString &why);
// The error-log line of a failed print, with the printer's reason, on one line.
void LogPrintFailure(const QString &reason);
