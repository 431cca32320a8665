/*
 * Tests how the address panel takes over a text that another program leaves in a folder: Addr.txt
 * holds the address and addr.ini a flag that says one is waiting. Each test writes these files
 * into the scratch database's folder and calls PollHandOver itself in place of a timer, then
 * checks the fields, the flag and the messages. The last test feeds the decoder directly, without
 * files or a panel.
 */
#include "AddressFixture.h"

#include "address/recognize/AddressHandOver.h"
#include "address/recognize/AddressPanel.h"

#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

class AddressHandOver : public AddressFixture
{
protected:
    // Truncates, so a second write replaces the earlier content completely.
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(db.dir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Opens the file anew on each call to see what the panel wrote. The default -9 tells a missing
    // key from the values 0, 1 and 2 used here.
    int Flag() { return TIniFile(QDir(db.dir()).filePath(QStringLiteral("addr.ini"))).ReadInteger("addr", "flag", -9); }
    // Writes the text before raising the flag, so a raised flag means the text is there. The
    // comment line in the ini lets a test see that lowering the flag leaves the rest of the file
    // alone.
    void HandOver(const QByteArray &text)
    {
        Write(QStringLiteral("Addr.txt"), text);
        Write(QStringLiteral("addr.ini"), "; written by the browser\r\n[addr]\r\nflag=1\r\n");
    }
};

TEST_F(AddressHandOver, Utf8WithBomAndGbkGiveTheSameFields)
{
    const QString text = QStringLiteral("张三，13812345678，浙江省杭州市西湖区文三路100号，310000");
    TAddressPanel panel;
    int fronts = 0;
    panel.BringToFront = [&] { ++fronts; };
    // Store flag 2 takes the recipient's name and 4 the address, as the expectations below show.
    TQAPEdit *name = Field(2);
    TQAPEdit *address = Field(4);
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), GbkEncode(text)}) {
        // Emptied on each pass, so the GBK round cannot succeed on what the UTF-8 round left
        // behind.
        name->clear();
        address->clear();
        HandOver(bytes);
        panel.PollHandOver(db.dir());
        EXPECT_EQ(panel.AddMemo->toPlainText(), text);
        EXPECT_EQ(name->text(), QStringLiteral("张三"));
        // No phone or zip field on this page: those tokens follow the address.
        EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号  13812345678  310000"));
        EXPECT_EQ(Flag(), 0);
    }
    // One call for each of the two encodings.
    EXPECT_EQ(fronts, 2);
    // The browser's comment line stays.
    QFile ini(QDir(db.dir()).filePath(QStringLiteral("addr.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("; written by the browser"));
}

TEST_F(AddressHandOver, TwoHandOversBetweenTicksGiveOneRecognition)
{
    TAddressPanel panel;
    int fronts = 0;
    panel.BringToFront = [&] { ++fronts; };
    TQAPEdit *name = Field(2);
    HandOver(QByteArray("\xEF\xBB\xBF") + QStringLiteral("李四 浙江省杭州市文三路1号").toUtf8());
    // Overwrites both files before any poll, so only this text is left to be found. The first poll
    // lowers the flag and the second finds nothing to do, which gives one call to the front.
    HandOver(QByteArray("\xEF\xBB\xBF") + QStringLiteral("王五 浙江省杭州市文三路2号").toUtf8());
    panel.PollHandOver(db.dir());
    panel.PollHandOver(db.dir());
    EXPECT_EQ(fronts, 1);
    EXPECT_EQ(name->text(), QStringLiteral("王五"));
}

TEST_F(AddressHandOver, FlagOtherThanOneAndMissingFilesDoNothing)
{
    TAddressPanel panel;
    panel.AddMemo->setPlainText(QStringLiteral("box"));
    panel.PollHandOver(db.dir());   // no addr.ini
    Write(QStringLiteral("addr.ini"), "[addr]\r\n");
    panel.PollHandOver(db.dir());   // no key
    Write(QStringLiteral("addr.ini"), "[addr]\r\nflag=2\r\n");
    panel.PollHandOver(db.dir());
    // A flag of 2 is left as it was; it is not reset to 0.
    EXPECT_EQ(Flag(), 2);
    EXPECT_EQ(panel.AddMemo->toPlainText(), QStringLiteral("box"));
    EXPECT_TRUE(boxes.Calls.isEmpty());

    // Flag up but no Addr.txt: the empty-address notice, no error box, the flag down.
    Write(QStringLiteral("addr.ini"), "[addr]\r\nflag=1\r\n");
    panel.PollHandOver(db.dir());
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("选择的地址无数据")});
    EXPECT_EQ(Flag(), 0);

    // While the window closes nothing is read.
    panel.Closing = [] { return true; };
    HandOver("x");
    panel.PollHandOver(db.dir());
    // The flag stays up, so the hand-over is still waiting and has not been used up.
    EXPECT_EQ(Flag(), 1);
}

TEST(AddressHandOverText, ByteOrderMarksAndGbk)
{
    const QString text = QStringLiteral("浙江省杭州市");
    EXPECT_EQ(DecodeHandOverText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Builds UTF-16 by hand in both byte orders: 浙 is U+6D59, so le gets 59 6D and be gets 6D 59,
    // each behind its own byte order mark.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(DecodeHandOverText(le), text);
    EXPECT_EQ(DecodeHandOverText(be), text);
    // GBK has no mark, so these bytes must be recognised without one.
    EXPECT_EQ(DecodeHandOverText(GbkEncode(text)), text);
}
