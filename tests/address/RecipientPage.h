#pragma once

// A page with every recipient field recognition fills and a zip box marked for the parser,
// recognised through the address panel's recognise command with the text on the clipboard.

#include "AddressFixture.h"

#include "address/recognize/AddressPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <map>

// Every field a text must give.
struct TExpectedFields
{
    const char *Text, *Company, *Name, *Mobile, *Area, *Landline, *Phones, *Province, *City, *County, *Town,
        *Address, *Zip;
};

class RecipientPageFixture : public AddressFixture
{
protected:
    struct TPage
    {
        std::map<int, TQAPEdit *> Fields;
        TQAPZipCodeEdit *Zip = nullptr;
    };
    TPage MakePage()
    {
        page = std::make_unique<QWidget>();
        TPage p;
        for (int flag : {1, 2, 3, 4, 5, 6, 7, 14, 33, 34, 35, 79})
            p.Fields[flag] = Field(flag, QStringLiteral("old"));
        p.Zip = Zip(true);
        p.Zip->SetZipCodeStr(QStringLiteral("999999"));
        return p;
    }
    // The panel's button with the text on the clipboard.
    void ClickRecognise(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        panel.cyAdvButton1->click();
    }
    QStringList CallKinds() const
    {
        QStringList kinds;
        for (const auto &call : boxes.Calls)
            kinds.append(call.Kind);
        return kinds;
    }
    // Recognises the text on a fresh page and checks every field and the zip boxes.
    void ExpectFields(const QString &text, const TExpectedFields &c)
    {
        TPage p = MakePage();
        ClickRecognise(text);
        const std::map<int, const char *> expected{
            {1, c.Company}, {2, c.Name}, {3, c.City}, {4, c.Address}, {5, c.Area}, {6, c.Landline},
            {7, c.Mobile}, {14, c.Phones}, {33, c.Province}, {34, c.City}, {35, c.County}, {79, c.Town}};
        for (const auto &[flag, value] : expected)
            EXPECT_EQ(p.Fields[flag]->text(), QString::fromUtf8(value)) << "store number " << flag;
        EXPECT_EQ(p.Zip->GetCellText(), QString::fromUtf8(c.Zip));
    }

    TAddressPanel panel;
};
