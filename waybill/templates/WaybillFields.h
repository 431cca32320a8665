#pragma once

#include <QList>
#include <QString>

// The waybill field catalogue: every remembered waybill field has a store code (a control's
// DbStoreFlag); the code names a VALUE_ column of PP_EXT_LETTER and a caption.

// The column number n of VALUE_n for a store code.
int StoreCodeToColumn(int code);
// The codes whose texts make the recipient and the sender address-book keys.
bool IsRecipientStoreCode(int code);
bool IsSenderStoreCode(int code);
// The codes of phone fields: landlines, their area code, mobiles, the sender's and the shop's
// phone.
bool IsPhoneStoreCode(int code);
// The longest text a value column keeps.
int StoreColumnLength(int column);

enum class TLetterFieldSet { None, Recipient, Sender };

struct TLetterField
{
    QString Caption;
    int Code;
    QString Group;   // the designer's box the choice stands in
    bool Hidden;     // a choice the designer does not show
};

// The 80 entries in the order of the waybill-record viewer's query-field list.
const QList<TLetterField> &LetterFieldCatalogue();
// The groups in the order the designer shows them.
const QStringList &LetterFieldGroups();
// The caption of the first entry with the code; "字段" and the code for a code without one.
QString StoreCodeCaption(int code);
// The entries whose code maps to the column.
QList<TLetterField> LetterFieldsOfColumn(int column);
