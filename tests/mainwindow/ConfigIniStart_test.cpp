// Config.ini as other editors and tools leave it (a byte-order mark before a later section, one
// GBK line in a UTF-8 file, UTF-16 with its mark, CR-only line ends, a key written twice, a
// symbolic link), read by a start of the program and written back by the start and by a print:
// every key kept, the print takes the saved waybill number.
#include "../waybill/PrintSupport.h"
#include "StartupSupport.h"

#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/model/ControlRegistry.h"
#include "support/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString SavedNumber = QStringLiteral("1234500017");

struct TFormCase
{
    const char *Name;
    QByteArray Bytes;
    bool Copy;                    // kept beside it before the first write
    QString Sender = QString();   // [Sender] Name, where the file has it
    bool Linked = false;          // Config.ini a symbolic link to a file in another folder
};

// A start of the program on the file, a print of the sample template, and the file afterwards.
void StartAndPrint(const TFormCase &c)
{
    ResetProgramState();
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    PdfPrinters printers(db.dir());
    RegisterPrintControls();
    const QString path = AppFilePath(QStringLiteral("Config.ini"));
    const QString shared = QDir(db.dir()).filePath(QStringLiteral("shared/Config.ini"));
    if (c.Linked) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).path()));
        ASSERT_TRUE(QFile::link(QStringLiteral("shared/Config.ini"), path));
    }
    QFile file(c.Linked ? shared : path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(c.Bytes), c.Bytes.size());
    file.close();
    {
        TQapLetterProgram program;
        ASSERT_EQ(program.Start({}, false), 0);
        auto *number = qobject_cast<QLineEdit *>(FindControlById(QStringLiteral("SAMPLE_WAYBILL_NO")));
        ASSERT_NE(number, nullptr) << "the sample template opens at start";
        EXPECT_EQ(number->text(), SavedNumber);
        emit program.MainWindow()->Button(QStringLiteral("PNGButton2"))->clicked();
        ASSERT_EQ(printers.Written().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Scalar(QStringLiteral("select VALUE_31 from PP_EXT_LETTER")).toString().trimmed(), SavedNumber);
    }
    const QString next = NextLetterSN(SavedNumber);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("LetterSN"), QStringLiteral("SAMPLE_WAYBILL_NO"), QString()), next);
    EXPECT_EQ(ini.ReadString(QStringLiteral("dev"), QStringLiteral("QuickExit"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("BackUp"), QStringLiteral("Folder"), QString()), QStringLiteral("/home/测试"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sender"), QStringLiteral("Name"), QString()), c.Sender);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("update"))) << "the start wrote its hand-over keys";
    EXPECT_EQ(QFileInfo(path).isSymLink(), c.Linked);
    const QByteArray written = FileBytes(c.Linked ? shared : path);
    EXPECT_TRUE(written.isValidUtf8());
    EXPECT_EQ(written.count("SAMPLE_WAYBILL_NO="), 1) << written.constData();
    EXPECT_TRUE(written.contains(QStringLiteral("\r\n[LetterSN]\r\nSAMPLE_WAYBILL_NO=%1\r\n").arg(next).toUtf8()))
        << written.constData();
    const QStringList copies = QDir(db.dir()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), c.Copy ? 1 : 0) << copies.join(QLatin1Char(' ')).toStdString();
    if (c.Copy) {
        EXPECT_EQ(FileBytes(QDir(db.dir()).filePath(copies.first())), c.Bytes);
        const QString errors = ErrorLogText();
        EXPECT_TRUE(errors.contains(QStringLiteral("Config.ini is damaged"))) << errors.toStdString();
    }
}

TEST(ConfigIniStart, EveryFormKeepsItsKeysThroughAStartAndAPrint)
{
    const QString text = QStringLiteral("[dev]\r\nQuickExit=1\r\n\r\n[BackUp]\r\nFolder=/home/测试\r\n\r\n"
                                        "[LetterSN]\r\nSAMPLE_WAYBILL_NO=%1\r\n")
                             .arg(SavedNumber);
    const TFormCase cases[] = {
        {"byte-order mark before [LetterSN]", text.toUtf8().replace("\r\n[LetterSN]", "\r\n\xEF\xBB\xBF[LetterSN]"), true},
        // The UTF-8 lines read as GBK too (测试 as 娴嬭瘯): the file as a whole is valid GBK.
        {"one GBK line in a UTF-8 file",
         text.toUtf8() + "\r\n[Sender]\r\n" + GbkEncode(QStringLiteral("Name=张三\r\n")), false, QStringLiteral("张三")},
        {"UTF-16 LE with its mark", Utf16(text, false), true},
        {"UTF-16 BE with its mark", Utf16(text, true), true},
        // 0x81 before a blank is neither UTF-8 nor GBK: only its own line goes.
        {"CR-only line ends and a byte that is no text",
         text.toUtf8().replace("\r\n", "\r").replace("QuickExit=1\r", "QuickExit=1\rNote=\x81 \r"), true},
        // Read from its first line, as on Windows.
        {"a key written twice", text.toUtf8() + "SAMPLE_WAYBILL_NO=1\r\n", true},
        {"a symbolic link to the file", text.toUtf8(), false, QString(), true},
    };
    for (const TFormCase &c : cases) {
        SCOPED_TRACE(c.Name);
        StartAndPrint(c);
    }
}

} // namespace
