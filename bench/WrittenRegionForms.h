#pragma once

// Header only: texts where a city is written short and glued to what follows or a name glued
// before it, two recipients pasted together, and an identity number beside the address, each with what recognition must
// give.

#include <QList>
#include <QString>

// A recipient's place: province as written (浙江省), city's short name (杭州), county with its
// suffix (西湖区), a town or street of its own after it (乔司三鑫工业园112号).
struct TRegionPlace
{
    QString Province, City, County, Street;
};

struct TRegionFormBlock
{
    QString Text;
    QString Name, Mobile, City;   // the fields the first recipient must fill
    bool Notice = false;          // the notice box must name what the fields leave out
};

struct TRegionForm
{
    const char *Name;
    TRegionFormBlock (*Make)(const QString &name, const QString &mobile, const TRegionPlace &place,
                             const QString &name2, const QString &mobile2, const TRegionPlace &place2);
};

inline const QList<TRegionForm> &RegionForms()
{
    using P = const TRegionPlace &;
    using S = const QString &;
    static const QList<TRegionForm> forms{
        {"city short, glued to the town",
         [](S n, S m, P p, S, S, P) { return TRegionFormBlock{n + " " + m + " " + p.City + p.Street, n, m, p.City}; }},
        {"province, city short glued",
         [](S n, S m, P p, S, S, P) { return TRegionFormBlock{n + "，" + m + "，" + p.Province + p.City + p.Street, n, m, p.City}; }},
        {"city written twice, glued",
         [](S n, S m, P p, S, S, P) { return TRegionFormBlock{n + " " + m + " " + p.City + p.City + p.Street, n, m, p.City}; }},
        {"two recipients on two lines",
         [](S n, S m, P p, S n2, S m2, P q) {
             return TRegionFormBlock{n + " " + m + " " + p.Province + p.City + "市" + p.County + p.Street + "\n" + n2 + " " + m2
                                         + " " + q.Province + q.City + "市" + q.County + q.Street,
                                     n, m, p.City, true};
         }},
        {"two labelled blocks",
         [](S n, S m, P p, S n2, S m2, P q) {
             return TRegionFormBlock{"收件人：" + n + "\n电话：" + m + "\n地址：" + p.Province + p.City + "市" + p.County + p.Street
                                         + "\n收件人：" + n2 + "\n电话：" + m2 + "\n地址：" + q.Province + q.City + "市" + q.County
                                         + q.Street,
                                     n, m, p.City, true};
         }},
        {"two labelled blocks on one line",
         [](S n, S m, P p, S n2, S m2, P q) {
             return TRegionFormBlock{"收件人：" + n + " 电话：" + m + " 地址：" + p.Province + p.City + "市" + p.County + p.Street
                                         + " 收件人：" + n2 + " 电话：" + m2 + " 地址：" + q.Province + q.City + "市" + q.County
                                         + q.Street,
                                     n, m, p.City, true};
         }},
        {"name glued before the city",
         [](S n, S m, P p, S, S, P) { return TRegionFormBlock{n + p.City + p.Street + " " + m, n, m, p.City}; }},
        {"second recipient without a region",
         [](S n, S m, P p, S n2, S m2, P) {
             return TRegionFormBlock{n + " " + m + " " + p.Province + p.City + "市" + p.County + p.Street + "\n" + n2 + " " + m2
                                         + " 中山路" + m2.right(2) + "号",
                                     n, m, p.City, true};
         }},
        {"two recipients parted by a semicolon",
         [](S n, S m, P p, S n2, S m2, P q) {
             return TRegionFormBlock{n + "，" + m + "，" + p.Province + p.City + "市" + p.County + p.Street + "；" + n2 + "，" + m2
                                         + "，" + q.Province + q.City + "市" + q.County + q.Street,
                                     n, m, p.City, true};
         }},
        {"two recipients on one line",
         [](S n, S m, P p, S n2, S m2, P q) {
             return TRegionFormBlock{n + " " + m + " " + p.Province + p.City + "市" + p.County + p.Street + " " + n2 + " " + m2
                                         + " " + q.Province + q.City + "市" + q.County + q.Street,
                                     n, m, p.City, true};
         }},
        {"identity number beside the address",
         [](S n, S m, P p, S, S, P) {
             return TRegionFormBlock{n + " " + m + " 身份证330102199001011234 " + p.Province + p.City + "市" + p.County + p.Street,
                                     n, m, p.City, true};
         }},
    };
    return forms;
}
