#pragma once

#include <QString>

#include <cstdint>
#include <functional>

struct TDbEditInfo;
// Answers true when the description's field is valid; may throw a std::exception whose
// message becomes ErrorText.
using TDbEditValidate = std::function<bool(TDbEditInfo &info)>;

// One column of a table the generic table editor edits.
struct TDbEditInfo
{
    QString FieldName;
    QString Caption;
    QString HintText;
    std::uint8_t FieldKind = 0;  // 1 string, 3 integer, 5 Boolean, 6 float, 7 currency,
                                 // 11 date-time, 18 memo, 25 64-bit integer
    std::uint16_t MaxLength = 0;
    bool ReadOnly = false;
    bool AutoValue = false;  // made by the database at insert, never updated
    int Index = 0;           // also the Tag of its label and editor
    bool Found = false;
    bool Invalid = false;
    QString ErrorText;
    QString SqlValue;  // the value last put into an INSERT or UPDATE, as text
    bool HasLookup = false;
    QString LookupCodeField, LookupNameField, LookupColumnCaptions, LookupSql, LookupAlias,
        LookupResultName, LookupKeyField;
    int PopupWidth = 0;
    TDbEditValidate OnValidate;
    int MinWidth = 0;
    bool NewRow = false;

    // Shown descriptions get a label, an editor and a grid column.
    bool Shown() const { return !(AutoValue && !ReadOnly); }
};
