#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(IniFile, LooksUpWithoutCaseAndKeepsOrderAndCommentsOnWrite)
{
    TempAppDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(path,
              "; settings of the program\r\n"
              "[Server]\r\n"
              "DBServerIP=10.0.0.1\r\n"
              "; the database port\r\n"
              "Port=3050\r\n"
              "\r\n"
              "[Log]\r\n"
              "BoLog=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("server", "dbserverip", "x"), "10.0.0.1");
    EXPECT_EQ(ini.ReadInteger("SERVER", "PORT", 0), 3050);
    EXPECT_TRUE(ini.ReadBool("log", "bolog", false));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Server", "Log"}));
    EXPECT_EQ(ini.ReadSection("server"), QStringList({"DBServerIP", "Port"}));

    ASSERT_TRUE(ini.WriteInteger("SERVER", "port", 3051));
    ASSERT_TRUE(ini.WriteString("Server", "Added", "中文"));
    ASSERT_TRUE(ini.WriteString("New", "Key", "v"));
    const QString expected = QStringLiteral("; settings of the program\r\n"
                                            "\r\n"
                                            "[Server]\r\n"
                                            "DBServerIP=10.0.0.1\r\n"
                                            "; the database port\r\n"
                                            "Port=%1\r\n"
                                            "Added=中文\r\n"
                                            "\r\n"
                                            "[Log]\r\n"
                                            "BoLog=1\r\n"
                                            "\r\n"
                                            "[New]\r\n"
                                            "Key=v\r\n");
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected.arg(3051));
    // Rewriting changes nothing but the value.
    ASSERT_TRUE(TIniFile(path).WriteInteger("server", "PORT", 3052));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected.arg(3052));
}

TEST(IniFile, ReadsGbkFilesWrittenOnWindowsAndRewritesThemAsUtf8)
{
    TempAppDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(path, GbkEncode(QStringLiteral("[地址]\r\n城市=北京\r\nName=张三\r\n")));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("地址", "城市", ""), "北京");
    EXPECT_EQ(ini.ReadString("地址", "name", ""), "张三");

    ASSERT_TRUE(ini.WriteString("地址", "区", "海淀"));
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.contains(QStringLiteral("城市=北京").toUtf8()));
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("地址", "区", ""), "海淀");
    EXPECT_EQ(again.ReadString("地址", "城市", ""), "北京");
}

TEST(IniFile, MissingOrUnreadableFileGivesDefaults)
{
    TempAppDir dir;
    QDir(dir.path()).mkdir("folder.ini");
    for (const QString &path : {dir.filePath("absent.ini"), dir.filePath("folder.ini")}) {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("A", "b", "def"), "def");
        EXPECT_EQ(ini.ReadInteger("A", "b", 7), 7);
        EXPECT_TRUE(ini.ReadBool("A", "b", true));
        EXPECT_DOUBLE_EQ(ini.ReadFloat("A", "b", 1.5), 1.5);
        EXPECT_FALSE(ini.SectionExists("A"));
        EXPECT_TRUE(ini.ReadSections().isEmpty());
    }
    // A file that cannot be written answers false instead of throwing.
    TIniFile folder(dir.filePath("folder.ini"));
    EXPECT_FALSE(folder.WriteString("A", "b", "c"));
    TIniFile nowhere(dir.filePath("missing/x.ini"));
    EXPECT_FALSE(nowhere.WriteInteger("A", "b", 1));
}

TEST(IniFile, ReadsValuesAsWindowsDoes)
{
    TempAppDir dir;
    const QString path = dir.filePath("v.ini");
    writeFile(path,
              "[V]\n"
              "dec= 42 \n"
              "neg=-5\n"
              "hex=$1F\n"
              "hex2=0x10\n"
              "word=abc\n"
              "empty=\n"
              "t=true\n"
              "zero=0\n"
              "quoted=\"a b\"\n"
              "float=2.5\n");
    TIniFile ini(path);
    struct Row {
        const char *key;
        int integer;
        bool flag;
        QString text;
    } rows[] = {
        {"dec", 42, true, "42"},     {"neg", -5, true, "-5"},       {"hex", 31, true, "$1F"},
        {"hex2", 16, true, "0x10"},  {"word", -1, false, "abc"},    {"empty", -1, false, ""},
        {"t", -1, true, "true"},     {"zero", 0, false, "0"},       {"quoted", -1, false, "a b"},
        {"missing", -1, false, "?"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(ini.ReadInteger("v", r.key, -1), r.integer) << r.key;
        EXPECT_EQ(ini.ReadBool("v", r.key, false), r.flag) << r.key;
        EXPECT_EQ(ini.ReadString("v", r.key, "?"), r.text) << r.key;
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("v", "float", 0), 2.5);
    EXPECT_TRUE(ini.ValueExists("V", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("V", "missing"));
}

TEST(IniFile, ObjectsOnOneFileSeeEachOthersWrites)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    TIniFile a(path);
    TIniFile b(path);
    EXPECT_EQ(a.ReadString("S", "k", "none"), "none");
    ASSERT_TRUE(b.WriteString("S", "k", "from b"));
    EXPECT_EQ(a.ReadString("S", "k", ""), "from b");
    // A write through the other object must not drop what b wrote.
    ASSERT_TRUE(a.WriteString("S", "j", "from a"));
    EXPECT_EQ(b.ReadString("S", "k", ""), "from b");
    EXPECT_EQ(b.ReadString("S", "j", ""), "from a");
    ASSERT_TRUE(b.DeleteKey("s", "K"));
    EXPECT_FALSE(a.ValueExists("S", "k"));
    ASSERT_TRUE(a.EraseSection("s"));
    EXPECT_FALSE(b.SectionExists("S"));
}

TEST(IniFile, ConfigIniFollowsTheProgramFolder)
{
    QString first;
    {
        TempAppDir dir;
        first = ConfigIni().FileName();
        EXPECT_EQ(first, dir.filePath("Config.ini"));
        ASSERT_TRUE(ConfigIni().WriteString("A", "b", "1"));
        EXPECT_TRUE(QFile::exists(dir.filePath("Config.ini")));
    }
    TempAppDir other;
    EXPECT_EQ(ConfigIni().FileName(), other.filePath("Config.ini"));
    EXPECT_EQ(ConfigIni().ReadString("A", "b", "fresh"), "fresh");
}

// Files the fuzzer made: whatever section the reader reports takes a written key, and the key
// reads back after the file is read again. A section line without "]" names the section by the
// rest of that line, as Windows reads it.
TEST(IniFile, WrittenKeysReadBackFromDamagedFiles)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    const QByteArray inputs[] = {
        QByteArray("[histr\nBoLog=True\xf3\xf3"),
        QByteArray::fromBase64("OyDms6gKW1NlcnZlcl0NCkRCU2VydmV2ZXJQb3J0PTE2NEQzPTAwMDEyMw0KW10NCnVpZD0yMDE0LTExLTA3DQpsb2FkPTENCg=="),
        QByteArray::fromBase64("W2hxc3Ryb9LS0tLW0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLSdDMNLbDlPTMNCltMb2ddDQpCb0yK8wrEo2czDS2K8w=="),
    };
    for (const QByteArray &bytes : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TIniFile ini(path);
        const QStringList sections = ini.ReadSections();
        const QString section = sections.isEmpty() ? QStringLiteral("update") : sections.first();
        ASSERT_TRUE(ini.WriteString(section, "uid", "2024-02-29"));
        ini.Reload();
        EXPECT_EQ(ini.ReadString(section, "uid", QString()), QStringLiteral("2024-02-29"))
            << bytes.toHex().constData() << " [" << section.toStdString() << "] " << sections.join('|').toStdString();
    }
    // A bare CR ends a line too.
    writeFile(path, "[histr\rBoLog=True\r[a\r\nk=v");
    EXPECT_EQ(TIniFile(path).ReadSections(), QStringList({"histr", "a"}));
    EXPECT_EQ(TIniFile(path).ReadString("HISTR", "bolog", QString()), QStringLiteral("True"));
    EXPECT_EQ(TIniFile(path).ReadString("a", "k", QString()), QStringLiteral("v"));
}
