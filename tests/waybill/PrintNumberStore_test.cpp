// A print whose waybill number has nowhere to be stored: Config.ini a name that leads to no file
// stops the print before its number, with one box; nothing is printed or recorded and the name
// stays as it was.
#include "PrintSupport.h"

#include "common/base/AppFolder.h"

#include <QFileInfo>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");

} // namespace

TEST(PrintNumberStore, ConfigIniThatIsNoFileStopsThePrintBeforeItsNumber)
{
    const struct
    {
        const char *Name;
        const char *Link;   // what Config.ini links to; none: a folder in its place
    } cases[] = {
        {"a link loop", "Config.loop"},
        {"a link to a folder", "folder"},
        {"a folder in its place", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        PrintPage f;
        const QString ini = AppFilePath(QStringLiteral("Config.ini"));
        QFile::remove(ini);
        ASSERT_TRUE(QDir(f.Db.dir()).mkpath(QStringLiteral("folder")));
        ASSERT_TRUE(QFile::link(QStringLiteral("Config.ini"), AppFilePath(QStringLiteral("Config.loop"))));
        if (c.Link) {
            ASSERT_TRUE(QFile::link(QString::fromLatin1(c.Link), ini));
        } else {
            ASSERT_TRUE(QDir().mkpath(ini));
        }
        const QString target = QFileInfo(ini).symLinkTarget();
        NumberedWaybill(f, kKey, QString());
        f.Boxes.Calls.clear();
        EXPECT_NE(PrintOnOwnPrinter(), TPrintResult::Ok);
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1) << Joined(f.Boxes.BoxTexts());
        EXPECT_TRUE(f.Boxes.BoxTexts().first().contains(QStringLiteral("快递单号无法保存到 Config.ini")))
            << f.Boxes.BoxTexts().first().toStdString();
        EXPECT_EQ(Joined(f.Printers.Written()), "");
        EXPECT_EQ(Joined(RecordedNumbers()), "");
        EXPECT_EQ(QFileInfo(ini).isSymLink(), c.Link != nullptr);
        EXPECT_EQ(QFileInfo(ini).symLinkTarget(), target);
        EXPECT_EQ(QFileInfo(ini).isDir(), c.Link == nullptr || QString::fromLatin1(c.Link) == QStringLiteral("folder"));
        QFile::remove(ini);
        QDir(ini).removeRecursively();
    }
}
