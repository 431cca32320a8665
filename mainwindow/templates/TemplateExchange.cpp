/*
 * Writes one template into a .qap packet and brings such packets back into the template store,
 * either from the import dialog or unattended from the update folder. TTemplateImporter needs its
 * calls in order: LoadImportCategories, ChooseFile, Import. ChooseFile matches the file's category
 * against the loaded list and keeps the packet that Import then works on. The unattended import
 * first sorts out unusable, already installed and duplicate files, then sends each one left
 * through the same importer. In both ways the fixed header is read and judged by byte offsets
 * before the whole file is loaded.
 */
#include "mainwindow/templates/TemplateExchange.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/templates/TemplateStore.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/CommFun.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/QapHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace {

const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));

const QString kIncomplete = QStringLiteral("读取模板不完整!");

// Reads little-endian whatever the host's byte order. The offset is not checked, so the caller
// must already know that four bytes are there; the callers here test the header's length first.
qint32 int32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// The whole size the header claims; -1 when a size is negative.
qint64 claimedSize(const QByteArray &head)
{
    // Widened to 64 bits before adding: three sizes close to 2^31 would overflow a 32-bit sum and
    // could come out as a small or negative total.
    const qint64 a = int32At(head, DataPacketOffset::HeaderSize);
    const qint64 b = int32At(head, DataPacketOffset::Text1Size);
    const qint64 c = int32At(head, DataPacketOffset::Text2Size);
    if (a < 0 || b < 0 || c < 0)
        return -1;
    return a + b + c;
}

// The signature is stored as a length byte followed by its characters. sizeof also counts the
// closing zero of the literal, hence the - 1. The size test stands first so that the indexing
// after it stays inside the array.
bool signatureMatches(const QByteArray &head)
{
    const int len = sizeof(DataPacketSignature) - 1;
    return head.size() >= DataPacketHeaderBytes && quint8(head[DataPacketOffset::Signature]) == len
        && head.mid(DataPacketOffset::Signature + 1, len) == QByteArray(DataPacketSignature, len);
}

QString downloadLink()
{
    return MakerSetting(QStringLiteral("DownloadPageUrl"));
}

QString templatePageLink()
{
    const QString address = MakerSetting(QStringLiteral("TemplatePageUrl"));
    // An unset address is returned as it is, so that the version details are not hung onto
    // nothing.
    if (address.isEmpty())
        return address;
    return address + QStringLiteral("?qap?%1").arg(AppId)
        + QStringLiteral("?mainver=%1?subver=%2").arg(AppMainVersion).arg(AppSubVersion);
}

} // namespace

// A day has 86400000 ms, so 1899-12-31 12:00 gives 1.5; times before the epoch come out negative.
double DateTimeToPacketTime(const QDateTime &time)
{
    return double(kEpoch.msecsTo(time)) / 86400000.0;
}

QDateTime PacketTimeToDateTime(double value)
{
    // NaN, infinity and values beyond 3.0e6 days give an invalid QDateTime, because llround has no
    // defined result outside its range. At the limit the product is 2.592e14 ms, well within
    // qint64. ShowFile shows an invalid time as an empty text.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return QDateTime();
    return kEpoch.addMSecs(qint64(std::llround(value * 86400000.0)));
}

QByteArray BuildTemplatePacket(const QString &storedPage, const QString &storedHeader,
                               const TTemplateExportFields &fields, const QDateTime &created)
{
    // The packet is built from both texts first; the header details are then set in that finished
    // packet.
    QByteArray packet = BuildDataPacket(storedPage, storedHeader);
    TDataPacketInfo info;
    info.PacketType = TemplatePacketType;
    info.Title = fields.Title.left(64);
    info.Category = fields.Category.left(64);
    info.Author = fields.Author.left(32);
    info.Contact = fields.Contact.left(64);
    info.CreatedAt = DateTimeToPacketTime(created);
    info.DigestSet = true;
    // Import compares this version with that of the program reading the file.
    info.MainVersion = AppMainVersion;
    info.SubVersion = AppSubVersion;
    SetDataPacketInfo(packet, info);
    return packet;
}

bool ExportTemplateFile(const QString &path, const QString &storedPage, const QString &storedHeader,
                        const TTemplateExportFields &fields, QString *error)
{
    return WriteDataPacketFile(path, BuildTemplatePacket(storedPage, storedHeader, fields, QDateTime::currentDateTime()),
                               error);
}

// Splits the stored categories by their parent id: a row under RootParaId becomes the top
// category, a row with an empty parent is not offered, and the rest are offered in stored order.
// If several rows carry RootParaId, the last one read wins. CategoryIds and CategoryTitles grow in
// step, so one index serves both.
void TTemplateImporter::LoadImportCategories()
{
    CategoryIds.clear();
    CategoryTitles.clear();
    ChosenCategory = -1;
    RootCategoryId.clear();
    QString rootTitle;
    for (const TCategoryRow &row : ReadCategoryList()) {
        const QString para = row.ParaID.trimmed().toUpper();
        if (para == RootParaId) {
            RootCategoryId = row.InnerID;
            rootTitle = row.Title.trimmed();
        } else if (!para.isEmpty()) {
            CategoryIds << row.InnerID;
            CategoryTitles << row.Title.trimmed();
        }
    }
    // The top category is offered last: a template exported from it comes back into it.
    if (!RootCategoryId.isEmpty()) {
        CategoryIds << RootCategoryId;
        CategoryTitles << rootTitle;
    }
    // The first category is preselected. With none stored, ChosenCategory stays -1 and Import
    // creates one.
    if (!CategoryTitles.isEmpty()) {
        ChosenCategory = 0;
        CategoryText = CategoryTitles.first();
    }
}

// Tests the last row before the others. With the titles "a", "b", "A" and a known top category,
// the text " A " gives 2, not 0, as blanks at the ends and case are ignored.
int TTemplateImporter::FindCategory(const QString &text) const
{
    // The top category is offered last.
    if (!RootCategoryId.isEmpty() && !CategoryTitles.isEmpty()
        && CategoryTitles.last().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
        return int(CategoryTitles.size()) - 1;
    for (int i = 0; i < CategoryTitles.size(); ++i)
        if (CategoryTitles[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Drops the earlier packet at once and stores the new one only after the last check, so a
// non-empty FPacket means that the latest chosen file has passed; Import relies on this. The
// header is read alone first, so size and type are settled before the rest is loaded.
bool TTemplateImporter::ChooseFile(const QString &path)
{
    FPacket.clear();
    Path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(kIncomplete);
        return false;
    }
    const QByteArray head = file.read(DataPacketHeaderBytes);
    if (head.size() < DataPacketHeaderBytes || !signatureMatches(head)) {
        ErrorBox(kIncomplete);
        return false;
    }
    // The limit is tested on the claimed total because that is the number of bytes read below. A
    // total of -1 gets past this test, but at the latest the comparison with packet.size() refuses
    // it.
    const qint64 total = claimedSize(head);
    if (total > TemplateFileMax) {
        ErrorBox(QStringLiteral("文件过大,无法打开\r\n能够读取最大的模板: 8M =") + QString::number(TemplateFileMax)
                 + QStringLiteral("字节"));
        return false;
    }
    if (int32At(head, DataPacketOffset::PacketType) != TemplatePacketType) {
        AppMessageBox(nullptr, QStringLiteral("不是") + ProductTitle() + QStringLiteral("使用的模板"),
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The file must be exactly the packet the header describes, of whole UTF-16 texts.
    if (int32At(head, DataPacketOffset::HeaderSize) != DataPacketHeaderBytes || !IsDataPacketHeader(head, file.size())) {
        ErrorBox(kIncomplete);
        return false;
    }
    // Reading the header moved the position, so the whole packet is read again from the start.
    // Size and signature are tested once more, since this is a second read of the file.
    file.seek(0);
    const QByteArray packet = file.read(total);
    if (packet.size() != total || !signatureMatches(packet)) {
        ErrorBox(kIncomplete);
        return false;
    }
    const std::optional<TDataPacketInfo> info = GetDataPacketInfo(packet);
    if (!info) {
        ErrorBox(kIncomplete);
        return false;
    }
    // As the import at start: a title or category read with bytes dropped is not taken.
    const QString notGbk = TemplateTextNotGbk(packet);
    if (!notGbk.isEmpty()) {
        LogError(QStringLiteral("Template file %1 refused: %2").arg(path, notGbk));
        ErrorBox(kIncomplete + QStringLiteral("\r\n") + notGbk);
        return false;
    }
    FPacket = packet;
    FInfo = *info;
    const int match = FindCategory(FInfo.Category);
    if (match >= 0) {
        ChosenCategory = match;
        CategoryText = CategoryTitles[match];
    } else {
        ChosenCategory = -1;
        CategoryText = FInfo.Category.trimmed();
        // Only the unattended import drops this marker. A file with the category "[目录]X" leaves
        // "X" here, which the caller then looks up again.
        if (Silent)
            CategoryText.remove(QStringLiteral("[目录]"));
    }
    Title = FInfo.Title.trimmed();
    Created = PacketTimeToDateTime(FInfo.CreatedAt);
    Author = FInfo.Author;
    Contact = FInfo.Contact;
    return true;
}

// Works on the packet kept by ChooseFile, but takes Title, CategoryText and ChosenCategory as they
// stand now, so changes made since then by the dialog or the unattended import count. Versions and
// digest are checked before the record is filled, and the insert comes last.
bool TTemplateImporter::Import()
{
    if (FPacket.isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("请选择模版文件"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    const int fileMain = FInfo.MainVersion, fileSub = FInfo.SubVersion;
    if (!CompareVersion(fileMain, fileSub, AppMainVersion, AppSubVersion)) {
        ShowDialogUi(QStringLiteral("版本错误"),
                     QStringLiteral("您正在导入的模板版本为%1.%2， 而程序版本为%3.%4， 请使用和模板版本相同的程序\r需要安装新版本软件")
                         .arg(fileMain)
                         .arg(fileSub)
                         .arg(AppMainVersion)
                         .arg(AppSubVersion),
                     QStringLiteral("查看最新版程序下载地址"), Qt::black, downloadLink());
        return false;
    }
    // Main and sub version are folded into one number: 4 and 999 give 4999 and are refused, 5 and
    // 0 give 5000 and go on.
    if (fileMain * 1000 + fileSub <= 4999) {
        ShowDialogUi(QStringLiteral("版本错误"),
                     QStringLiteral("您正在导入的模板版本为%1.%2， 模板不兼容V3.7(含)之前的版本\r需要安装新版本软件")
                         .arg(fileMain)
                         .arg(fileSub),
                     QStringLiteral("查看最新版程序下载地址"), Qt::black, downloadLink());
        return false;
    }
    // The digest is always compared: a packet without a valid one is damaged or foreign.
    if (!VerifyDataPacket(FPacket, TemplatePacketType)) {
        ShowDialogUi(QStringLiteral("文件错误"), QStringLiteral("模板文件不完整，无法导入"),
                     QStringLiteral("点此下载最新模板"), Qt::black, templatePageLink());
        return false;
    }
    TImportedTemplate t;
    // The id is made anew and not taken from the file, so importing one file twice does not reuse
    // an id.
    t.InnerID = NewUniqueId();
    t.Title = Title;
    t.StoredPage = GetDataPacketText1(FPacket, false);
    t.StoredHeader = GetDataPacketText2(FPacket, false);
    t.CreateDate = DateToMonthNameText(true, Created.date());
    // An index outside the list counts as no choice, which leads to a new category instead of a
    // read past the end of CategoryIds.
    const int chosen = ChosenCategory >= 0 && ChosenCategory < CategoryIds.size() ? ChosenCategory : -1;
    if (chosen < 0) {
        t.NewCategoryId = NewUniqueId();
        // The new category goes under the top one. Without a known top category its parent is
        // RootParaId itself, the value by which LoadImportCategories recognises a top category.
        t.NewCategoryParaId = RootCategoryId.isEmpty() ? RootParaId : RootCategoryId;
        t.NewCategoryTitle = CategoryText;
        t.ItemType = 1;
    } else {
        t.CategoryId = CategoryIds[chosen];
        t.ItemType = 0;
    }
    QString error;
    if (!InsertImportedTemplate(t, &error)) {
        LogError(QStringLiteral("Template import failed: ") + error);
        AppMessageBox(nullptr, QStringLiteral("导入模板失败!\r\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    ImportedId = t.InnerID;
    return true;
}

namespace {

// The header text field at offset read as strict GBK; none, with the reason, when its bytes are no
// GBK text.
std::optional<QString> strictTextField(const QByteArray &packet, int offset, const QString &what, QString &problem)
{
    std::optional<QString> read = GetDataPacketTextStrict(packet, offset);
    if (!read) {
        // The field starts with a length byte. Limiting it to the field size less that byte keeps
        // a damaged length from pulling the bytes of the next field into the message.
        const int length = qMin(int(uint8_t(packet[offset])), DataPacketTextFieldBytes - 1);
        problem = QStringLiteral("%1 is not GBK text (bytes %2)").arg(what, QString::fromLatin1(packet.mid(offset + 1, length).toHex(' ')));
    }
    return read;
}

} // namespace

QString TemplateTextNotGbk(const QByteArray &packet)
{
    if (packet.size() < DataPacketHeaderBytes)
        return QStringLiteral("header unreadable");
    QString problem;
    // The category is looked at only when the title could be read, so problem holds one reason at
    // most.
    if (strictTextField(packet, DataPacketOffset::Title, QStringLiteral("title"), problem))
        strictTextField(packet, DataPacketOffset::Category, QStringLiteral("category"), problem);
    return problem;
}

QString WaitingTemplateTextProblem(const QByteArray &packet)
{
    if (packet.size() < DataPacketHeaderBytes)
        return QStringLiteral("header unreadable");
    // Returns the first fault found, in the order encoding, control characters, emptiness, length.
    // Control characters are sought before trimming, so a line feed at the end is also a fault,
    // reported as U+000a.
    const auto check = [&packet](int offset, const QString &what, bool required) -> QString {
        QString problem;
        const std::optional<QString> read = strictTextField(packet, offset, what, problem);
        if (!read)
            return problem;
        const QString &text = *read;
        for (QChar c : text)
            if (c.category() == QChar::Other_Control)
                return QStringLiteral("%1 holds the control character U+%2").arg(what).arg(c.unicode(), 4, 16, QLatin1Char('0'));
        if (required && text.trimmed().isEmpty())
            return QStringLiteral("%1 is empty").arg(what);
        // Counted after trimming, so 64 characters with blanks around them still pass.
        if (text.trimmed().size() > TemplateHeaderTextMax)
            return QStringLiteral("%1 is longer than %2 characters").arg(what).arg(TemplateHeaderTextMax);
        return QString();
    };
    const QString title = check(DataPacketOffset::Title, QStringLiteral("title"), true);
    // A title fault is reported alone. The category may be empty, the title may not.
    return title.isEmpty() ? check(DataPacketOffset::Category, QStringLiteral("category"), false) : title;
}

// Works in two passes: the first checks each file and settles which one stands for a title, the
// second imports what is left. So no template is inserted before all files have been looked at.
int ImportWaitingTemplates()
{
    if (ConfigIni().ReadInteger(QStringLiteral("update"), QStringLiteral("load"), 0) == 0)
        return 0;
    // Cleared before the work, so a run that breaks off is not repeated at the next start. Skipped
    // files are likewise not tried again until the flag is set anew.
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 0);
    ShowWait(QStringLiteral("更新模板..."));
    // Read once before any insert, so templates imported by this run do not count as installed.
    const QStringList installed = InstalledTemplateTitles();
    const QString folder = AppFilePath(QStringLiteral("update"));
    // The sort by name decides which file of one title counts as the last below. Removing
    // duplicates keeps that order.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.qap"), QStringLiteral("*.QAP")}, QDir::Files, QDir::Name);
    files.removeDuplicates();
    // The files that pass the checks, by title: of one title only the last file is imported.
    struct TWaiting
    {
        QString Path;
        QString Title;
    };
    QList<TWaiting> waiting;
    // The files not imported, told to the user once the import has run.
    QStringList skipped;
    for (const QString &name : files) {
        const QString path = QDir(folder).filePath(name);
        const auto skip = [&path, &skipped](const QString &reason) {
            LogError(QStringLiteral("Waiting template %1 skipped: %2").arg(path, reason));
            skipped << QFileInfo(path).fileName();
        };
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            skip(QStringLiteral("cannot be opened: ") + file.errorString());
            continue;
        }
        const QByteArray head = file.read(DataPacketHeaderBytes);
        if (head.size() <= 760) {
            skip(QStringLiteral("shorter than its header (%1 bytes)").arg(head.size()));
            continue;
        }
        if (!signatureMatches(head)) {
            skip(QStringLiteral("not a template exchange file (signature)"));
            continue;
        }
        // A claimed size of -1 never equals a real file size, so negative sizes end here as well.
        // After this test file.size() is also the claimed size, and the limit below is checked
        // before readAll() loads the file.
        if (file.size() != claimedSize(head)) {
            skip(QStringLiteral("size %1 differs from the %2 bytes its header names").arg(file.size()).arg(claimedSize(head)));
            continue;
        }
        if (int32At(head, DataPacketOffset::PacketType) != TemplatePacketType) {
            skip(QStringLiteral("application id %1, not %2").arg(int32At(head, DataPacketOffset::PacketType)).arg(TemplatePacketType));
            continue;
        }
        if (file.size() > TemplateFileMax) {
            skip(QStringLiteral("larger than %1 bytes").arg(TemplateFileMax));
            continue;
        }
        file.seek(0);
        const QByteArray packet = file.readAll();
        if (packet.size() != claimedSize(head)) {
            skip(QStringLiteral("read %1 of %2 bytes").arg(packet.size()).arg(claimedSize(head)));
            continue;
        }
        if (!VerifyDataPacket(packet, 0)) {
            skip(QStringLiteral("digest differs: the file is damaged"));
            continue;
        }
        const std::optional<TDataPacketInfo> info = GetDataPacketInfo(packet);
        if (!info) {
            skip(QStringLiteral("header unreadable"));
            continue;
        }
        const QString problem = WaitingTemplateTextProblem(packet);
        if (!problem.isEmpty()) {
            skip(problem);
            continue;
        }
        const QString title = info->Title.trimmed();
        bool present = false;
        for (const QString &t : installed)
            present = present || t.compare(title, Qt::CaseInsensitive) == 0;
        // An installed title is no fault, so the file is passed over without a log entry and is
        // not named in the warning.
        if (present)
            continue;
        // The list never holds two entries of one title, so the search can stop at the first
        // match. If a.qap and b.qap share a title, a.qap is removed here and b.qap is appended.
        for (qsizetype i = 0; i < waiting.size(); ++i) {
            if (waiting[i].Title.compare(title, Qt::CaseInsensitive) == 0) {
                LogInfo(QStringLiteral("Waiting template %1 left: %2 of the same title replaces it").arg(waiting[i].Path, path));
                waiting.removeAt(i);
                break;
            }
        }
        waiting.append({path, title});
    }
    int imported = 0;
    for (const TWaiting &w : waiting) {
        const QString &path = w.Path;
        const auto skip = [&path, &skipped](const QString &reason) {
            LogError(QStringLiteral("Waiting template %1 skipped: %2").arg(path, reason));
            skipped << QFileInfo(path).fileName();
        };
        // Caught for each file, so that one failing import does not stop the next ones and
        // HideWait below is still reached.
        try {
            TTemplateImporter importer;
            importer.Silent = true;
            // Loaded again for each file: a category created by the import before it is then
            // offered, and a second file of that category does not create it twice.
            importer.LoadImportCategories();
            if (!importer.ChooseFile(path)) {
                skip(QStringLiteral("refused by the import checks"));
                continue;
            }
            // The file read now is the one imported: it must still be the one checked above.
            const QString problem = WaitingTemplateTextProblem(importer.Packet());
            if (!problem.isEmpty() || importer.Info().Title.trimmed() != w.Title) {
                skip(problem.isEmpty() ? QStringLiteral("changed while the import ran") : problem);
                continue;
            }
            importer.Title = w.Title;
            // ChooseFile may have looked up the category with its marker still on and found none.
            // This second lookup uses the text without it, so that an existing category is used
            // and not created again.
            importer.ChosenCategory = importer.FindCategory(importer.CategoryText);
            if (importer.Import())
                ++imported;
            else
                skip(QStringLiteral("import failed"));
        } catch (const std::exception &e) {
            skip(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            skip(QStringLiteral("unknown error"));
        }
    }
    HideWait();
    if (!skipped.isEmpty())
        WarningBox(QStringLiteral("下载的模板文件已损坏或无法导入，未导入:\r\n") + skipped.join(QStringLiteral("\r\n"))
                   + QStringLiteral("\r\n请重新下载模板(原因见错误日志)"));
    return imported;
}
