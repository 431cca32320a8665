#pragma once

// A scratch database with the shipped region rows, the built-in lists, a page for print
// controls and a scripted message service.

#include "address/lists/AddressLists.h"
#include "address/recognize/RegionQueries.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/ControlRegistry.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failures show texts, not their bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class AddressFixture : public ::testing::Test
{
protected:
    AddressFixture()
    {
        LoadRegionLists();
        LoadSurnameList();
        ResetRegionCache();   // every test has a database of its own
        page->resize(900, 600);
    }
    ~AddressFixture() override
    {
        page.reset();
        ResetRegionCache();
        StopLogThread();
    }

    TQAPEdit *Field(int storeFlag, const QString &text = QString())
    {
        auto *edit = new TQAPEdit(page.get());
        DesignInterfaceOf<IQAPDBStore>(edit)->SetDbStoreFlag(storeFlag);
        edit->setText(text);
        return edit;
    }
    TQapAreaEdit *Area(bool showTown, const QString &text = QString())
    {
        auto *area = new TQapAreaEdit(page.get());
        area->ShowTown = showTown;
        area->setText(text);
        return area;
    }
    TQAPZipCodeEdit *Zip(bool forParser)
    {
        auto *zip = new TQAPZipCodeEdit(page.get());
        zip->AsAddrPaser = forParser;
        return zip;
    }

    // Changes the region tables behind the rows already read.
    void ChangeRegions(const QString &sql)
    {
        ASSERT_TRUE(ExecSql(sql)) << FbLastError.toStdString();
        ResetRegionCache();
    }

    ScratchDb db;
    TScriptedMessageService boxes;
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};
