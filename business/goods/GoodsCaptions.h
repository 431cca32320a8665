#pragma once

#include <QList>
#include <QString>

// The renamable captions of the goods fields: the text setting AppId * 100000 + number of the
// settings store overrides the default caption.
struct TGoodsCaption
{
    int Number;         // 10000 .. 10013
    QString FieldName;  // the list column it titles; empty for 10006, 10007 and 10013's grid
    QString Caption;    // default caption of the goods window
};

const QList<TGoodsCaption> &GoodsCaptions();
// The settings number of a configuration number.
int GoodsCaptionSettingId(int number);
// The stored caption, or def (the settings cache as it stands).
QString GoodsCaptionText(int number, const QString &def);
