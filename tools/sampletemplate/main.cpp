// Makes the sample template of a new database: draws the background of a generic express
// waybill (db/sample-waybill.jpg), lays the fields on a page and writes the rows that
// db/make-database loads (db/sample-template.sql).
//   sampletemplate <source folder>
#include "waybill/templates/SampleTemplate.h"
#include "waybill/templates/TemplateHeader.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/Md5Digester.h"
#include "common/base/Pinyin.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"
#include "printmodel/page/TemplateXml.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kWidthMm = 231;
constexpr int kHeightMm = 127;
const char *const kTemplateId = "5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01";
const char *const kCategoryId = "5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E00";
const char *const kRootCategoryId = "E868B3D2849A3A38B9082FC7B00E38F5";
const char *const kTitle = "通用快递单(示例)";
const char *const kCategoryTitle = "示例模板";

const QColor kInk(200, 40, 40);

QFont uiFont(int px, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

void label(QPainter &p, int x, int y, const char *text, int px = 13, bool bold = false)
{
    p.setFont(uiFont(px, bold));
    p.drawText(QPoint(x, y), QString::fromUtf8(text));
}

void cells(QPainter &p, int x, int y, int count, int w, int h)
{
    for (int i = 0; i < count; ++i)
        p.drawRect(x + i * w, y, w, h);
}

// One address box: the party's heading strip and its rows.
void partyBox(QPainter &p, int x, const char *heading)
{
    const int w = 426;
    p.drawRect(x, 60, w, 220);
    p.fillRect(x + 1, 61, w - 1, 23, QColor(250, 228, 228));
    label(p, x + 8, 78, heading, 14, true);
    p.drawLine(x, 84, x + w, 84);
    label(p, x + 8, 108, "姓名");
    label(p, x + 232, 108, "电话");
    p.drawLine(x, 120, x + w, 120);
    label(p, x + 8, 144, "单位名称");
    p.drawLine(x, 156, x + w, 156);
    label(p, x + 8, 180, "地址");
    p.drawLine(x, 228, x + w, 228);
    label(p, x + 8, 258, "邮编");
    cells(p, x + 60, 238, 6, 26, 30);
}

QImage drawBackground()
{
    const int w = MmToDesignPixels(kWidthMm), h = MmToDesignPixels(kHeightMm);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(QPen(kInk, 1));
    p.drawRect(10, 10, 852, 460);
    // The heading stands right: the run panel's page links take the top left of every page.
    // The waybill number's own caption stands above it, inside the strip.
    label(p, 515, 42, "快递运单", 20, true);
    label(p, 516, 55, "EXPRESS WAYBILL", 9);
    label(p, 597, 51, "运单号", 12, true);
    p.drawRect(634, 31, 218, 28);
    p.drawLine(10, 60, 862, 60);
    partyBox(p, 10, "寄件人 FROM");
    partyBox(p, 436, "收件人 TO");
    // Goods and charges.
    p.drawLine(10, 330, 862, 330);
    p.drawLine(10, 380, 862, 380);
    label(p, 18, 310, "物品名称");
    p.drawLine(430, 280, 430, 380);
    label(p, 440, 310, "件数");
    label(p, 565, 310, "重量(kg)");
    label(p, 18, 360, "运费(元)");
    label(p, 220, 360, "保价(元)");
    label(p, 440, 360, "付款方式: □寄付 □到付 □月结");
    label(p, 660, 360, "合计(元)");
    // Date and signatures.
    label(p, 18, 414, "寄件日期");
    label(p, 18, 456, "目的地");
    p.drawLine(430, 380, 430, 470);
    label(p, 440, 400, "寄件人签名:");
    label(p, 650, 400, "收件人签名:");
    label(p, 440, 460, "本单一式三联，请用力书写或打印", 11);
    return image;
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void setDesign(QWidget *control, const char *name, const QVariant &value)
{
    IQAPDesign *design = DesignOf(control);
    QObject *object = design ? design->GetDesignObject() : nullptr;
    if (!object || !object->setProperty(name, value))
        std::fprintf(stderr, "sampletemplate: %s cannot take %s\n", control->metaObject()->className(), name);
}

QWidget *place(TEditPanels &page, const char *className, const char *name, const char *id, int code, QRect rect,
               int fontSize = 11)
{
    QWidget *control = PrintControlFactory(QString::fromLatin1(className), page.DesignPanel());
    control->setGeometry(rect);
    setDesign(control, "ControlName", QString::fromLatin1(name));
    setDesign(control, "ControlId", QString::fromLatin1(id));
    setDesign(control, "DbStoreFlag", code);
    setDesign(control, "FontSize", fontSize);
    control->show();
    return control;
}

// The fields: IDs are what tests and users rely on; keep them. Component names are the designer's
// own (class name without its T, then a number), so help texts read "通用文字编辑框1".
void placeFields(TEditPanels &page)
{
    const int rx = 426;   // the recipient box is the sender box moved right
    place(page, "TQapLetterSN", "QapLetterSN1", "SAMPLE_WAYBILL_NO", 31, {638, 33, 210, 24}, 12);
    place(page, "TQAPEdit", "QAPEdit1", "SAMPLE_SENDER_NAME", 101, {60, 90, 150, 24});
    place(page, "TQAPEdit", "QAPEdit2", "SAMPLE_SENDER_PHONE", 103, {280, 90, 124, 24});
    place(page, "TQAPEdit", "QAPEdit3", "SAMPLE_SENDER_COMPANY", 105, {90, 126, 314, 24});
    place(page, "TQAPEdit", "QAPEdit4", "SAMPLE_SENDER_ADDRESS", 104, {60, 162, 344, 24});
    place(page, "TQAPZipCodeEdit", "QAPZipCodeEdit1", "SAMPLE_SENDER_ZIP", 106, {70, 238, 156, 30}, 14);
    place(page, "TQAPEdit", "QAPEdit5", "SAMPLE_RECIPIENT_NAME", 2, {60 + rx, 90, 150, 24});
    place(page, "TQAPEdit", "QAPEdit6", "SAMPLE_RECIPIENT_PHONE", 14, {280 + rx, 90, 124, 24});
    place(page, "TQAPEdit", "QAPEdit7", "SAMPLE_RECIPIENT_COMPANY", 1, {90 + rx, 126, 314, 24});
    place(page, "TQAPEdit", "QAPEdit8", "SAMPLE_RECIPIENT_ADDRESS", 4, {60 + rx, 162, 344, 24});
    QWidget *zip =
        place(page, "TQAPZipCodeEdit", "QAPZipCodeEdit2", "SAMPLE_RECIPIENT_ZIP", 15, {70 + rx, 238, 156, 30}, 14);
    setDesign(zip, "AsAddrPaser", true);   // address recognition fills it
    place(page, "TQAPEdit", "QAPEdit9", "SAMPLE_GOODS", 8, {90, 293, 310, 24});
    place(page, "TQAPEdit", "QAPEdit10", "SAMPLE_PIECES", 24, {485, 293, 50, 24});
    // The charged weight, freight and total: what the freight calculation reads and writes.
    QWidget *weight = place(page, "TQAPEdit", "QAPEdit11", "SAMPLE_WEIGHT", 90, {640, 293, 80, 24});
    setDesign(weight, "BoOnlyFloat2", true);   // kilograms with decimals
    place(page, "TQAPEdit", "QAPEdit12", "SAMPLE_FREIGHT", 1100, {90, 343, 100, 24});
    place(page, "TQAPEdit", "QAPEdit13", "SAMPLE_INSURED", 1105, {290, 343, 110, 24});
    place(page, "TQAPEdit", "QAPEdit14", "SAMPLE_TOTAL", 1109, {725, 343, 100, 24});
    place(page, "TQAPDateEdit", "QAPDateEdit1", "SAMPLE_SEND_DATE", -1, {90, 394, 290, 30});
    place(page, "TQapAreaEdit", "QapAreaEdit1", "SAMPLE_DESTINATION", -1, {90, 436, 220, 26});
}

// SQL literal pieces: the stored text's lines joined with "~", turned back into CR LF by the
// database.
void writeAppend(QTextStream &out, const QString &table, const QString &column, const QString &keyColumn,
                 const QString &key, const QString &stored)
{
    const QStringList lines = stored.split(QStringLiteral("\r\n"));
    constexpr int perStatement = 100;
    for (int i = 0; i < lines.size(); i += perStatement) {
        QStringList chunk = lines.mid(i, perStatement);
        QString text = chunk.join(QLatin1Char('~'));
        if (i + perStatement < lines.size())
            text += QLatin1Char('~');
        out << "UPDATE " << table << " SET " << column << " = " << column << " || REPLACE('" << text
            << "', '~', ASCII_CHAR(13) || ASCII_CHAR(10)) WHERE " << keyColumn << " = '" << key << "';\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sampletemplate <source folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    SetAppDir(root);
    RegisterPrintControls();

    const QImage background = drawBackground();
    const QByteArray jpeg = jpegBytes(background);
    QFile picture(root + QStringLiteral("/db/sample-waybill.jpg"));
    if (!picture.open(QIODevice::WriteOnly) || picture.write(jpeg) != jpeg.size()) {
        std::fprintf(stderr, "sampletemplate: cannot write %s\n", qPrintable(picture.fileName()));
        return 1;
    }
    picture.close();

    QScrollArea box;
    TEditPanels page(0, &box);
    page.Title = QString::fromUtf8(kTitle);
    page.DBID = QString::fromLatin1(kTemplateId);
    page.SetImageData(BufferToBase64(jpeg.constData(), jpeg.size()));
    placeFields(page);
    // The address and phone edits wrap inside their boxes, as an older database's sample is fitted.
    QString pageXml = FitSampleFields(SavePageToXml(&page));
    pageXml = AddXmlValue(pageXml, QStringLiteral("TITLE"), page.Title, false);

    TTemplateHeader header;
    header.RealWidth = kWidthMm;
    header.RealHeight = kHeightMm;
    header.RealType = 1;
    header.PrintPaperWidth = kWidthMm;
    header.PrintPaperHeight = kHeightMm;
    const QString headerXml = BuildTemplateHeader(header);

    const QString storedPage = Base64EncodeTextSafe(pageXml);
    const QString storedHeader = Base64EncodeTextSafe(headerXml);

    QFile sql(root + QStringLiteral("/db/sample-template.sql"));
    if (!sql.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "sampletemplate: cannot write %s\n", qPrintable(sql.fileName()));
        return 1;
    }
    QTextStream out(&sql);
    out.setEncoding(QStringConverter::Utf8);
    const QString id = QString::fromLatin1(kTemplateId);
    out << "/* The sample template: a generic express waybill. Made by tools/sampletemplate; do not edit. */\n\n";
    out << "INSERT INTO PP_LIST (ID, INNERID, PARAID, TITLE, APPID)\n  VALUES (GEN_ID(GEN_PP_LIST_ID, 1), '"
        << kCategoryId << "', '" << kRootCategoryId << "', '" << QString::fromUtf8(kCategoryTitle) << "', 2);\n";
    out << "INSERT INTO PP_ITEMS (ID, INNERID, PARAID, PYM, TITLE, MD5, RPDATA, MODIFTYDATE, ITEMTYPE, APPID)\n"
        << "  VALUES (GEN_ID(GEN_PP_ITEMS_ID, 1), '" << id << "', '" << kCategoryId << "', '"
        << PinyinInitials(page.Title) << "', '" << page.Title << "', '" << Md5TextAnsi(storedPage)
        << "', '', CURRENT_TIMESTAMP, 1, 2);\n";
    out << "INSERT INTO PP_CUSTOMDATA (ID, INNERID, CUSTOMDATA)\n  VALUES (GEN_ID(GEN_PP_CUSTOMDATA_ID, 1), '" << id
        << "', '');\n";
    writeAppend(out, QStringLiteral("PP_ITEMS"), QStringLiteral("RPDATA"), QStringLiteral("INNERID"), id, storedPage);
    writeAppend(out, QStringLiteral("PP_CUSTOMDATA"), QStringLiteral("CUSTOMDATA"), QStringLiteral("INNERID"), id,
                storedHeader);
    out << "\nCOMMIT;\n";
    out.flush();
    std::printf("sampletemplate: page text %lld characters, header %lld\n", qlonglong(storedPage.size()),
                qlonglong(storedHeader.size()));
    return 0;
}
