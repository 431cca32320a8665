#pragma once

#include "address/recognize/ConsigneeBlock.h"

#include <QString>
#include <QStringList>

class TControlList;
struct TRegionTables;

// The parts of one pasted address, found by the splitter and the county rows of the database.
struct TAddressParts
{
    QString Normalised;
    TConsigneeBlock Block;   // name, phones, zip code, company and the address as written
    QStringList CityCheck;   // the cities standing as cities in the text, in their order
    QString Province;        // short form, or empty
    QString CountyCity;      // county-level city the text names
    QString County;          // county or district the text names
    QString City;            // the county-level city, else the city the text names
    QString Town;
    bool CountiesRead = true;   // false when the county query failed
    // What the fields leave out that the clerk may need: the recipients after the first, the
    // identity numbers.
    QStringList Notices;
};

// The text the region finder and the town rule see: form labels (ReplaceAddressLabels), tabs,
// 、, semicolons, 。, |, the ideographic space and the commas (， and ,) become blanks, 号 ends a
// token, full-width digits and punctuation become ASCII; the name a name label labels goes with
// its label, a name no label labels is parted from the text glued after it.
QString NormaliseAddressText(const QString &text, const QString &name = QString(), bool nameLabelled = false);
// The warning shown when the tokens name more than one city; empty when they do not.
QString CityCheckMessage(const QStringList &entries);
// The box recognition shows: the city-check warning, then the notices; empty when there is
// nothing to tell.
QString RecognitionMessage(const TAddressParts &parts);
// Splits the recipient's part of the text (CutSenderPart) and finds the regions it names (a field
// the text does not decide stays empty). Of two recipients' blocks only the first fills the
// parts; the notices name the others.
TAddressParts AnalyseAddress(const QString &text);
// The same over the given region rows (RegionTables()); without them no region is found.
TAddressParts AnalyseAddress(const QString &text, const TRegionTables *tables);

// The value recognition writes for a store number; false for a number it leaves alone. The
// phones field keeps a landline's area code unless the page has an area-code field.
bool AddressFieldValue(const TAddressParts &parts, int storeFlag, bool areaCodeField, QString &value);

// Fills the controls of the list from the text: each recipient field by its store number, the
// zip code into zip-code controls marked for the parser; a name, phone, zip code or company the
// page has no field for follows the address. Returns the RecognitionMessage for the caller to
// show, empty when there is nothing to tell.
[[nodiscard]] QString RecognizeAddressText(const QString &text, TControlList &controls);
