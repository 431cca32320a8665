#pragma once

// Source files for the data-source tests: an .xlsx workbook, CSV files in GBK and UTF-8 and an
// SQLite database reached through the SQLite ODBC driver.

#include "common/base/GbkCodec.h"
#include "common/data/CsvReader.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

// Sheet "Orders": name, phone, address; two rows.
inline QString WriteOrdersXlsx(const QString &dir)
{
    const QString path = dir + QStringLiteral("/orders.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *orders = workbook_add_worksheet(wb, "Orders");
    const char *rows[][3] = {{"收件人", "电话", "地址"},
                             {"张三", "13800000001", "浙江省杭州市西湖区文三路1号"},
                             {"李四", "13800000002", "北京市海淀区中关村大街2号"}};
    // Row 0 holds the headings, so the two data rows are 1 and 2, counted from zero.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            worksheet_write_string(orders, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
    lxw_worksheet *other = workbook_add_worksheet(wb, "Notes");
    worksheet_write_string(other, 0, 0, "备注", nullptr);
    worksheet_write_string(other, 1, 0, "x", nullptr);
    // Closing is what writes the file, and it also frees the workbook, so none of its sheets may
    // be used afterwards.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

inline const QList<QStringList> &CsvOrderRows()
{
    // The first row is the headings. The comma in one address and the quotes in the other make the
    // CSV writer quote and double them, so reading back tests both.
    static const QList<QStringList> rows{{QStringLiteral("订单编号"), QStringLiteral("买家会员名"), QStringLiteral("收货地址")},
                                         {QStringLiteral("1001"), QStringLiteral("王五"), QStringLiteral("浙江省 杭州市 西湖区, 文二路3号")},
                                         {QStringLiteral("1002"), QStringLiteral("赵六"), QStringLiteral("上海市 \"浦东\"新区")}};
    return rows;
}

// The order export as CSV, in GBK (gbk true) or UTF-8.
inline QString WriteOrdersCsv(const QString &dir, bool gbk)
{
    QString text;
    for (const QStringList &row : CsvOrderRows())
        text += CsvLine(row) + QStringLiteral("\r\n");
    const QString path = dir + (gbk ? QStringLiteral("/orders-gbk.csv") : QStringLiteral("/orders-utf8.csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes reach the disk at the latest when f is destroyed on return, before the caller can
    // open the path.
    f.write(gbk ? GbkEncode(text) : text.toUtf8());
    return path;
}

// An SQLite file with the table "order list" (a blank in its name) and "customers".
inline QString WriteOrdersSqlite(const QString &dir)
{
    const QString path = dir + QStringLiteral("/shop.db");
    {
        // The inner block ends the life of db and q before removeDatabase, which Qt requires: a
        // connection still in use cannot be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-sqlite"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("create table \"order list\" (name text, phone text, city text)")));
        EXPECT_TRUE(q.exec(QStringLiteral("insert into \"order list\" values ('孙七', '13900000003', '杭州')")));
        EXPECT_TRUE(q.exec(QStringLiteral("create table customers (id integer, title text)")));
        EXPECT_TRUE(q.exec(QStringLiteral("insert into customers values (1, 'ACME')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make-sqlite"));
    return path;
}

// The file path goes unquoted into the nested text, so it must hold no semicolon or double quote.
inline QString SqliteOdbcText(const QString &file)
{
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"Driver={SQLite3};Database=%1;\"")
        .arg(file);
}
