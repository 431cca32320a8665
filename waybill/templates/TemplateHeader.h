#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The template header: a small XML document of named values (element = key upper-cased,
// attribute VALUE) kept beside a template's page XML.

// The data binding of one control as the header keeps it.
struct TControlBinding
{
    QString ControlId;
    int Kind = -1;   // -1 none, 0 dictionary entry, 1 dictionary category, 2 data source, 3 serial
    QString Name;
    QString Table;
    QString HelpName;
};

struct TTemplateHeader
{
    int RealWidth = 1;    // millimetres
    int RealHeight = 1;
    int PrintLeft = 0;    // in the unit of RealType
    int PrintTop = 0;
    int DocType = -1;
    int RealType = -1;    // 1 millimetres, anything else pixels
    bool BoUserPrintSetting = false;
    int PrintXCount = 1;
    int PrintXWidth = 10;
    int PrintYCount = 1;
    int PrintYWidth = 10;
    QString ExprStr;      // decoded
    bool BoExprStr = false;
    // The carried Combine_ values in their writing order (Combine_VER aside).
    QList<QPair<QString, QString>> Combine;
    double PrintPaperWidth = 1;   // the real size when absent
    double PrintPaperHeight = 1;
    QList<TControlBinding> Bindings;
};

// The Combine_ keys in their writing order.
const QStringList &CombineKeys();

// An integer value of the header; the default when absent or not a whole number.
int HeaderInt(const QString &xml, const QString &key, int def);
// A decimal value; "." and "," both read as the decimal separator.
double HeaderFloat(const QString &xml, const QString &key, double def);
// A decimal text as headers hold it ("," or "."); the default when it is no number.
double ParseHeaderDecimal(const QString &text, double def);

// Every value of a header with the defaults for what is absent. Bindings are not collected
// (they are read per control with ReadControlBinding).
TTemplateHeader ReadTemplateHeader(const QString &xml);
// The four binding keys of one control.
TControlBinding ReadControlBinding(const QString &xml, const QString &controlId, bool cached = false);
QString BindingKey(const QString &controlId, const char *part);

// The starting document of a header: qap.xml beside the program, else the built-in skeleton.
QString HeaderSkeleton();
// The whole header built from its values on the skeleton, keys in the designer's order;
// values upper-cased but for ExprStr and Combine_sEdit_*. A decimal is written with ".".
QString BuildTemplateHeader(const TTemplateHeader &header);
// The first header of a new template: real size, millimetres, zero offsets, paper feed = size.
QString NewTemplateHeaderXml(int width, int height);
