// Stored print records of the history: the first byte chooses the compressed form, the rest is
// the record text.
#include "printmodel/job/StoredPrintRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    auto record = DecodeStoredPrintRecord((data[0] & 1) != 0, text);
    if (record)
        ScalePrintJob(&record->Job, record->ScaleX, record->ScaleY);
    return 0;
}
