// Templates saved and opened again through the page's own open routine, for every control
// class that a template stores, each after several other classes.
#include "PrintTestSupport.h"
#include "TemplatePageSupport.h"

#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/model/ControlPrintItem.h"

#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/controls/ImageControl.h"
#include "printmodel/controls/QapLabel.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/page/PageXml.h"

#include <QMetaEnum>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

QObject *DesignObjectOf(QWidget *control)
{
    IQAPElment *element = ElementOf(control);
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    return design ? design->GetDesignObject() : nullptr;
}

// Pictures and links to other controls take values of their own kind; they have their own tests.
bool TakesFreeValue(const QString &name)
{
    static const QStringList kept = {QStringLiteral("ImageData"), QStringLiteral("DateLinkId")};
    return !kept.contains(name, Qt::CaseInsensitive);
}

// Gives every stored property of the control a value other than the one it has, in declaration
// order, through the setter the template loader uses.
void SetOtherValues(QObject *design, int serial)
{
    for (const TPublishedProp &p : PublishedProps(design)) {
        if (!TakesFreeValue(p.Name))
            continue;
        const std::optional<QString> now = GetPropText(design, p.Name);
        if (!now)
            continue;
        QString value;
        if (p.Name.compare(QLatin1String("ControlName"), Qt::CaseInsensitive) == 0) {
            value = QStringLiteral("Field%1").arg(serial);
        } else if (p.Name.compare(QLatin1String("ControlId"), Qt::CaseInsensitive) == 0) {
            value = QStringLiteral("ID%1").arg(serial, 30, 10, QLatin1Char('0'));
        } else {
            switch (p.Kind) {
            case TPropKind::Char:
                value = QStringLiteral("值%1").arg(serial);
                break;
            case TPropKind::Enum: {
                if (*now == QLatin1String("True") || *now == QLatin1String("False")) {
                    value = *now == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
                } else {
                    const QMetaEnum e = FindPublishedProp(design, p.Name)->enumerator();
                    const int next = (e.keyToValue(now->toLatin1().constData()) + 1) % std::max(e.keyCount(), 1);
                    value = QString::fromLatin1(e.valueToKey(next) ? e.valueToKey(next) : e.key(0));
                }
                break;
            }
            case TPropKind::Num:
                value = QString::number(now->toLongLong() + 2 + serial);   // check groups differ
                break;
            case TPropKind::Float:
                value = QString::number(now->toDouble() + 0.25);
                break;
            case TPropKind::Other:
                continue;
            }
        }
        SetPropText(design, p.Name, value);
    }
}

// Values set last, where a later property undoes an earlier one unless the order is kept: the
// money edit's IsHM (declared first) sets 11 or 10 cells, Is100K 8.
void SetOrderSensitiveValues(const QString &className, QObject *design)
{
    if (className == QLatin1String("TQAPCurrencyEdit"))
        SetPropText(design, QStringLiteral("Is100K"), QStringLiteral("True"));
}

using TPropTexts = std::map<QString, QString>;

TPropTexts StoredTexts(QObject *design)
{
    TPropTexts texts;
    for (const TPublishedProp &p : PublishedProps(design))
        if (const std::optional<QString> t = GetPropText(design, p.Name))
            texts[p.Name] = *t;
    return texts;
}

// The classes whose controls a template stores (the memo and radio button are plain widgets).
QStringList StoredClassNames()
{
    RegisterPrintControls();
    QStringList names;
    QWidget probe;
    for (const QString &name : QapControlClassNames()) {
        QWidget *control = CreateControlOfClass(name, &probe);
        if (control && DesignObjectOf(control))
            names << name;
        delete control;
    }
    return names;
}

// Places one control of each class in the order given, with other values than the defaults,
// saves the page, opens the text on a new page and compares every stored property.
void RoundTrip(const QStringList &classes)
{
    ImageLoadPause = false;
    PageFixture f;
    std::vector<std::pair<QString, TPropTexts>> before;
    int serial = 0;
    for (const QString &name : classes) {
        QWidget *control = PrintControlFactory(name, f.Page->DesignPanel());
        ASSERT_TRUE(control) << name.toStdString();
        control->setGeometry(10 + serial * 3, 10 + serial * 20, 120, 30);
        control->show();
        QObject *design = DesignObjectOf(control);
        SetOtherValues(design, ++serial);
        SetOrderSensitiveValues(name, design);
        before.emplace_back(name, StoredTexts(design));
    }
    const QString first = SavePageToXml(f.Page.get());
    f.Page.reset();

    QScrollArea box;
    TEditPanels loaded(0, &box);
    QList<QWidget *> controls;
    QString error;
    ASSERT_TRUE(LoadPageFromXml(&loaded, first, &error, &controls)) << error.toStdString();
    ASSERT_EQ(size_t(controls.size()), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const QString &name = before[i].first;
        EXPECT_EQ(QString::fromLatin1(controls[int(i)]->metaObject()->className()), name);
        const TPropTexts after = StoredTexts(DesignObjectOf(controls[int(i)]));
        for (const auto &[prop, text] : before[i].second) {
            const auto it = after.find(prop);
            ASSERT_NE(it, after.end()) << name.toStdString() << "." << prop.toStdString();
            EXPECT_EQ(it->second, text) << name.toStdString() << "." << prop.toStdString();
        }
    }
    EXPECT_EQ(SavePageToXml(&loaded), first);
}

} // namespace

TEST(TemplateRoundTrip, AMoneyEditAfterALabelKeepsItsCells)
{
    PageFixture f;
    auto *label = f.Add<TQAPLabel>(10, 10, 80, 20);
    label->show();
    auto *money = f.Add<TQAPCurrencyEdit>(10, 40, 200, 30);
    money->show();
    static_cast<TPCurrencyEditDesigned *>(DesignObjectOf(money))->SetIs100K(true);
    ASSERT_EQ(money->CellCount, 8);
    const QString xml = SavePageToXml(f.Page.get());
    f.Page.reset();

    for (int open = 0; open < 2; ++open) {   // a second opening starts from the same state
        QScrollArea box;
        TEditPanels loaded(0, &box);
        QList<QWidget *> controls;
        ASSERT_TRUE(LoadPageFromXml(&loaded, xml, nullptr, &controls));
        ASSERT_EQ(controls.size(), 2);
        auto *money2 = qobject_cast<TQAPCurrencyEdit *>(controls[1]);
        ASSERT_TRUE(money2);
        EXPECT_EQ(money2->CellCount, 8) << open;
    }
}

TEST(TemplateRoundTrip, EveryStoredClassAfterTheOthersComesBackAsSaved)
{
    const QStringList classes = StoredClassNames();
    ASSERT_GE(classes.size(), 22);
    RoundTrip(classes);
    QStringList reversed = classes;
    std::reverse(reversed.begin(), reversed.end());
    RoundTrip(reversed);
}

TEST(TemplateRoundTrip, EveryStoredClassAfterEachOtherClass)
{
    const QStringList classes = StoredClassNames();
    for (const QString &before : classes)
        for (const QString &name : classes) {
            SCOPED_TRACE((before + QStringLiteral(" then ") + name).toStdString());
            RoundTrip({before, name});
        }
}

namespace {

// The ink of the money control's figures (its sixth item) printed alone on a 96-dpi page.
QRect FiguresInk(TCustomCnMoneyEdit *money)
{
    IQAPPrintData *print = ElementOf(money)->GetPrintData();
    if (print->GetCount(0) != 6)
        return {};
    TPrintItemList items;
    if (auto item = print->GetItem(5))
        items << std::move(*item);
    const std::optional<TPrintJobRec> job = BuildPrintJob(items);
    QImage page = WhiteImage(1000, 600);
    QPainter p(&page);
    RenderPrintJob(job ? &*job : nullptr, &p, 0, 0, 0);
    p.end();
    return InkBox(page);
}

QRect PrintBox(QWidget *control)
{
    const TPrintRect r = GetControlPrintRect(control, false, 0, 0);
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

} // namespace

// The money in capitals placed now prints its figures inside itself at the palette's size and
// keeps that through a save; a template stored without the property (as written before it
// existed) prints them where they always printed, right of the control.
TEST(TemplateRoundTrip, MoneyFiguresOfANewControlInsideOfAStoredOneWhereTheyWere)
{
    PageFixture f;
    QWidget *placed = PrintControlFactory(QStringLiteral("TQapCnMoneyEdit"), f.Page->DesignPanel());
    auto *money = qobject_cast<TQapCnMoneyEdit *>(placed);
    ASSERT_TRUE(money);
    money->move(100, 100);
    money->show();
    ASSERT_EQ(money->size(), QSize(150, 50)) << "the palette's size";
    money->BoPrintSmallMoney = true;
    money->AmountInput()->setText(QStringLiteral("88888"));
    const QRect inside = FiguresInk(money);
    ASSERT_FALSE(inside.isEmpty());
    EXPECT_TRUE(PrintBox(money).contains(inside)) << inside.x() << "," << inside.y() << " " << inside.width() << "x"
                                                  << inside.height();
    QRect capitals;   // the cells' place on the page
    for (int i = 0; i < money->CellsMade(); ++i)
        capitals |= money->GetCellEdit(i)->geometry().translated(money->pos());
    EXPECT_FALSE(capitals.intersects(inside)) << "the figures print below the capitals";

    const QString saved = SavePageToXml(f.Page.get());
    ASSERT_TRUE(saved.contains(QStringLiteral("SmallMoneyInside")));
    QString stored = saved;
    stored.remove(QRegularExpression(QStringLiteral("\\s*<SmallMoneyInside [^>]*/>")));
    ASSERT_NE(stored, saved);
    f.Page.reset();

    const struct
    {
        const QString &Xml;
        bool Inside;
    } cases[] = {{saved, true}, {stored, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Inside ? "saved now" : "stored before");
        QScrollArea box;
        TEditPanels loaded(0, &box);
        QList<QWidget *> controls;
        ASSERT_TRUE(LoadPageFromXml(&loaded, c.Xml, nullptr, &controls));
        ASSERT_EQ(controls.size(), 1);
        auto *again = qobject_cast<TQapCnMoneyEdit *>(controls[0]);
        ASSERT_TRUE(again);
        again->AmountInput()->setText(QStringLiteral("88888"));
        const QRect ink = FiguresInk(again);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_EQ(PrintBox(again).contains(ink), c.Inside);
        if (c.Inside) {
            EXPECT_EQ(ink, inside);
            EXPECT_EQ(SavePageToXml(&loaded), saved);
        } else {
            // Past the cells and the prompt at the control's top, as before: right of the control.
            const auto item = again->GetPrintData()->GetItem(5);
            const TXEdit *last = again->GetCellEdit(4);
            EXPECT_EQ(item->PrintRect().Left, 100 + last->x() + last->width() + 68);
            EXPECT_EQ(item->PrintRect().Top, 100);
            EXPECT_GT(ink.right(), PrintBox(again).right());
        }
    }
}
