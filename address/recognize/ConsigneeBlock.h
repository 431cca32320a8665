#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A pasted consignee block read into the pieces the customer wrote. The name, the phones, the zip
// code and a company standing apart are taken out; labels, lone separators, masked and identity
// numbers are dropped; what is left is the address, as written and in its order.

// A name, a phone piece (a mobile may be written in groups: +86 138 1234 5678), a zip code or the
// company, as the customer wrote it.
struct TBlockUnit
{
    enum TKind { Name, Phone, Zip, Company } Kind = Name;
    QString Text;          // as written, its pieces joined by a blank
    QStringList Mobiles;   // a phone piece's mobiles, 11 digits each
    QStringList Written;   // each mobile as the phones field shows it: with its extension (13812345678-4567)
    QString Landline;      // a phone piece's landline, as written
};

struct TConsigneeBlock
{
    QList<TBlockUnit> Units;   // in text order
    QString Name, Company, Landline, Zip;
    QStringList Mobiles;   // every mobile, in text order
    QStringList Written;   // every mobile as the phones field shows it
    QString Address;       // the address pieces joined, each as written
    qsizetype Landlines = 0;   // the landlines read, the one taken among them
    bool NameLabelled = false;   // the name is what a name label labels
};

// The text with full-width digits and the full-width － ＋ （ ） ［ ］ ： ＃ made ASCII, and every
// picture or symbol (★ ● ☎ ✉, emoji, arrows) made blanks, one for each UTF-16 unit.
QString FoldAddressWidth(const QString &text);

// A middle dot that joins the parts of one name (阿卜杜拉·买买提): · • ‧ ・ ･ ∙ ⋅.
bool IsNameDot(QChar c);

TConsigneeBlock ReadConsigneeBlock(const QString &text);

// What parts the block: blanks and control characters, the ideographic space, commas, semicolons,
// 、, 。, | and colons. A full stop does not (No.5, 3.5号).
bool IsBlockSeparator(QChar c);

// Every landline and mobile of the block for one phones field: the landline (without its area
// code when the page has a field of its own for it), then the mobiles, "/" between them and
// none at either end.
QString BlockPhones(const TConsigneeBlock &block, bool dropAreaCode);
