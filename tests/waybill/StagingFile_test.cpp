// The staging file of a print: a document counts as whole only when it ends as a PDF ends,
// whatever its size and whether it was synced.
#include "waybill/print/StagingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(StagingFile, OnlyADocumentEndingWithItsEndMarkerIsWhole)
{
    const QByteArray body = QByteArrayLiteral("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< >>\n");
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        bool Whole;
    } rows[] = {
        {"ends with the marker", body + "%%EOF\n", true},
        {"the marker and padding after it", body + "%%EOF\r\n" + QByteArray(40, ' '), true},
        {"cut before the marker", body, false},
        {"cut inside the marker", body + "%%EO", false},
        {"the marker only far before the end", body + "%%EOF\n" + QByteArray(4096, 'x'), false},
        {"empty", QByteArray(), false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto &row : rows) {
        for (const bool sync : {true, false}) {
            SCOPED_TRACE(std::string(row.Name) + (sync ? ", synced" : ", not synced"));
            TStagingFile file;
            QString why;
            ASSERT_TRUE(file.Create(QDir(dir.path()).filePath(QStringLiteral("slip.XXXXXX.part")), 0600, why))
                << why.toStdString();
            ASSERT_EQ(file.write(row.Bytes), row.Bytes.size());
            // An earlier call cut by a signal leaves errno so; a read that went well is not repeated.
            errno = EINTR;
            EXPECT_EQ(file.Finish(sync, why), row.Whole) << why.toStdString();
            if (!row.Whole) {
                EXPECT_TRUE(why.startsWith(file.FileName() + QStringLiteral(": no %%EOF at its end"))) << why.toStdString();
            }
            EXPECT_EQ(QFile(file.FileName()).size(), row.Bytes.size()) << "written as it came";
            EXPECT_TRUE(file.Remove());
        }
    }
}

}   // namespace
