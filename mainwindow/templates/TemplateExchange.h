#pragma once

#include "printmodel/job/DataPacket.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Template exchange files (.qap): one template's stored page and header texts in a data
// packet with a title, category, author, contact, creation time and writer version.

// The largest exchange file an import reads.
constexpr qint64 TemplateFileMax = 8388608;
// The longest title and category a waiting file may carry (as the export dialog writes them).
constexpr int TemplateHeaderTextMax = 64;

// Day count since 1899-12-30 with the time as fraction, and back.
double DateTimeToPacketTime(const QDateTime &time);
QDateTime PacketTimeToDateTime(double value);

struct TTemplateExportFields
{
    QString Title;      // cut to 64
    QString Category;   // cut to 64
    QString Author;     // cut to 32
    QString Contact;    // cut to 64
};

// The packet of one template as the export writes it.
QByteArray BuildTemplatePacket(const QString &storedPage, const QString &storedHeader,
                               const TTemplateExportFields &fields, const QDateTime &created);
// Writes the exchange file (replacing it whole); false with the reason on a failure.
bool ExportTemplateFile(const QString &path, const QString &storedPage, const QString &storedHeader,
                        const TTemplateExportFields &fields, QString *error);

// The import of one exchange file: the category choice, the checks of the chosen file in
// their order with their messages, and the insert. Nothing is written before every check
// has passed.
class TTemplateImporter
{
public:
    bool Silent = false;

    // The offered categories: every category below a top-level one, then the top category new
    // categories go under.
    void LoadImportCategories();
    QStringList CategoryIds;
    QStringList CategoryTitles;
    QString RootCategoryId;

    // Checks the file (the first checks of the file button); false after the message.
    bool ChooseFile(const QString &path);
    // Imports the checked file (the "确定" button); false after the message or on an error.
    bool Import();

    // What the dialog shows and edits.
    QString Path;
    QString Title;
    QString CategoryText;
    int ChosenCategory = -1;   // index into the offered categories; -1 typed or from the file
    QDateTime Created;
    QString Author;
    QString Contact;

    // The new template's id after a successful import.
    QString ImportedId;

    // Chooses the offered category whose title equals the text (ignoring case), the top category
    // before a category below it of the same title; -1 when none.
    int FindCategory(const QString &text) const;
    // The header of the checked file, and the whole file.
    const TDataPacketInfo &Info() const { return FInfo; }
    const QByteArray &Packet() const { return FPacket; }

private:
    QByteArray FPacket;
    TDataPacketInfo FInfo;
};

// Why an exchange file's title or category bytes are not GBK text; empty when they are. Every
// import refuses such a file. The packet's digest does not cover them.
QString TemplateTextNotGbk(const QByteArray &packet);
// Why a waiting file's title or category cannot be taken as text (bytes that are not GBK, a
// control character, an empty title, more than 64 characters); empty when they can.
QString WaitingTemplateTextProblem(const QByteArray &packet);

// Imports every waiting exchange file in the update folder at start when Config.ini
// [update] load is set (the flag is cleared first); a file whose title is installed already is
// left alone, and of several files of one title only the last (by name) is imported. A skipped
// file is logged with the reason. The files stay. Returns the number imported.
int ImportWaitingTemplates();
