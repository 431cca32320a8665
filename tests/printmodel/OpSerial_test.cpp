/*
 * Checks the operator number control: it builds a group of radio buttons from a dictionary
 * category, and choosing a button writes the number into the read-only edit. The fixture fills the
 * category in a scratch database, and a test binds the control to it before the run settings are
 * built, since the buttons are read at that moment. The number joins the operator code, held in a
 * global variable, with the code of the chosen entry. The last test saves an operator control and
 * a product serial control to XML and loads them back.
 */
#include "SerialFixture.h"
#include "TemplatePageSupport.h"
#include "TextControlFixture.h"

#include "printmodel/controls/OpSerial.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/page/PageXml.h"

#include "support/ScratchDb.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The database is a member, so it exists before SetUp adds the dictionary and is closed after
// TearDown has run.
class OpSerialTest : public TextControlPage
{
protected:
    void SetUp() override
    {
        TextControlPage::SetUp();
        // The blanks around the title are deliberate: the group shows it trimmed.
        AddDictionary(QStringLiteral("OPS"), QStringLiteral(" 操作员 "),
                      {{1, QStringLiteral("张三"), QStringLiteral("12")}, {2, QStringLiteral("李四"), QStringLiteral("345")}});
    }
    void TearDown() override
    {
        // The operator code is global and would otherwise reach the next test.
        OpSerialOperatorCode.clear();
        TextControlPage::TearDown();
    }
    // Binds the control to the category OPS. The kind decides whether a group is built: 1 gives
    // one, 2 does not. The blanks around the name do not keep the category from being found.
    TOpSerialDesigned *Bound(TOpSerial *op, int kind)
    {
        auto *d = static_cast<TOpSerialDesigned *>(op->EditDesign());
        d->SetBindKind(kind);
        d->SetDataSourceName(QStringLiteral(" OPS "));
        return d;
    }
    ScratchDb Db;
};

}   // namespace

TEST_F(OpSerialTest, ChoosingAnOperatorWritesTheNumber)
{
    auto *op = Make<TOpSerial>();
    EXPECT_TRUE(op->isReadOnly());
    EXPECT_TRUE(op->text().isEmpty());
    TOpSerialDesigned *d = Bound(op, 1);
    EXPECT_EQ(d->GetMaxOpidLen(), 3);

    // Three levels are needed because building the settings sets the height of the panel's
    // grandparent.
    QWidget outer;
    auto *middle = new QWidget(&outer);
    auto *panel = new QWidget(middle);
    QString caption;
    d->BuildRunSettings(panel, 0, caption);
    EXPECT_EQ(caption, d->GetHelpText());
    TOpRadioGroup *group = d->Group();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->parentWidget(), panel);
    EXPECT_EQ(group->title(), QStringLiteral("操作员"));
    EXPECT_EQ(group->Items(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(group->DictData, (QStringList{QStringLiteral("12"), QStringLiteral("345")}));
    // The outer height is the group's height plus 70; without a group it is 70 alone, as the next
    // test shows.
    EXPECT_EQ(outer.height(), group->height() + 20 + 50);

    // The operator code is filled with zeros on the left up to maxLen, then the entry's code
    // follows: 7 with length 3 gives 007, and with 345 the number is 007345. A longer code is not
    // cut, and a length of 0 or -1 adds no zeros.
    const struct
    {
        int maxLen;
        const char *code;
        int item;
        const char *text;
    } cases[] = {
        {3, "", 0, "00012"},
        {0, "", 0, "12"},
        {3, "7", 1, "007345"},
        {2, "1234", 1, "1234345"},
        {-1, "7", 0, "712"},
    };
    for (const auto &c : cases) {
        d->SetMaxOpidLen(c.maxLen);
        OpSerialOperatorCode = QString::fromLatin1(c.code);
        // Clears the choice first, because the second row picks the same entry as the first and
        // has to count as a new choice.
        group->SetItemIndex(-1);
        group->Button(c.item)->click();
        EXPECT_EQ(op->text(), QString::fromLatin1(c.text)) << c.maxLen << " " << c.code;
    }
}

TEST_F(OpSerialTest, NoGroupUnlessBoundToACategory)
{
    auto *op = Make<TOpSerial>();
    TOpSerialDesigned *d = Bound(op, 2);
    d->SetSerialName(QStringLiteral("经办人"));
    QWidget outer;
    auto *middle = new QWidget(&outer);
    auto *panel = new QWidget(middle);
    QString caption;
    d->BuildRunSettings(panel, 0, caption);
    // A serial name, once set, takes the place of the help text as the caption.
    EXPECT_EQ(caption, QStringLiteral("经办人"));
    EXPECT_FALSE(d->Group());
    EXPECT_FALSE(panel->findChild<TXRadioGroup *>());
    EXPECT_EQ(outer.height(), 70);
}

TEST_F(OpSerialTest, DatabaseErrorWhileBuildingPropagates)
{
    auto *op = Make<TOpSerial>();
    TOpSerialDesigned *d = Bound(op, 1);
    // The binding is already done, so the error arises while the entries are read for the buttons
    // and must reach the caller.
    CloseFireBirdDb();
    QWidget panel;
    QString caption;
    EXPECT_THROW(d->BuildRunSettings(&panel, 0, caption), EFireBirdError);
    // Opened again so that the teardown finds the database as in the other tests.
    OpenFireBirdDb(ScratchDb::RelativeName());
}

TEST(SerialControlsPage, XmlRoundTripKeepsRulesAndSettings)
{
    PageFixture f;
    auto *serial = f.Add<TProductSerial>(20, 20, 200, 24);
    serial->setObjectName(QStringLiteral("ProductSerial1"));
    TProductSerialDesigned *sd = serial->SerialDesign();
    sd->SetSerialName(QStringLiteral("产品编号"));
    sd->SetRuleCount(2);
    TSerialRule bill = BillRule(QStringLiteral("票据号"), 2, 50);
    bill.SetDictDir(QStringLiteral("目录"));
    sd->SetRule(bill.Rec, 0);
    sd->SetRule(TypedRule(QStringLiteral("批次"), 7, 1, 9999, 3).Rec, 1);
    auto *op = f.Add<TOpSerial>(20, 60, 120, 24);
    op->setObjectName(QStringLiteral("OpSerial1"));
    auto *od = static_cast<TOpSerialDesigned *>(op->EditDesign());
    od->SetMaxOpidLen(5);
    od->SetSerialName(QStringLiteral("经办人"));
    // Rules and ID are copied now, because the controls are destroyed with the page before the
    // loaded ones are compared.
    const QByteArray rules = sd->Rules().ToBytes();
    const QString serialId = serial->GetID();

    const QString xml = SavePageToXml(f.Page.get());
    // Just the beginning of the stored rules is compared here; after loading they are compared
    // byte for byte.
    EXPECT_TRUE(xml.contains(QLatin1String("<ProductSerialSetting VALUE=\"AQAAABAAAABWBQAAAgAAAAgC"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("<MaxOpidLen VALUE=\"5\" TYPE=\"NUM\""))) << xml.toStdString();
    f.Page.reset();
    QScrollArea box;
    TEditPanels loaded(0, &box);
    QList<QWidget *> controls;
    QString error;
    ASSERT_TRUE(LoadPageFromXml(&loaded, xml, &error, &controls)) << error.toStdString();
    // The controls come back in the order in which they were placed, which the two casts below
    // rely on.
    ASSERT_EQ(controls.size(), 2);
    auto *serial2 = qobject_cast<TProductSerial *>(controls[0]);
    auto *op2 = qobject_cast<TOpSerial *>(controls[1]);
    ASSERT_TRUE(serial2 && op2);
    EXPECT_EQ(serial2->GetID(), serialId);
    EXPECT_EQ(serial2->SerialDesign()->GetSerialName(), QStringLiteral("产品编号"));
    EXPECT_EQ(serial2->SerialDesign()->Rules().ToBytes(), rules);
    EXPECT_EQ(serial2->SerialDesign()->Rules().Rule(0).DictDir(), QStringLiteral("目录"));
    EXPECT_TRUE(serial2->isReadOnly());
    auto *od2 = static_cast<TOpSerialDesigned *>(op2->EditDesign());
    EXPECT_EQ(od2->GetMaxOpidLen(), 5);
    EXPECT_EQ(od2->GetSerialName(), QStringLiteral("经办人"));
    // Saving the loaded page must give the same text again, which also covers properties not
    // compared one by one above.
    EXPECT_EQ(SavePageToXml(&loaded), xml);
}
