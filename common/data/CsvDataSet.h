#pragma once

#include "DataSet.h"

#include <QList>
#include <QStringList>

#include <memory>

// A CSV file as a read-only data set: opening reads the whole file (UTF-8 or GBK, RFC 4180
// quoting); its header line names the fields (a blank name becomes "Field<n>"), every field is
// text, and each further line is a row (blank lines are skipped, missing cells are null, cells
// beyond the header are dropped). Opening throws EDatabaseError and leaves the data set closed
// for a file that cannot be read, has no header line, an unclosed quote or a name twice.
class TQAPCsvDataSet : public TDataSet
{
public:
    QString FileName;
    // Options of the platform's CSV data set, kept for its callers: the file is always loaded
    // whole and never written back.
    bool EnquoteBackslash = false;
    bool ExtendedHeaderInfo = false;
    bool LoadsFromFile = true;
    bool ReadOnly = false;

protected:
    void InternalInitFieldDefs() override;
    void InternalOpen() override;

private:
    QList<QStringList> m_rows;
};

// A new CSV data set with EnquoteBackslash, ExtendedHeaderInfo, LoadsFromFile and ReadOnly on.
std::unique_ptr<TQAPCsvDataSet> NewCsvDataSet();

// Appends a row to dest and copies every field of the CSV set's current row, as text, into
// dest's field of the same position; then posts. Throws EDatabaseError (dest's row cancelled)
// when dest has fewer fields or a text does not fit its field.
void AppendCsvRow(const TDataSet &csv, TDataSet &dest);
