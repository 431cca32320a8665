#pragma once

// Rows of pasted texts and the fields the address panel's recognise command must fill on a page
// with every recipient field; regions are checked only where a row gives them.

#include "RecipientPage.h"

struct TFormRow
{
    const char *Text, *Company, *Name, *Mobile, *Landline, *Phones, *Address, *Zip;
    const char *Province = nullptr, *City = nullptr, *County = nullptr;
};

class PastedFormsFixture : public RecipientPageFixture
{
protected:
    void ExpectRows(std::initializer_list<TFormRow> rows)
    {
        for (const TFormRow &r : rows) {
            SCOPED_TRACE(r.Text);
            TPage p = MakePage();
            ClickRecognise(QString::fromUtf8(r.Text));
            std::map<int, const char *> expected{{1, r.Company}, {2, r.Name},    {4, r.Address},
                                                 {6, r.Landline}, {7, r.Mobile}, {14, r.Phones}};
            if (r.Province)
                expected.insert({{33, r.Province}, {34, r.City}, {35, r.County}});
            for (const auto &[flag, value] : expected)
                EXPECT_EQ(p.Fields[flag]->text(), QString::fromUtf8(value)) << "store number " << flag;
            EXPECT_EQ(p.Zip->GetCellText(), QString::fromUtf8(r.Zip));
        }
    }
};
