#pragma once

#include "waybill/print/PrinterSystem.h"

struct stat;

// The device and inode of a file as TDocumentTrace keeps them.
QString FileIdOf(const struct stat &st);

// A printer that writes a file stages its document beside that file ("<file>.~qapXXXXXX.part") and
// hands it over by renaming it; nullptr for any other printer.
std::unique_ptr<TStagedDocument> StageBesideOutputFile(QPrinter *printer);
// A printer on a CUPS queue stages its document in a file of the program's staging folder and
// hands it over as a job of the queue with the options Qt would send; nullptr for any other
// printer.
std::unique_ptr<TStagedDocument> StageForCupsQueue(QPrinter *printer);
