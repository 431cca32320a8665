/*
 * Checks the template store, the tree that shows it and the exchange files that carry templates in
 * and out. Tests seed a scratch database through small helpers, act through the manager, an
 * importer or the import at start, then read back rows, nodes, the error log and the recorded
 * message boxes. Dialogs are modal, so their steps are given to OnModal before the command that
 * opens them. The import at start wants its files in the update folder and the load flag set
 * before it is called, and it clears that flag.
 */
#include "StartupSupport.h"
#include "TemplateSupport.h"

#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/templates/TemplateDialogs.h"
#include "mainwindow/templates/TemplateExchange.h"
#include "waybill/templates/TemplateStore.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/TemplateXml.h"
#include "support/SmallDisk.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

#include <cerrno>

namespace {

using TemplateStore = TemplateFixture;

// The table name is joined into the SQL because a name cannot be bound as a parameter. count(*)
// gives one row even for an empty table, so First has a row to stand on.
int CountRows(const QString &table)
{
    TScopedQuery q;
    OpenQuerySql(q.Query, QStringLiteral("select count(*) as N from ") + table);
    q->First();
    const int n = q->FieldAsInteger(QStringLiteral("N"));
    return n;
}

void AddCategory(const QString &id, const QString &para, const QString &title)
{
    // ASSERT in a helper leaves only the helper. The failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(InsertCategory(id, para, title, nullptr));
}

void AddTemplate(const QString &id, const QString &para, const QString &title)
{
    // Page and header are both a bare root in Base64, which is enough for tests that only list
    // templates.
    ASSERT_TRUE(InsertNewTemplate(id, para, title, Base64EncodeTextSafe(QStringLiteral("<Root/>")),
                                  Base64EncodeTextSafe(QStringLiteral("<Root/>")), nullptr));
}

// The sample template as an exchange file of the title and category.
QByteArray SamplePacket(const QString &title, const QString &category)
{
    // The stored texts go into the packet as they are, still in Base64. The results are
    // dereferenced unchecked, so the sample template must be in the open database.
    return BuildTemplatePacket(*ReadStoredPage(SampleTemplateId), *ReadStoredHeader(SampleTemplateId),
                               {title, category, {}, {}}, QDateTime::currentDateTime());
}

// Returns null after recording the failure, since ASSERT cannot be used in a function that returns
// a value. Callers test the pointer, so they still reach the line that closes their dialog.
QPushButton *ButtonOf(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Chooses the file in the import dialog's file box through its 选择模版文件 button.
void PickImportFile(QWidget &dialog, const QString &file)
{
    // Has to be registered before the click below, because the file dialog opens inside that
    // click. accept is protected in QFileDialog, so it is invoked by name.
    OnModal<QFileDialog>([&](QFileDialog &files) {
        files.selectFile(file);
        QMetaObject::invokeMethod(&files, "accept");
    });
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->toolTip() == QStringLiteral("选择模版文件"))
            b->click();
}

// A null node gives an empty list, so a category missing from the tree shows up as a failed
// comparison and not as a crash.
QStringList ChildTitles(QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; node && i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

TEST_F(TemplateStore, TreeShowsTemplatesByIdThenSubcategoriesByIdDescending)
{
    AddCategory(QStringLiteral("C1"), SampleCategoryId, QStringLiteral("Sub A"));   // lower ID
    AddCategory(QStringLiteral("C2"), SampleCategoryId, QStringLiteral("Sub B"));
    AddTemplate(QStringLiteral("T1"), SampleCategoryId, QStringLiteral("韵达 first"));
    AddTemplate(QStringLiteral("T2"), SampleCategoryId, QStringLiteral("顺丰 EMS second"));
    // These two hang on a category that does not exist. Their rows are stored, but no walk from
    // the top reaches them, so they get no node.
    AddCategory(QStringLiteral("ORPHAN"), QStringLiteral("NO_SUCH"), QStringLiteral("Orphan"));
    AddTemplate(QStringLiteral("T3"), QStringLiteral("NO_SUCH"), QStringLiteral("Lost"));
    // The title of T2 holds both 顺丰 and EMS. It is expected to get image 6, the number of 顺丰,
    // which stands first in the list and in the title, and not 11.
    manager->CourierNameList = {{QStringLiteral("顺丰"), 6}, {QStringLiteral("韵达"), 8}, {QStringLiteral("EMS"), 11}};
    manager->LoadTemplateTree();
    manager->LoadTemplateChildren(NodeOf(SampleCategoryId));   // a second walk adds nothing

    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(ChildTitles(NodeOf(SampleCategoryId)),
              (QStringList{QStringLiteral("通用快递单(示例)"), QStringLiteral("韵达 first"), QStringLiteral("顺丰 EMS second"),
                           QStringLiteral("Sub B"), QStringLiteral("Sub A")}));
    EXPECT_EQ(NodeOf(QStringLiteral("ORPHAN")), nullptr);
    EXPECT_EQ(NodeOf(QStringLiteral("T3")), nullptr);
    EXPECT_EQ(NodeOf(QStringLiteral("T1"))->data(0, Qt::UserRole + 1).toInt(), 8);
    EXPECT_EQ(NodeOf(QStringLiteral("T2"))->data(0, Qt::UserRole + 1).toInt(), 6);
    // No courier name occurs in the sample's title, so it has image 2 in place of a courier's own.
    EXPECT_EQ(NodeOf(SampleTemplateId)->data(0, Qt::UserRole + 1).toInt(), 2);

    // The updater's title list, and the first template opened.
    QFile docList(AppFilePath(QStringLiteral("update\\DocList.txt")));
    ASSERT_TRUE(docList.open(QIODevice::ReadOnly));
    // One line for each template in the tree: the sample, T1 and T2. T3 has no reachable category
    // and is not counted.
    EXPECT_EQ(docList.readAll().count("\r\n"), 3);
    EXPECT_EQ(manager->SelectedNode()->Rec.Kind, 2);
}

TEST_F(TemplateStore, RecentListKeepsTheTenMostUsed)
{
    for (int i = 1; i <= 11; ++i)
        AddTemplate(QStringLiteral("R%1").arg(i), SampleCategoryId, QStringLiteral("T%1").arg(i));
    manager->LoadTemplateTree();
    // The load has just opened a template and so counted a use. The section is emptied so that
    // this entry does not join the eleven written below.
    ConfigIni().EraseSection(QStringLiteral("histroy"));
    for (int i = 1; i <= 11; ++i)
        ConfigIni().WriteInteger(QStringLiteral("histroy"), QStringLiteral("R%1").arg(i), i);
    // R1 to R11 have 1 to 11 uses. Ten places are filled from the highest count down, so T11 comes
    // first, T2 with two uses comes last, and T1 drops out.
    manager->BuildRecentList();
    ASSERT_EQ(recent.count(), 10);
    EXPECT_EQ(recent.item(0)->text(), QStringLiteral("T11"));
    EXPECT_EQ(recent.item(9)->text(), QStringLiteral("T2"));
}

TEST_F(TemplateStore, PageTextAboveEightMiBIsRefusedWithItsSize)
{
    const QString before = *ReadStoredPage(SampleTemplateId);
    const QString atLimit(TemplateTextMax, QLatin1Char('A'));
    EXPECT_TRUE(SaveTemplateData(atLimit, SampleTemplateId));
    EXPECT_EQ(ReadStoredPage(SampleTemplateId)->size(), TemplateTextMax);

    // Puts the original page back, so that the refused save below can be shown to leave a known
    // text standing and not the filler.
    EXPECT_TRUE(SaveTemplateData(before, SampleTemplateId));
    EXPECT_FALSE(SaveTemplateData(atLimit + QLatin1Char('A'), SampleTemplateId));
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    // The size is given in whole K: 8388609 characters divided by 1024 still show as 8192K.
    EXPECT_TRUE(boxes.BoxTexts().first().endsWith(QStringLiteral("大小:8192K")));
    EXPECT_EQ(*ReadStoredPage(SampleTemplateId), before);
}

TEST_F(TemplateStore, ANewTemplateAtTheLimitIsInsertedOneCharacterMoreIsNot)
{
    // Both sides of the boundary are tested on the check itself first, then on the insert that has
    // to obey it.
    EXPECT_FALSE(TemplateTextTooLarge(TemplateTextMax));
    EXPECT_TRUE(TemplateTextTooLarge(TemplateTextMax + 1));

    const QString header = Base64EncodeTextSafe(QStringLiteral("<Root/>"));
    const QString atLimit(TemplateTextMax, QLatin1Char('A'));
    QString error;
    ASSERT_TRUE(InsertNewTemplate(QStringLiteral("BIG"), SampleCategoryId, QStringLiteral("大"), atLimit, header, &error))
        << error.toStdString();
    EXPECT_EQ(ReadStoredPage(QStringLiteral("BIG"))->size(), TemplateTextMax);

    const int rows = CountRows(QStringLiteral("PP_ITEMS"));
    // One character over the limit. The reason comes back in error, and both the row count and the
    // read by id show that nothing was stored, not even a row without its page.
    EXPECT_FALSE(InsertNewTemplate(QStringLiteral("BIGGER"), SampleCategoryId, QStringLiteral("更大"),
                                   atLimit + QLatin1Char('A'), header, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("大小:8192K")));
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), rows);
    EXPECT_FALSE(ReadStoredPage(QStringLiteral("BIGGER")));
}

TEST_F(TemplateStore, SavedTemplateOpensWithTheSamePageAndHeader)
{
    manager->LoadTemplateTree();
    manager->SelectAndOpen(NodeOf(SampleTemplateId));
    ASSERT_NE(CurrentPage, nullptr);
    // Copies, because the opening below fills these shared variables anew and there would be
    // nothing left to compare with.
    const QString page = CurrentPageXml;
    QString header = CurrentHeaderXml;
    // One header value is changed, so the test can tell a saved header from the old one. PrintLeft
    // of the reopened page shows that the value also takes effect.
    header = SetXmlValue(header, QStringLiteral("PRINTLEFT"), QStringLiteral("7"), true);
    EXPECT_EQ(CountRows(QStringLiteral("PP_CUSTOMDATA")), 1);
    // The store holds Base64 while the shared variables hold plain XML, so both texts are encoded
    // on the way in.
    ASSERT_TRUE(SaveTemplateData(Base64EncodeTextSafe(page), SampleTemplateId));
    ASSERT_TRUE(SaveTemplateSettings(Base64EncodeTextSafe(header), SampleTemplateId));
    // The settings row is updated in place. A second row for the same template would raise this
    // count to 2.
    EXPECT_EQ(CountRows(QStringLiteral("PP_CUSTOMDATA")), 1);

    manager->SelectAndOpen(NodeOf(SampleTemplateId));
    EXPECT_EQ(CurrentPageXml, page);
    EXPECT_EQ(CurrentHeaderXml, header);
    EXPECT_EQ(CurrentPage->PrintLeft, 7);
    // Opened first by the tree, then twice here.
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("histroy"), SampleTemplateId, 0), 3);
}

TEST_F(TemplateStore, ExportedTemplateImportsIntoAnotherDatabaseUnchanged)
{
    // Read while the first database is still open. Once the other one is opened below, the same
    // calls read from that one.
    const QString page = *ReadStoredPage(SampleTemplateId);
    const QString header = *ReadStoredHeader(SampleTemplateId);
    const QString file = QDir::temp().filePath(QStringLiteral("qap-export-%1.qap").arg(NewUniqueId()));
    QString error;
    ASSERT_TRUE(ExportTemplateFile(file, page, header,
                                   {QStringLiteral("Exported"), QStringLiteral("示例模板"), QStringLiteral("me"), QString()},
                                   &error))
        << error.toStdString();

    ScratchDb other;   // another installation
    TTemplateImporter importer;
    // The categories are loaded before the file is chosen, as ChooseFile picks the one named in
    // the file from this list.
    importer.LoadImportCategories();
    ASSERT_TRUE(importer.ChooseFile(file));
    EXPECT_EQ(importer.Title, QStringLiteral("Exported"));
    // The category it came from is offered, below the top one, and chosen.
    const int sample = importer.FindCategory(QStringLiteral("示例模板"));
    // The result is used as an index into CategoryIds, so the test stops here if the category was
    // not found.
    ASSERT_GE(sample, 0);
    EXPECT_NE(importer.CategoryIds.value(sample), importer.RootCategoryId);
    EXPECT_EQ(importer.ChosenCategory, sample);
    ASSERT_TRUE(importer.Import()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    // ImportedId is the id the template got in the second database. Page and header must match the
    // first database character for character.
    EXPECT_EQ(*ReadStoredPage(importer.ImportedId), page);
    EXPECT_EQ(*ReadStoredHeader(importer.ImportedId), header);

    // A category typed that matches none: a new category below the top-level one.
    importer.CategoryText = QStringLiteral("新分类");
    // No listed category has this title, so Import has nothing chosen to use and makes a category
    // from CategoryText.
    importer.ChosenCategory = importer.FindCategory(importer.CategoryText);
    ASSERT_TRUE(importer.Import());
    TScopedQuery q;
    // Goes from the imported template to its category and reads that category's parent. The join
    // gives a row only if the new category was really written, so the count of 1 checks this too.
    OpenQuerySql(q.Query, QStringLiteral("select i.ItemType, l.ParaID from PP_Items i join PP_List l on l.InnerID = i.ParaID "
                                   "where i.InnerID = :id"),
                 {{QStringLiteral("id"), importer.ImportedId}});
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("ItemType")), 1);
    EXPECT_EQ(q->FieldAsString(QStringLiteral("ParaID")), importer.RootCategoryId);
    QFile::remove(file);
}

// A template of the top category goes out by 导出模板 and comes back into the top category, by
// 导入模板 and by the import at start, never into a new category of the same name below it.
TEST_F(TemplateStore, TemplateOfTheTopCategoryComesBackIntoIt)
{
    const QString root = QStringLiteral("E868B3D2849A3A38B9082FC7B00E38F5");   // 快递单模板
    // A second category of the same title, placed below the top one, so that picking the wrong
    // match by title would be noticed.
    AddCategory(NewUniqueId(), root, QStringLiteral("快递单模板"));   // what such an import made before
    const QString id = NewUniqueId();
    ASSERT_TRUE(InsertNewTemplate(id, root, QStringLiteral("顶层模板"), *ReadStoredPage(SampleTemplateId),
                                  *ReadStoredHeader(SampleTemplateId), nullptr));
    manager->LoadTemplateTree();
    ASSERT_NE(NodeOf(id), nullptr);
    // The export works on the current node, so the template has to be selected before the command.
    tree.setCurrentItem(NodeOf(id));
    const QString file = QDir(db.dir()).filePath(QStringLiteral("top.qap"));
    QString exportedCategory;
    OnModal<TFrmExports>([&](TFrmExports &dialog) {
        exportedCategory = dialog.XEdit3->text();
        dialog.XEdit1->setText(file);
        if (QPushButton *ok = ButtonOf(dialog, QStringLiteral("确定")))
            ok->click();
        // Closes the dialog whatever the button did, because ExportSelectedTemplate does not
        // return while the dialog is open.
        dialog.reject();
    });
    manager->ExportSelectedTemplate();
    ASSERT_EQ(exportedCategory, QStringLiteral("快递单模板"));
    ASSERT_TRUE(QFile::exists(file));

    // Counted after the second category of that title was added, so an equal count at the end
    // means that neither import made another one.
    const int categories = CountRows(QStringLiteral("PP_LIST"));
    // Gives an empty string unless exactly one template has the title, so a missing or doubled
    // import fails the comparison with the root id. The id is trimmed before it is compared.
    const auto parentOf = [](const QString &title) {
        TScopedQuery q;
        QString para;
        if (OpenQuerySql(q.Query, QStringLiteral("select ParaID from PP_Items where Title = :t"), {{QStringLiteral("t"), title}})
            && q->RecordCount() == 1)
            para = q->FieldAsString(QStringLiteral("ParaID")).trimmed();
        return para;
    };
    QString offered;
    OnModal<TFrmImports>([&](TFrmImports &dialog) {
        PickImportFile(dialog, file);
        offered = dialog.XComboBox1->currentText();
        // The original is still stored as 顶层模板. A title of its own lets parentOf find the imported
        // one.
        dialog.XEdit2->setText(QStringLiteral("顶层模板2"));
        if (QPushButton *ok = ButtonOf(dialog, QStringLiteral("确定")))
            ok->click();
        dialog.reject();
    });
    manager->ImportTemplate();
    EXPECT_EQ(offered, QStringLiteral("快递单模板"));
    EXPECT_EQ(parentOf(QStringLiteral("顶层模板2")).toStdString(), root.toStdString());

    // The updater's file of the top category, imported at start.
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    {
        // The block closes the file at its end, so all bytes are written out before the import
        // reads it.
        QFile waiting(AppFilePath(QStringLiteral("update\\top.qap")));
        ASSERT_TRUE(waiting.open(QIODevice::WriteOnly));
        const QByteArray packet = SamplePacket(QStringLiteral("顶层模板3"), QStringLiteral("快递单模板"));
        ASSERT_EQ(waiting.write(packet), packet.size());
    }
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    EXPECT_EQ(ImportWaitingTemplates(), 1);
    EXPECT_EQ(parentOf(QStringLiteral("顶层模板3")).toStdString(), root.toStdString());
    EXPECT_EQ(CountRows(QStringLiteral("PP_LIST")), categories) << "no new category";
    // The one box of the whole test comes from the export, which tells where the file was created.
    // Both imports have to stay silent.
    ASSERT_EQ(boxes.BoxTexts().size(), 1) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.BoxTexts().first().startsWith(QStringLiteral("文件被创建在:")));
}

TEST_F(TemplateStore, DamagedExchangeFilesAreRefusedAndChangeNothing)
{
    const QString page = *ReadStoredPage(SampleTemplateId);
    const QByteArray good = BuildTemplatePacket(page, QStringLiteral("<Root/>"), {QStringLiteral("X"), {}, {}, {}},
                                                QDateTime::currentDateTime());
    const int items = CountRows(QStringLiteral("PP_ITEMS"));
    QByteArray altered = good;
    // Flips one bit ten bytes into the texts. The sizes still fit, so only the digest can tell.
    altered[DataPacketHeaderBytes + 10] = altered[DataPacketHeaderBytes + 10] ^ 1;
    QByteArray newer = good;
    // Makes the packet 5.1 against the program's 5.0, while the next one becomes 4.9: there the
    // lower main number decides, although its sub number is higher.
    newer[DataPacketOffset::SubVersion] = 1;
    QByteArray older = good;
    older[DataPacketOffset::MainVersion] = 4;
    older[DataPacketOffset::SubVersion] = 9;
    // Both text sizes odd, of the right sum: the digest fits, the texts would be read a byte off.
    QByteArray oddSizes = good;
    const qint32 text1 = qFromLittleEndian<qint32>(good.constData() + DataPacketOffset::Text1Size) + 1;
    const qint32 text2 = qFromLittleEndian<qint32>(good.constData() + DataPacketOffset::Text2Size) - 1;
    qToLittleEndian(text1, oddSizes.data() + DataPacketOffset::Text1Size);
    qToLittleEndian(text2, oddSizes.data() + DataPacketOffset::Text2Size);
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        // Tells where the refusal comes: wrong sizes stop ChooseFile, while a wrong digest or
        // version gets past it and is refused by Import.
        bool ChooseOk;
        QString Message;
    } cases[] = {
        {"truncated", good.left(good.size() - 100), false, QStringLiteral("读取模板不完整!")},
        {"760 bytes", good.left(760), false, QStringLiteral("读取模板不完整!")},
        {"trailing bytes", good + "xx", false, QStringLiteral("读取模板不完整!")},
        {"odd text sizes", oddSizes, false, QStringLiteral("读取模板不完整!")},
        {"altered text", altered, true, QStringLiteral("模板文件不完整，无法导入")},
        {"newer version", newer, true, QStringLiteral("您正在导入的模板版本为5.1， 而程序版本为5.0")},
        {"old version", older, true, QStringLiteral("模板不兼容V3.7")},
    };
    const QString file = QDir::temp().filePath(QStringLiteral("qap-bad-%1.qap").arg(NewUniqueId()));
    for (const TCase &c : cases) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.Bytes);
        out.close();
        // Cleared for each case, and the importer is new too, so the single message counted below
        // belongs to this file alone.
        boxes.Calls.clear();
        TTemplateImporter importer;
        importer.LoadImportCategories();
        const bool chosen = importer.ChooseFile(file);
        EXPECT_EQ(chosen, c.ChooseOk) << c.Name;
        if (chosen) {
            EXPECT_FALSE(importer.Import()) << c.Name;
        }
        ASSERT_EQ(boxes.Calls.size(), 1) << c.Name;
        EXPECT_TRUE(boxes.Calls.first().Text.contains(c.Message)) << c.Name << ": " << boxes.Calls.first().Text.toStdString();
    }
    // An oversized claim is refused before the type is looked at.
    QByteArray huge = good.left(DataPacketHeaderBytes);
    // Header and text together claim 8388609 bytes, one above the 8388608 named in the message,
    // though only the header is on disk. The packet type is zeroed as well, so a type check that
    // ran first would give another message.
    const qint32 big = 8388609 - DataPacketHeaderBytes;
    memcpy(huge.data() + DataPacketOffset::Text1Size, &big, 4);
    memset(huge.data() + DataPacketOffset::Text2Size, 0, 4);
    memset(huge.data() + DataPacketOffset::PacketType, 0, 4);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(huge);
    out.close();
    boxes.Calls.clear();
    TTemplateImporter importer;
    EXPECT_FALSE(importer.ChooseFile(file));
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_TRUE(boxes.Calls.first().Text.contains(QStringLiteral("8388608")));
    // Counted once after all the cases: none of the refused files left a row.
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), items);
    QFile::remove(file);
}

TEST_F(TemplateStore, WaitingFilesOfOneTitleAreImportedOnceTheLaterReplacingTheEarlier)
{
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    // The file is closed when the lambda returns, so each one is complete on disk before the next
    // is written.
    const auto write = [](const char *name, const QByteArray &bytes) {
        QFile f(AppFilePath(QStringLiteral("update\\") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Three files, one title (in two cases): only the last by name counts.
    write("a.qap", SamplePacket(QStringLiteral("Downloaded"), QStringLiteral("[目录]快递甲")));
    // Lower case and a trailing blank still count as the same title. Each file names a different
    // category, so the category that appears tells which file was taken.
    write("b.qap", SamplePacket(QStringLiteral("downloaded "), QStringLiteral("[目录]快递乙")));
    write("c.qap", SamplePacket(QStringLiteral("Downloaded"), QStringLiteral("[目录]快递丙")));
    const int items = CountRows(QStringLiteral("PP_ITEMS"));
    EXPECT_EQ(ImportWaitingTemplates(), 0);   // without the updater's flag nothing happens
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    EXPECT_EQ(ImportWaitingTemplates(), 1);
    // The default is 1, so a missing key would fail here as well. Only a 0 that the import wrote
    // passes.
    EXPECT_EQ(ConfigIni().ReadInteger(QStringLiteral("update"), QStringLiteral("load"), 1), 0);
    EXPECT_EQ(ImportWaitingTemplates(), 0);
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    // The flag is set again, so this 0 has another reason than the one before: the title is now in
    // the store.
    EXPECT_EQ(ImportWaitingTemplates(), 0);   // now installed
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), items + 1);
    EXPECT_EQ(InstalledTemplateTitles().count(QStringLiteral("Downloaded")), 1);
    QStringList categories;
    for (const TCategoryRow &row : ReadCategoryList())
        categories << row.Title;
    // The category arrives without the [目录] that stands before it in the file. Those of a.qap and
    // b.qap must be missing, as their templates were passed over.
    EXPECT_TRUE(categories.contains(QStringLiteral("快递丙")));
    EXPECT_FALSE(categories.contains(QStringLiteral("快递甲")));
    EXPECT_FALSE(categories.contains(QStringLiteral("快递乙")));
    // The files stay in the folder after the import, so the titles already installed are what
    // keeps them from being imported again.
    EXPECT_TRUE(QFile::exists(AppFilePath(QStringLiteral("update\\a.qap"))));
}

// The packet's digest covers the texts, not the header: its title and category are checked as
// text before anything is imported.
TEST_F(TemplateStore, WaitingFileWhoseTitleOrCategoryIsNoTextIsRefusedAndLogged)
{
    // A flipped length byte: the title takes the zero byte after it.
    QByteArray longer = SamplePacket(QStringLiteral("好模板"), QStringLiteral("快递"));
    // The field is a length byte followed by the text. 好模板 takes 6 bytes in GBK, so a length of 7
    // reaches one byte into the zeros behind it.
    longer[DataPacketOffset::Title] = char(longer[DataPacketOffset::Title] + 1);
    // Longer than the export writes.
    QByteArray overlong = SamplePacket(QStringLiteral("x"), QStringLiteral("快递"));
    // One character above the limit of 64. SamplePacket is given a short title, and the long one
    // is then written over it, length byte first.
    const QByteArray wide(65, 'w');
    overlong[DataPacketOffset::Title] = char(wide.size());
    memcpy(overlong.data() + DataPacketOffset::Title + 1, wide.constData(), wide.size());
    const struct
    {
        const char *Name;
        QByteArray Packet;
        const char *Reason;
    } rows[] = {
        {"nul.qap", longer, "title holds the control character U+0000"},
        {"tab.qap", SamplePacket(QStringLiteral("坏\t模板"), QStringLiteral("快递")), "title holds the control character U+0009"},
        {"blank.qap", SamplePacket(QStringLiteral("   "), QStringLiteral("快递")), "title is empty"},
        {"wide.qap", overlong, "title is longer than 64 characters"},
        {"cat.qap", SamplePacket(QStringLiteral("好分类"), QStringLiteral("快\n递")), "category holds the control character U+000a"},
    };
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    for (const auto &row : rows) {
        QFile f(AppFilePath(QStringLiteral("update/") + QLatin1String(row.Name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row.Packet);
    }
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    const int items = CountRows(QStringLiteral("PP_ITEMS"));
    // Every file in the folder is bad, so both the result and the row count show that none got
    // through. The log must then hold each file's own reason.
    EXPECT_EQ(ImportWaitingTemplates(), 0);
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), items);
    const QString log = ErrorLogText();
    for (const auto &row : rows)
        EXPECT_TRUE(log.contains(QStringLiteral("%1 skipped: %2").arg(QLatin1String(row.Name), QLatin1String(row.Reason))))
            << row.Name << "\n" << log.toStdString();
}

// Texts at their limits are taken: a title of exactly 64 characters, of one byte or of two
// each, and an empty category.
TEST_F(TemplateStore, WaitingFilesWithTextsAtTheirLimitsAreImported)
{
    // Edge and 60 letters make 64 characters in 64 bytes, while 64 times 模 takes 128 bytes. Both
    // are at the limit, so it is counted in characters and not in bytes.
    const struct
    {
        const char *Name;
        QString Title;
        QString Category;
    } rows[] = {
        {"narrow.qap", QStringLiteral("Edge") + QString(60, QLatin1Char('e')), QStringLiteral("快递")},
        {"wide.qap", QString(64, QChar(0x6a21)), QStringLiteral("快递")},   // 模, two bytes each
        {"nocat.qap", QStringLiteral("无分类模板"), QString()},
    };
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    for (const auto &row : rows) {
        QFile f(AppFilePath(QStringLiteral("update/") + QLatin1String(row.Name)));
        const QByteArray packet = SamplePacket(row.Title, row.Category);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A short write would leave a damaged file, which the import skips. The test would then
        // fail for a reason that has nothing to do with the limits.
        ASSERT_EQ(f.write(packet), packet.size());
    }
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    EXPECT_EQ(ImportWaitingTemplates(), 3) << ErrorLogText().toStdString();
    const QStringList titles = InstalledTemplateTitles();
    for (const auto &row : rows)
        EXPECT_TRUE(titles.contains(row.Title)) << row.Name;
}

// Title and category bytes that are not GBK are refused by the import at start, never taken with
// those bytes dropped (好模板 read as 模板).
TEST(WaitingFilesAtStart, TitleOrCategoryThatIsNotGbkIsRefusedAndLogged)
{
    // This test has no fixture, so it registers the controls and opens the database itself.
    // packetWith reads the sample from that database and needs both the page and the header there.
    RegisterPrintControls();
    ScratchDb db;
    // The packet of the sample template with the field's bytes as given.
    const auto packetWith = [](int field, const QByteArray &bytes) {
        QByteArray packet = BuildTemplatePacket(*ReadStoredPage(SampleTemplateId), *ReadStoredHeader(SampleTemplateId),
                                                {QStringLiteral("好模板"), QStringLiteral("快递"), {}, {}},
                                                QDateTime::currentDateTime());
        // The whole field of 129 bytes is cleared, one for the length and 128 for text, so nothing
        // of the old title is left behind a shorter one.
        memset(packet.data() + field, 0, 129);
        packet[field] = char(bytes.size());
        memcpy(packet.data() + field + 1, bytes.constData(), size_t(bytes.size()));
        return packet;
    };
    // Sound text that the bad bytes are joined to. A reader that dropped them would be left with a
    // normal title and import it.
    const QByteArray board = GbkEncode(QStringLiteral("模板"));
    // The bad bytes stand before sound text, after it as a pair, and at the very end as a first
    // byte with no second one. The last row does this to the category, which is checked like the
    // title.
    const struct
    {
        const char *Name;
        int Field;
        QByteArray Bytes;
        const char *What;
    } rows[] = {
        {"ff.qap", DataPacketOffset::Title, QByteArray("\xFF\xFF") + board, "title"},
        {"pair.qap", DataPacketOffset::Title, board + QByteArray("\xA1\x41"), "title"},
        {"lead.qap", DataPacketOffset::Category, GbkEncode(QStringLiteral("快递")) + QByteArray("\xD5"), "category"},
    };
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile f(AppFilePath(QStringLiteral("update/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    for (const auto &row : rows)
        write(QLatin1String(row.Name), packetWith(row.Field, row.Bytes));
    // A sound file beside them is imported: the import ran.
    write(QStringLiteral("good.qap"), packetWith(DataPacketOffset::Title, GbkEncode(QStringLiteral("新到模板"))));
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    // Read before the program starts, as Start runs the import and the difference is what counts.
    const QStringList before = InstalledTemplateTitles();

    // Both stand before the program is made, so that they are in place for messages shown during
    // Start.
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, false), 0) << boxes.BoxTexts().join('|').toStdString();
    const QStringList after = InstalledTemplateTitles();
    EXPECT_EQ(after.size(), before.size() + 1) << after.join('|').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("新到模板")));
    const QString log = ErrorLogText();
    for (const auto &row : rows) {
        // The log names the raw bytes in hex with blanks between them, so the first row reads ff
        // ff c4 a3 b0 e5.
        const QString reason = QStringLiteral("%1 skipped: %2 is not GBK text (bytes %3)")
                                   .arg(QLatin1String(row.Name), QLatin1String(row.What), QString::fromLatin1(row.Bytes.toHex(' ')));
        EXPECT_TRUE(log.contains(reason)) << reason.toStdString() << "\n" << log.toStdString();
    }
    // The connection is closed while the scratch database still exists; the locals go only after
    // this line.
    CloseFireBirdDb();
}

TEST_F(TemplateStore, TreeShowsOpenFoldersTheSelectedNodeInBlueAndReportsAFailedLoad)
{
    manager->LoadTemplateTree();
    TRPNode *category = NodeOf(SampleCategoryId);
    ASSERT_NE(category, nullptr);
    ASSERT_TRUE(category->isExpanded());
    EXPECT_EQ(category->data(0, Qt::UserRole + 1).toInt(), 1) << "an expanded category shows the open folder";
    EXPECT_FALSE(category->icon(0).isNull());
    // Only the expanded state changes here, so the image number has to follow it by itself: 0 when
    // closed, 1 again when open.
    category->setExpanded(false);
    EXPECT_EQ(category->data(0, Qt::UserRole + 1).toInt(), 0);
    EXPECT_FALSE(category->icon(0).isNull());
    category->setExpanded(true);
    EXPECT_EQ(category->data(0, Qt::UserRole + 1).toInt(), 1);
    // QIcon has no comparison of its own, so both icons are drawn at the same size and compared as
    // images.
    EXPECT_EQ(category->icon(0).pixmap(16).toImage(), TreeImage(1).pixmap(16).toImage());

    // The selected node's text is drawn in blue.
    tree.resize(300, 200);
    tree.show();
    TRPNode *sample = NodeOf(SampleTemplateId);
    ASSERT_EQ(tree.currentItem(), sample);
    // The rectangle is in coordinates of the viewport, so the viewport is grabbed and not the tree
    // with its frame.
    const QRect row = tree.visualItemRect(sample);
    const QImage image = tree.viewport()->grab(row).toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for each clearly blue pixel. Smoothed edges of the letters blend with the
            // background and may fall outside these bounds, so the check asks for more than ten
            // and not for an exact number.
            blue += c.blue() > 180 && c.red() < 80 && c.green() < 80;
        }
    EXPECT_GT(blue, 10);

    // The lists cannot be read: "加载模版失败!" with the reason; the tree keeps its nodes.
    const int nodes = manager->AllNodes().size();
    // The connection is closed before the tree queries are opened again, so the load that follows
    // has nothing to read from.
    CloseFireBirdDb();
    manager->OpenTreeQueries();
    boxes.Calls.clear();
    manager->LoadTemplateChildren(category);
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_EQ(boxes.Calls.first().Caption, QStringLiteral("加载模版失败!"));
    EXPECT_TRUE(boxes.Calls.first().Text.startsWith(QStringLiteral("加载模版失败!\r\n产生此问题的原因可能是底图过大\r\n")));
    // A failed load may neither add nodes nor clear those already shown.
    EXPECT_EQ(manager->AllNodes().size(), nodes);
}

TEST_F(TemplateStore, DamagedWaitingFilesAreSkippedWithTheReasonLogged)
{
    QByteArray packet = BuildTemplatePacket(*ReadStoredPage(SampleTemplateId), *ReadStoredHeader(SampleTemplateId),
                                            {QStringLiteral("Broken"), QStringLiteral("快递"), {}, {}},
                                            QDateTime::currentDateTime());
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    const auto write = [](const char *name, const QByteArray &bytes) {
        QFile f(AppFilePath(QStringLiteral("update\\") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray changed = packet;
    // Writes A, or B where an A already stood, so the byte surely changes while the size stays
    // right. Only the digest can notice.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';   // a text byte
    write("digest.qap", changed);
    // 700 bytes do not even fill the header, while cut.qap keeps its header and lacks the last 10
    // bytes of text. Each is expected to give its own reason.
    write("short.qap", packet.left(700));
    write("cut.qap", packet.left(packet.size() - 10));
    ConfigIni().WriteInteger(QStringLiteral("update"), QStringLiteral("load"), 1);
    const int items = CountRows(QStringLiteral("PP_ITEMS"));
    EXPECT_EQ(ImportWaitingTemplates(), 0);
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), items);
    const QString log = ErrorLogText();
    for (const char *line : {"digest.qap skipped: digest differs", "short.qap skipped: shorter than its header",
                             "cut.qap skipped: size"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // The user is told once, with the files by name.
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    // The names come sorted, cut, digest, short, and not in the order in which they were written
    // above.
    EXPECT_EQ(boxes.BoxTexts().first(), QStringLiteral("下载的模板文件已损坏或无法导入，未导入:\r\ncut.qap\r\ndigest.qap\r\n"
                                                       "short.qap\r\n请重新下载模板(原因见错误日志)"));
}

TEST_F(TemplateStore, ManagementCommandsKeepTreeAndStoreTogether)
{
    manager->LoadTemplateTree();
    tree.setCurrentItem(NodeOf(SampleCategoryId));
    // New category: a name of 21 characters is refused, 20 pass.
    boxes.InputAnswers = {{true, QString(21, QLatin1Char('x'))}, {true, QString(20, QLatin1Char('y'))}};
    // Takes the first answer, the name of 21 characters. The second call takes the one of 20, so
    // the order of the answers matters.
    manager->NewCategory();
    EXPECT_EQ(boxes.BoxTexts().value(0), QStringLiteral("分类名称过长，最长20"));
    manager->NewCategory();
    // The new category is expected as the first child, before the sample template. Its id is read
    // from the node and then looked up in the store, where 0 would mean no row.
    const QString catId = static_cast<TRPNode *>(NodeOf(SampleCategoryId)->child(0))
                              ->Rec.InnerID;
    ASSERT_GT(ReadRowId(true, catId), 0);

    // New template: a zero size is refused; then one is made with a white page of its size.
    tree.setCurrentItem(NodeOf(catId));
    QList<TNewTemplateRequest> asks = {{QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("10"), {}, true},
                                       {QStringLiteral("圆通 新"), QStringLiteral("100"), QStringLiteral("50"), {}, true}};
    // Stands in for the dialog and hands out one request for each call. The list holds two, one
    // for each NewTemplate below.
    manager->AskNewTemplate = [&]() -> std::optional<TNewTemplateRequest> { return asks.takeFirst(); };
    manager->NewTemplate();
    EXPECT_TRUE(boxes.BoxTexts().contains(QStringLiteral("模版长度或宽度不能为0")));
    manager->NewTemplate();
    ASSERT_NE(CurrentPage, nullptr);
    // A new template is selected and opened at once, so the current node and the current page must
    // carry the same id.
    const QString newId = manager->SelectedNode()->Rec.InnerID;
    EXPECT_EQ(CurrentPage->DBID, newId);
    EXPECT_EQ(CurrentPage->RealWidth, 100);
    EXPECT_EQ(CurrentPage->GetPageWidth(), MmToDesignPixels(100));
    // The search also takes the first letters of the pinyin: YT finds 圆通. YD finds 韵达 further down
    // in the same way.
    EXPECT_EQ(manager->FindTemplates(QStringLiteral("YT")).size(), 1);

    // A category holding a template is not deleted; the template and its header are.
    tree.setCurrentItem(NodeOf(catId));
    // The user says yes, and still the category stays as long as it holds a template. This is why
    // the template is deleted first and the category after it.
    boxes.BoxAnswers = {IDYES};
    manager->DeleteTreeItem();
    EXPECT_NE(NodeOf(catId), nullptr);
    tree.setCurrentItem(NodeOf(newId));
    boxes.BoxAnswers = {IDYES};
    manager->DeleteTreeItem();
    EXPECT_EQ(NodeOf(newId), nullptr);
    EXPECT_FALSE(ReadStoredPage(newId));
    EXPECT_FALSE(ReadStoredHeader(newId));
    tree.setCurrentItem(NodeOf(catId));
    boxes.BoxAnswers = {IDYES};
    manager->DeleteTreeItem();
    EXPECT_EQ(NodeOf(catId), nullptr);
    EXPECT_EQ(ReadRowId(true, catId), 0);

    // Rename, and search hits carry kind and key.
    tree.setCurrentItem(NodeOf(SampleTemplateId));
    // The quote in the name would end a text literal if the title were pasted into SQL. It has to
    // come back from the store unchanged.
    boxes.InputAnswers = {{true, QStringLiteral("韵达 O'Brien")}};
    manager->RenameTreeItem();
    EXPECT_EQ(ReadTemplateInfo(SampleTemplateId)->Title, QStringLiteral("韵达 O'Brien"));
    const QList<TSearchHit> hits = manager->FindTemplates(QStringLiteral("YD"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().Kind, 2);
    // Empty search text finds nothing, and not every template.
    EXPECT_TRUE(manager->FindTemplates(QString()).isEmpty());
}

// "新建模版" through its real dialog: a decimal typed into the width or height is taken and the
// template made with the size rounded half away from zero; one that rounds to 0 is refused.
TEST_F(TemplateStore, NewTemplateSizeTypedWithADecimalIsRounded)
{
    manager->LoadTemplateTree();
    struct
    {
        const char *Width;
        const char *Height;
        int RealWidth;   // 0: refused
        int RealHeight;
    } cases[] = {
        {"181.5", "127", 182, 127},
        {"215", "139.49", 215, 139},
        {"0.4", "127", 0, 0},
    };
    for (const auto &c : cases) {
        // A finished round leaves its new template selected, so the category is selected again for
        // the next one.
        tree.setCurrentItem(NodeOf(SampleCategoryId));
        boxes.Calls.clear();
        OnModal<TFrmNew>([&c](TFrmNew &d) {
            d.XEdit1->setText(QStringLiteral("小数尺寸"));
            Retype(d.XEdit2, c.Width);
            Retype(d.XEdit3, c.Height);
            // The edits must still show the numbers as typed. The rounding happens later, when the
            // template is made.
            EXPECT_EQ(d.XEdit2->text(), QString::fromLatin1(c.Width)) << "a decimal is taken while typing";
            EXPECT_EQ(d.XEdit3->text(), QString::fromLatin1(c.Height));
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    b->click();
        });
        manager->NewTemplate();
        // 0.4 rounds to 0 and is refused with the same message as a typed 0. There is no new node
        // to look at, so the rest of the round is left out.
        if (c.RealWidth == 0) {
            EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("模版长度或宽度不能为0")}) << c.Width;
            continue;
        }
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        const QString id = manager->SelectedNode()->Rec.InnerID;
        // If no template was made, the sample would be the likely selection and the checks below
        // would read its header.
        ASSERT_NE(id.trimmed(), SampleTemplateId);
        // A missing header becomes empty text, so the checks below fail with a message and do not
        // read an empty optional.
        const QString header = Base64DecodeTextSafe(ReadStoredHeader(id).value_or(QString()));
        // 181.5 has to be stored as 182 and 139.49 as 139. The open page is then checked for the
        // same width, so store and screen agree.
        EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALWIDTH")), QString::number(c.RealWidth)) << c.Width;
        EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALHEIGHT")), QString::number(c.RealHeight)) << c.Height;
        EXPECT_EQ(CurrentPage->RealWidth, c.RealWidth);
        EXPECT_EQ(CurrentPage->GetPageWidth(), MmToDesignPixels(c.RealWidth));
    }
}

// A new template the store refuses is closed again: nothing can print slips of a template that
// is not in the store.
TEST_F(TemplateStore, NewTemplateTheStoreRefusesIsClosed)
{
    manager->LoadTemplateTree();
    tree.setCurrentItem(NodeOf(SampleTemplateId));
    // Opens the sample first, so that there is a page to come back to when the new template is
    // refused.
    manager->OpenSelectedTemplate();
    ASSERT_NE(CurrentPage, nullptr);
    // The exception has to exist before the trigger that names it. From then on the database
    // refuses each insert into PP_ITEMS, while reads go on working.
    ASSERT_TRUE(ExecSql(QStringLiteral("create exception E_REFUSED 'refused'")));
    ASSERT_TRUE(ExecSql(QStringLiteral("create trigger T_REFUSE for PP_ITEMS before insert as begin exception "
                                       "E_REFUSED; end")))
        << FbLastError.toStdString();
    const int before = CountRows(QStringLiteral("PP_ITEMS"));

    manager->AskNewTemplate = []() -> std::optional<TNewTemplateRequest> {
        return TNewTemplateRequest{QStringLiteral("未入库"), QStringLiteral("100"), QStringLiteral("50"), {}, true};
    };
    boxes.Calls.clear();
    manager->NewTemplate();
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(boxes.BoxTexts().first().startsWith(QStringLiteral("新建模版失败!\r\n")));
    EXPECT_TRUE(boxes.BoxTexts().first().endsWith(QStringLiteral("新模版未保存，已关闭")));
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), before);
    // WRK are the first letters of 未入库, so a node left behind for the refused template would be
    // found.
    EXPECT_TRUE(manager->FindTemplates(QStringLiteral("WRK")).isEmpty()) << "no node for it";
    // The template that was open before is open again, not the unsaved page.
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentPage->DBID.trimmed().toStdString(), SampleTemplateId.toStdString());
    // 231 is the width of the sample; the refused template would have 100.
    EXPECT_EQ(CurrentPage->RealWidth, 231);
}

} // namespace

namespace {


} // namespace

// 导入模板 refuses a title whose bytes are not GBK (好模板 with a lone 0x81 would be taken as
// 好模板 with the byte dropped), as the import at start does, and imports nothing.
TEST_F(TemplateStore, ImportDialogRefusesATitleThatIsNotGbk)
{
    QByteArray packet = BuildTemplatePacket(*ReadStoredPage(SampleTemplateId), *ReadStoredHeader(SampleTemplateId),
                                            {QStringLiteral("好模板"), QStringLiteral("快递"), {}, {}},
                                            QDateTime::currentDateTime());
    const QByteArray title = GbkEncode(QStringLiteral("好")) + "\x81" + GbkEncode(QStringLiteral("模板"));
    // Clears the whole field, so that the bytes after the new title are zeros and not the rest of
    // the old one.
    memset(packet.data() + DataPacketOffset::Title, 0, DataPacketTextFieldBytes);
    packet[DataPacketOffset::Title] = char(title.size());
    memcpy(packet.data() + DataPacketOffset::Title + 1, title.constData(), size_t(title.size()));
    const QString file = QDir(db.dir()).filePath(QStringLiteral("bad-title.qap"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(packet), packet.size());
    }
    const int items = CountRows(QStringLiteral("PP_ITEMS"));
    // Set inside the handler, so a dialog that never opened is noticed by name and not only
    // through the values it failed to fill.
    bool ran = false;
    QString shownTitle;
    QStringList afterPick;
    OnModal<TFrmImports>([&](TFrmImports &dialog) {
        ran = true;
        PickImportFile(dialog, file);
        shownTitle = dialog.XEdit2->text();
        // A copy taken between picking the file and pressing 确定, so the message of each step can
        // be told apart.
        afterPick = boxes.BoxTexts();
        if (QPushButton *ok = ButtonOf(dialog, QStringLiteral("确定")))
            ok->click();
        dialog.reject();
    });
    manager->ImportTemplate();
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, QString()) << "the title is not shown";
    ASSERT_EQ(afterPick.size(), 1);
    EXPECT_TRUE(afterPick.first().contains(QStringLiteral("读取模板不完整!")));
    EXPECT_TRUE(afterPick.first().contains(QStringLiteral("title is not GBK text (bytes ba c3 81 c4 a3 b0 e5)")))
        << afterPick.first().toStdString();
    ASSERT_EQ(boxes.BoxTexts().size(), 2);
    // The refused file does not count as chosen, so 确定 asks for a file and imports nothing.
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("请选择模版文件"));
    EXPECT_EQ(CountRows(QStringLiteral("PP_ITEMS")), items);
    EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("title is not GBK text"))) << "logged";
}

// 导出模板 onto a disk that is full, or fills up while the file is written, names the system's
// reason.
TEST_F(TemplateStore, ExportOntoAFullDiskNamesTheReason)
{
    SmallDisk disk(QDir(db.dir()).filePath(QStringLiteral("out")), 512 * 1024);
    // Where the small disk cannot be mounted, the test is skipped with the reason and does not
    // fail.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    manager->LoadTemplateTree();
    manager->LoadTemplateChildren(NodeOf(SampleCategoryId));
    ASSERT_NE(NodeOf(SampleTemplateId), nullptr);
    tree.setCurrentItem(NodeOf(SampleTemplateId));
    const QString file = QDir(disk.Folder()).filePath(QStringLiteral("sample.qap"));
    // From no room at all to 32768 bytes, so the failure can come at the start of the write or
    // part of the way through.
    for (const qint64 left : {qint64(0), qint64(4096), qint64(12288), qint64(32768)}) {
        SCOPED_TRACE(left);
        // The filling of the last round is removed first, so LeaveFree starts from the same empty
        // disk each time.
        disk.Unfill();
        ASSERT_TRUE(disk.LeaveFree(left));
        boxes.Calls.clear();
        bool ran = false;
        OnModal<TFrmExports>([&](TFrmExports &dialog) {
            ran = true;
            dialog.XEdit1->setText(file);
            if (QPushButton *ok = ButtonOf(dialog, QStringLiteral("确定")))
                ok->click();
            dialog.reject();
        });
        manager->ExportSelectedTemplate();
        EXPECT_TRUE(ran);
        const QStringList texts = boxes.BoxTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.first().startsWith(QStringLiteral("导出模板失败!")));
        // In the language the system speaks now ("No space left on device").
        EXPECT_TRUE(texts.first().contains(qt_error_string(ENOSPC))) << texts.first().toStdString();
        // No part of a template may stay on the disk, as it would look like a finished export.
        EXPECT_FALSE(QFile::exists(file));
    }
}

// An export into a folder that is not there says so in Chinese, the system's reason after it.
TEST_F(TemplateStore, ExportIntoAMissingFolderSaysWhyInChinese)
{
    manager->LoadTemplateTree();
    manager->LoadTemplateChildren(NodeOf(SampleCategoryId));
    tree.setCurrentItem(NodeOf(SampleTemplateId));
    // The folder is not created anywhere here, so the file cannot be opened and the failure comes
    // before any byte is written.
    const QString file = QDir(db.dir()).filePath(QStringLiteral("no-such-folder/sample.qap"));
    OnModal<TFrmExports>([&](TFrmExports &dialog) {
        dialog.XEdit1->setText(file);
        if (QPushButton *ok = ButtonOf(dialog, QStringLiteral("确定")))
            ok->click();
        dialog.reject();
    });
    manager->ExportSelectedTemplate();
    const QStringList texts = boxes.BoxTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    // The text is compared up to the colon only. The system's reason follows it and depends on the
    // language set.
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("导出模板失败!\r\n无法写入文件 ") + file + QStringLiteral(": ")))
        << texts.first().toStdString();
}
