#pragma once

#include "datasources/readers/SourceReader.h"

#include "common/base/AppConstants.h"   // ExcelTestFileName: a moved workbook of that name is
                                        // looked for in the program folder

#include <QString>
#include <QStringList>


// The table and field lists of the designer's binding group for one opened source, with what
// they remember between openings: the field list is refilled only when the table or the source
// changed, the table list only when the source changed.
class TBoundSourceLists
{
public:
    QStringList Tables;        // upper-case names
    int TableIndex = -1;
    bool TablesEnabled = true;
    QStringList Fields;
    QString FieldText;         // the chosen field ("" for none)
    TSourceTable Data;         // the rows read

    QString LastBoundSource, LastBoundTable;
    QString LastTableListSource;

    // Opens a source and fills the lists. False with a message for the user (empty when the
    // file is simply missing: the lists are cleared and nothing is shown).
    bool Open(const QString &sourceText, int kind, const QString &preferredTable, QString &message);
    void Clear();
    // Forgets the source and table of the last field list (the next opening reloads the fields).
    void ForgetFields();
};
