// The .xlsx reader: the workbook is a zip archive of XML parts, read with minizip and
// QXmlStreamReader.
#include "common/data/SheetReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>

namespace {

// No part of a workbook we read may unpack to more than this.
constexpr qint64 kMaxPartSize = 512LL * 1024 * 1024;

class TZipFile
{
public:
    explicit TZipFile(const QString &fileName)
        : m_zip(unzOpen64(QFile::encodeName(fileName).constData()))
    {
    }
    ~TZipFile()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    TZipFile(const TZipFile &) = delete;
    TZipFile &operator=(const TZipFile &) = delete;

    bool IsOpen() const { return m_zip != nullptr; }

    // The unpacked part; false when it is missing or damaged.
    bool Read(const QString &name, QByteArray &data, bool &missing)
    {
        missing = false;
        data.clear();
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK) {
            missing = true;
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || qint64(info.uncompressed_size) > kMaxPartSize)
            return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        data.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            if (data.size() + got > kMaxPartSize)
                break;
            data.append(buffer, got);
        }
        const int closed = unzCloseCurrentFile(m_zip);  // checks the CRC
        return got == 0 && closed == UNZ_OK;
    }

private:
    unzFile m_zip;
};

QString AttributeByLocalName(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name)
            return a.value().toString();
    }
    return {};
}

// Text of an <si> or <is> element: its <t> children and those of its runs, without phonetic runs.
QString ReadStringItem(QXmlStreamReader &xml)
{
    QString text;
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Column index (0-based) of a reference like "AB12"; -1 when it has no letters.
int ColumnOfReference(const QString &ref)
{
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? column - 1 : -1;
}

QString PartPath(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    path.replace(QStringLiteral("/./"), QStringLiteral("/"));
    return path;
}

} // namespace

bool ReadXlsxSheet(const QString &fileName, const QString &sheetName, TSheetCells &cells,
                   QString &error, int maxRows, int maxColumns)
{
    maxRows = std::clamp(maxRows, 0, kSheetMaxRows);
    maxColumns = std::clamp(maxColumns, 0, kSheetMaxColumns);
    cells.Rows.clear();
    const QString damaged = QStringLiteral("无法打开工作簿: 文件已损坏或有密码保护");
    TZipFile zip(fileName);
    if (!zip.IsOpen()) {
        error = damaged;
        return false;
    }
    QByteArray data;
    bool missing = false;
    if (!zip.Read(QStringLiteral("xl/workbook.xml"), data, missing)) {
        error = damaged;
        return false;
    }
    QString relId;
    bool sheetFound = false;
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd() && !sheetFound) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
                const QXmlStreamAttributes a = xml.attributes();
                if (a.value(QLatin1String("name")).compare(sheetName, Qt::CaseInsensitive) == 0) {
                    relId = AttributeByLocalName(a, u"id");
                    sheetFound = true;
                }
            }
        }
        if (xml.hasError()) {
            error = damaged;
            return false;
        }
    }
    if (!sheetFound) {
        error = QStringLiteral("工作表[%1]不存在").arg(sheetName);
        return false;
    }
    QString sheetPath;
    if (!zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), data, missing)) {
        error = damaged;
        return false;
    }
    {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship"
                && xml.attributes().value(QLatin1String("Id")) == relId) {
                sheetPath = PartPath(xml.attributes().value(QLatin1String("Target")).toString());
                break;
            }
        }
    }
    if (sheetPath.isEmpty()) {
        error = damaged;
        return false;
    }

    QStringList shared;
    if (zip.Read(QStringLiteral("xl/sharedStrings.xml"), data, missing)) {
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                shared << ReadStringItem(xml);
        }
        if (xml.hasError()) {
            error = damaged;
            return false;
        }
    } else if (!missing) {
        error = damaged;
        return false;
    }

    if (!zip.Read(sheetPath, data, missing)) {
        error = damaged;
        return false;
    }
    QXmlStreamReader xml(data);
    int row = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            row = r > 0 ? r - 1 : row + 1;
            nextColumn = 0;
            if (row >= maxRows)
                break;
            continue;
        }
        if (xml.name() != u"c" || row < 0)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1String("t")).toString();
        int column = ColumnOfReference(a.value(QLatin1String("r")).toString());
        if (column < 0)
            column = nextColumn;
        nextColumn = column + 1;
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    value = ReadStringItem(xml);
                    hasValue = true;
                }
            } else if (xml.isEndElement() && xml.name() == u"c") {
                break;
            }
        }
        if (!hasValue || column >= maxColumns)
            continue;
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (ok && index >= 0 && index < shared.size())
                text = shared.at(index);
        } else if (type == u"b") {
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type.isEmpty() || type == u"n") {
            bool ok = false;
            const double number = value.toDouble(&ok);
            text = ok ? SheetNumberText(number) : value;
        } else {
            text = value;  // str, inlineStr, e
        }
        while (cells.Rows.size() <= row)
            cells.Rows.append(QStringList());
        QStringList &line = cells.Rows[row];
        while (line.size() <= column)
            line.append(QString());
        line[column] = text;
    }
    if (xml.hasError()) {
        cells.Rows.clear();
        error = damaged;
        return false;
    }
    return true;
}

bool ListXlsxSheetNames(const QString &fileName, QStringList &names, QString &error)
{
    names.clear();
    const QString damaged = QStringLiteral("无法打开工作簿: 文件已损坏或有密码保护");
    TZipFile zip(fileName);
    QByteArray data;
    bool missing = false;
    if (!zip.IsOpen() || !zip.Read(QStringLiteral("xl/workbook.xml"), data, missing)) {
        error = damaged;
        return false;
    }
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    if (xml.hasError()) {
        names.clear();
        error = damaged;
        return false;
    }
    return true;
}
