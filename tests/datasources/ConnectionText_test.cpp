/*
 * Checks the connection text functions and the step that turns such a text into a driver plan,
 * mostly through tables of input and expected output. The first tests follow a text through
 * parsing and joining, then through masking, which keeps the key and hides the value, and
 * stripping, which drops the part and can hand the password back. Large damaged texts then put
 * limits on time and output size. The map tests pass a plan and an error string to
 * MapConnectionText and check one or the other. The last one changes an environment variable of
 * the whole process, so it has to clear it again.
 */
#include "datasources/connections/ConnectionMap.h"
#include "datasources/connections/ConnectionText.h"

#include "support/TempAppDir.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ConnectionText, ParsesQuotedBracedAndNestedValues)
{
    // A semicolon splits parts only outside quotes and braces. Here two lie inside the double
    // quotes and one inside the braces, so the four others give five parts. The blank before
    // "Persist" must not end up in the key.
    const auto attrs = ParseConnectionText(QStringLiteral(
        "Provider=MSDASQL.1; Persist Security Info=False;Extended Properties=\"DSN=Excel Files;DBQ=C:\\a b.xls;\";"
        "Driver={SQL Server; Native};Name='it''s'"));
    ASSERT_EQ(attrs.size(), 5);
    EXPECT_EQ(attrs[1].Key, QStringLiteral("Persist Security Info"));
    EXPECT_EQ(attrs[2].Value, QStringLiteral("DSN=Excel Files;DBQ=C:\\a b.xls;"));
    // Quotes are taken off a value and their doubled quotes halved, but braces stay part of the
    // value.
    EXPECT_EQ(attrs[3].Value, QStringLiteral("{SQL Server; Native}"));
    EXPECT_EQ(attrs[4].Value, QStringLiteral("it's"));
    // Written back and read again it stays the same.
    const auto again = ParseConnectionText(JoinConnectionText(attrs));
    ASSERT_EQ(again.size(), attrs.size());
    // Values are compared, not the written text, because joining may choose other quotes than the
    // input had.
    for (int i = 0; i < attrs.size(); ++i)
        EXPECT_EQ(again[i].Value, attrs[i].Value) << i;
}

TEST(ConnectionText, PasswordsAreMaskedAndStrippedAtEveryDepth)
{
    struct
    {
        // Password is what StripConnectionPassword hands back, unquoted. In the second row PWD
        // ends at the semicolon, so "a" is returned, and the loose "b" behind it, a part without
        // "=", disappears from both outputs as well. In the third row the quotes hold "x;y"
        // together, and the mask replaces the quotes too. The mask is six asterisks whatever the
        // length of the password.
        const char *Text, *Masked, *Stripped, *Password;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=s3cret;User ID=sa;Initial Catalog=shop",
         "Provider=SQLOLEDB.1;Password=******;User ID=sa;Initial Catalog=shop",
         "Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=shop", "s3cret"},
        {"Provider=MSDASQL.1;Extended Properties=\"DSN=shop;UID=u;PWD=a;b\"",
         "Provider=MSDASQL.1;Extended Properties=\"DSN=shop;UID=u;PWD=******\"",
         "Provider=MSDASQL.1;Extended Properties=\"DSN=shop;UID=u\"", "a"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=\"x;y\"",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=******",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", "x;y"},
        {"DSN=shop;UID=u", "DSN=shop;UID=u", "DSN=shop;UID=u", ""},
        // A password holding "=" is a password, not a text of its own.
        {"Provider=SQLOLEDB.1;User ID=sa;PWD=se=cret;Initial Catalog=shop",
         "Provider=SQLOLEDB.1;User ID=sa;PWD=******;Initial Catalog=shop",
         "Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=shop", "se=cret"},
        {"Provider=MSDASQL.1;Extended Properties=\"DSN=shop;Password='se=cret'\"",
         "Provider=MSDASQL.1;Extended Properties=\"DSN=shop;Password=******\"",
         "Provider=MSDASQL.1;Extended Properties=\"DSN=shop\"", "se=cret"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(MaskConnectionPassword(text), QString::fromUtf8(c.Masked)) << c.Text;
        // Starts empty for each row, so the row without a password really proves that nothing was
        // handed back.
        QString password;
        EXPECT_EQ(StripConnectionPassword(text, &password), QString::fromUtf8(c.Stripped)) << c.Text;
        EXPECT_EQ(password, QString::fromUtf8(c.Password)) << c.Text;
        // The password argument may be left out when just the text is wanted.
        EXPECT_FALSE(ConnectionHasPassword(StripConnectionPassword(text))) << c.Text;
    }
    // The user is found one level down, inside Extended Properties; a text with just a driver and
    // a database names none.
    EXPECT_TRUE(ConnectionNamesUser(QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DSN=a;UID=bob\"")));
    EXPECT_FALSE(ConnectionNamesUser(QStringLiteral("Driver={SQLite3};Database=/tmp/a.db")));
}

// Hostile texts of 10 KiB: every function ends well under a second and writes no more than a
// small multiple of the text, and a stripped text holds no password.
TEST(ConnectionText, DeepAndDamagedTextsTakeLinearTimeAndOutput)
{
    // Appends whole copies until the size is reached, so the result can run over by part of a
    // copy: the 9 characters of the PWD part give 1138 copies, 10242 characters.
    const auto repeat = [](const char *part, qsizetype size) {
        QString s;
        while (s.size() < size)
            s += QLatin1String(part);
        return s;
    };
    // Quotes nested the proper way, each level doubling the quotes of the one inside.
    QString proper = QStringLiteral("PWD=1;A=b");
    // Each round doubles the quotes already there and adds two, so the length soon about doubles
    // per level: 9, 17, 27, 41 and so on. It passes 10 KiB in round 13 with 16469 characters,
    // which is why few levels are enough here.
    while (proper.size() < 10 * 1024)
        proper = QStringLiteral("K=\"") + QString(proper).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\";X=y");
    const QString cases[] = {
        QStringLiteral("a=\"") + repeat("a=", 10 * 1024) + QStringLiteral("PWD=1;"),   // unclosed quote, every level
        repeat("a=", 10 * 1024) + QStringLiteral("PWD=1"),                             // plain nesting
        repeat("a='a=\"", 10 * 1024) + QStringLiteral("PWD=1"),                        // both quotes, unclosed
        repeat("a={", 10 * 1024) + QStringLiteral("PWD=1}"),                            // braces
        repeat("x;", 10 * 1024) + QStringLiteral("PWD=1"),                              // parts without "="
        repeat("PWD=\"\"\"\";", 10 * 1024),                                             // many passwords
        proper,
    };
    for (const QString &text : cases) {
        // One clock covers the six calls below, parsing and joining included, so the limit of 1000
        // ms holds for their sum. A function that rescans the rest of the text at every level
        // would show up here.
        QElapsedTimer clock;
        clock.start();
        const QString masked = MaskConnectionPassword(text);
        QString password;
        const QString stripped = StripConnectionPassword(text, &password);
        // Taken inside the timed part but checked after it, so that the search itself is timed
        // too.
        const bool strippedHasPassword = ConnectionHasPassword(stripped);
        const QString joined = JoinConnectionText(ParseConnectionText(text));
        (void)ConnectionNamesUser(text);
        // The message shows the first 40 characters, enough to tell the cases apart without
        // printing 10 KiB.
        EXPECT_LT(clock.elapsed(), 1000) << text.left(40).toStdString();
        EXPECT_LE(masked.size(), 3 * text.size()) << text.left(40).toStdString();
        // Stripping removes parts, so the result may grow by two characters at most, while masking
        // and joining may need room for asterisks and quotes.
        EXPECT_LE(stripped.size(), text.size() + 2) << text.left(40).toStdString();
        EXPECT_LE(joined.size(), 3 * text.size()) << text.left(40).toStdString();
        EXPECT_FALSE(strippedHasPassword) << text.left(40).toStdString();
        // Masking a text that has no password left must not bring one into being.
        EXPECT_FALSE(ConnectionHasPassword(MaskConnectionPassword(stripped))) << text.left(40).toStdString();
    }
    // The properly nested text keeps its shape: its password goes, the rest stays.
    QString password;
    const QString stripped = StripConnectionPassword(proper, &password);
    EXPECT_EQ(password, QStringLiteral("1"));
    // The password part contains no quotes, so nesting never lengthens it: exactly the 7
    // characters of "PWD=1;" go, its separator included, and the doubled quotes around it stay as
    // they were.
    EXPECT_EQ(stripped.size(), proper.size() - int(QStringLiteral("PWD=1;").size()) * 1);
}

TEST(ConnectionText, NestedPasswordsInEitherQuoteAreFoundAndTheRestIsKept)
{
    struct
    {
        // In the second row the outer value unquotes to A="B=1;PWD=q", so the password sits two
        // levels down, and the result must carry the same doubled quotes again. A braced value is
        // not searched, so its PWD stays readable. An unclosed quote is not closed in the output.
        const char *Text, *Masked, *Stripped;
    } cases[] = {
        {"Provider=MSDASQL.1;Extended Properties='DSN=a;Opt=\"x=1;PWD=p\"';User ID=u",
         "Provider=MSDASQL.1;Extended Properties='DSN=a;Opt=\"x=1;PWD=******\"';User ID=u",
         "Provider=MSDASQL.1;Extended Properties='DSN=a;Opt=\"x=1\"';User ID=u"},
        {"E=\"A=\"\"B=1;PWD=q\"\"\"", "E=\"A=\"\"B=1;PWD=******\"\"\"", "E=\"A=\"\"B=1\"\"\""},
        {"Driver={x;PWD=y};DSN=a", "Driver={x;PWD=y};DSN=a", "Driver={x;PWD=y};DSN=a"},   // a braced literal
        {"E=\"DSN=a;PWD=z", "E=\"DSN=a;PWD=******", "E=\"DSN=a"},                        // unclosed, stays so
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(MaskConnectionPassword(text), QString::fromUtf8(c.Masked)) << c.Text;
        EXPECT_EQ(StripConnectionPassword(text), QString::fromUtf8(c.Stripped)) << c.Text;
    }
}

TEST(ConnectionMap, TextsMapToTheirDrivers)
{
    struct
    {
        // For QODBC the Database column is the whole ODBC text, for the other drivers just the
        // database name. Odbc is empty where no ODBC driver is named, as with a DSN. The SQL
        // Server row shows the splitting: db1\SQLEXPRESS,1444 becomes SERVER=db1,
        // INSTANCE=SQLEXPRESS and PORT=1444. The Access driver name is swapped for MDBTools while
        // the rest of its text is kept.
        const char *Text, *QtDriver, *Database, *Odbc;
    } cases[] = {
        {"Provider=MSDASQL.1;Extended Properties=\"Driver={SQLite3};Database=/d/shop.db;\"", "QODBC",
         "Driver={SQLite3};Database=/d/shop.db", "SQLite3"},
        {"DSN=shop;UID=bob;Password=pw", "QODBC", "DSN=shop;UID=bob;PWD=pw", ""},
        {"Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=pw;Initial Catalog=shop;Data Source=db1\\SQLEXPRESS,1444",
         "QODBC", "DRIVER={FreeTDS};SERVER=db1;INSTANCE=SQLEXPRESS;PORT=1444;DATABASE=shop;UID=sa;PWD=pw;TDS_Version=7.4;ClientCharset=UTF-8",
         "FreeTDS"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a b.mdb;Persist Security Info=False", "QODBC",
         "DRIVER={MDBTools};DBQ=/d/a b.mdb", "MDBTools"},
        {"Provider=MSDASQL.1;Extended Properties=\"Driver={Microsoft Access Driver (*.mdb)};DBQ=/d/a.mdb\"", "QODBC",
         "Driver={MDBTools};DBQ=/d/a.mdb", "MDBTools"},
        {"Provider=PostgreSQL OLE DB Provider;Data Source=pg1;Port=5433;Location=shop;User ID=u", "QPSQL", "shop", ""},
        {"Provider=MySQLProv;Data Source=my1;Database=shop;User ID=u", "QMYSQL", "shop", ""},
    };
    for (const auto &c : cases) {
        TSqlConnectionPlan plan;
        QString error;
        // The FreeTDS row passes only where that driver is registered, since an unregistered one
        // is refused, as the last test shows.
        ASSERT_TRUE(MapConnectionText(QString::fromUtf8(c.Text), plan, error)) << c.Text << " " << error.toStdString();
        EXPECT_EQ(plan.QtDriver, QString::fromUtf8(c.QtDriver)) << c.Text;
        EXPECT_EQ(plan.DatabaseName, QString::fromUtf8(c.Database)) << c.Text;
        EXPECT_EQ(plan.OdbcDriver, QString::fromUtf8(c.Odbc)) << c.Text;
    }
    // Outside ODBC the host, port, user and password travel in fields of their own instead of
    // inside DatabaseName.
    TSqlConnectionPlan pg;
    QString error;
    ASSERT_TRUE(MapConnectionText(QStringLiteral("Provider=PostgreSQL;Data Source=pg1;Port=5433;Database=shop;User ID=u;Password=p"),
                                  pg, error));
    EXPECT_EQ(pg.HostName, QStringLiteral("pg1"));
    EXPECT_EQ(pg.Port, 5433);
    EXPECT_EQ(pg.UserName, QStringLiteral("u"));
    EXPECT_EQ(pg.Password, QStringLiteral("p"));
}

TEST(ConnectionMap, TextsThatMapToNothingNameWhatIsMissing)
{
    struct
    {
        // Names is a piece the error must contain, not the whole message. The Jet provider alone
        // does not decide: with an .mdb file it maps to MDBTools in the test above, while the
        // Excel text here is refused.
        const char *Text, *Names;
    } cases[] = {
        {"Provider=MSDAORA.1;Persist Security Info=False", "Oracle"},
        {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/d/a.xls; Extended Properties=\"Excel 8.0;HDR=YES;IMEX=1\"", "Excel"},
        {"Provider=MSDASQL.1;Extended Properties=\"DSN=Excel Files;DBQ=/d/a.xls\"", "Excel"},
        {"Provider=IBMDA400;Data Source=as400", "IBMDA400"},
        {"Provider=MSDASQL.1;Extended Properties=\"Driver={NoSuchDriver};Database=x\"", "NoSuchDriver"},
        {"Provider=MSDASQL.1;Persist Security Info=False", "DSN"},
        {"", "为空"},
    };
    for (const auto &c : cases) {
        // A new plan and error for each row keep a message of the row before from satisfying the
        // check.
        TSqlConnectionPlan plan;
        QString error;
        EXPECT_FALSE(MapConnectionText(QString::fromUtf8(c.Text), plan, error)) << c.Text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Names))) << c.Text << " -> " << error.toStdString();
    }
}

TEST(ConnectionMap, AnUnregisteredOdbcDriverNamesItsPackage)
{
    TempAppDir dir;
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SQLite3]\nDriver=libsqlite3odbc.so\n");
    // Closing writes the buffered lines to disk before the mapping looks for them.
    ini.close();
    // unixODBC looks for odbcinst.ini in this directory, so for the next call SQLite3 is the one
    // registered driver and FreeTDS is absent.
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
    TSqlConnectionPlan plan;
    QString error;
    const bool ok = MapConnectionText(QStringLiteral("Provider=SQLOLEDB.1;Data Source=db1;User ID=sa"), plan, error);
    // Cleared before the first check on the result, so a failure below cannot leave later tests
    // with the temporary directory, which goes away with dir.
    qunsetenv("ODBCSYSINI");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QStringLiteral("FreeTDS")) && error.contains(QStringLiteral("tdsodbc"))) << error.toStdString();
}

} // namespace
