#include "datasources/connections/ConnectionText.h"

namespace {

const QString kMask = QStringLiteral("******");

// Reads one value from pos: quoted ("..." or '...', the quote doubled inside), braced
// ({...}, kept with its braces) or plain up to the next ';'.
QString readValue(const QString &text, int &pos)
{
    const int n = int(text.size());
    while (pos < n && text[pos].isSpace())
        ++pos;
    QString value;
    if (pos < n && (text[pos] == QLatin1Char('"') || text[pos] == QLatin1Char('\''))) {
        const QChar quote = text[pos++];
        while (pos < n) {
            if (text[pos] == quote) {
                if (pos + 1 < n && text[pos + 1] == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        while (pos < n && text[pos] != QLatin1Char(';'))
            ++pos;
        return value;
    }
    if (pos < n && text[pos] == QLatin1Char('{')) {
        while (pos < n) {
            value += text[pos];
            if (text[pos] == QLatin1Char('}')) {
                if (pos + 1 < n && text[pos + 1] == QLatin1Char('}')) {
                    value += text[pos + 1];
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            ++pos;
        }
        while (pos < n && text[pos] != QLatin1Char(';'))
            value += text[pos++];
        return value.trimmed();
    }
    while (pos < n && text[pos] != QLatin1Char(';'))
        value += text[pos++];
    return value.trimmed();
}

bool looksNested(const QString &value) { return value.contains(QLatin1Char('=')); }

// Walks the attributes and those of nested texts; edit may change or drop (return false) one.
template <class F>
QString rewrite(const QString &text, F edit)
{
    QList<TConnectionAttr> attrs = ParseConnectionText(text);
    QList<TConnectionAttr> out;
    bool changed = false;
    for (TConnectionAttr a : attrs) {
        if (!IsPasswordKey(a.Key) && looksNested(a.Value)) {
            const QString inner = rewrite(a.Value, edit);
            if (inner != a.Value) {
                a.Value = inner;
                changed = true;
            }
            out << a;
            continue;
        }
        const TConnectionAttr before = a;
        if (!edit(a)) {
            changed = true;
            continue;
        }
        if (a.Value != before.Value)
            changed = true;
        out << a;
    }
    return changed ? JoinConnectionText(out) : text;
}

template <class F>
bool anyAttr(const QString &text, F test)
{
    for (const TConnectionAttr &a : ParseConnectionText(text)) {
        if (test(a))
            return true;
        if (!IsPasswordKey(a.Key) && looksNested(a.Value) && anyAttr(a.Value, test))
            return true;
    }
    return false;
}

} // namespace

QList<TConnectionAttr> ParseConnectionText(const QString &text)
{
    QList<TConnectionAttr> attrs;
    const int n = int(text.size());
    int pos = 0;
    while (pos < n) {
        const int eq = int(text.indexOf(QLatin1Char('='), pos));
        const int semi = int(text.indexOf(QLatin1Char(';'), pos));
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=": skipped.
            if (semi < 0)
                break;
            pos = semi + 1;
            continue;
        }
        TConnectionAttr a;
        a.Key = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        a.Value = readValue(text, pos);
        if (pos < n && text[pos] == QLatin1Char(';'))
            ++pos;
        if (!a.Key.isEmpty())
            attrs << a;
    }
    return attrs;
}

QString JoinConnectionText(const QList<TConnectionAttr> &attrs)
{
    QStringList parts;
    for (const TConnectionAttr &a : attrs) {
        QString v = a.Value;
        const bool braced = v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}'));
        if (!braced && (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('=')) || v.contains(QLatin1Char('"'))
                        || v.contains(QLatin1Char('\'')) || v != v.trimmed()))
            v = QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        parts << a.Key + QLatin1Char('=') + v;
    }
    return parts.join(QLatin1Char(';'));
}

QString ConnectionValue(const QList<TConnectionAttr> &attrs, const QString &key)
{
    for (const TConnectionAttr &a : attrs)
        if (a.Key.compare(key, Qt::CaseInsensitive) == 0)
            return a.Value;
    return QString();
}

bool HasConnectionKey(const QList<TConnectionAttr> &attrs, const QString &key)
{
    for (const TConnectionAttr &a : attrs)
        if (a.Key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsPasswordKey(const QString &key)
{
    const QString k = key.simplified().toLower();
    return k == QLatin1String("password") || k == QLatin1String("pwd") || k == QLatin1String("passwd")
           || k.endsWith(QLatin1String(" password")) || k.endsWith(QLatin1String(":password"));
}

QString MaskConnectionPassword(const QString &text)
{
    return rewrite(text, [](TConnectionAttr &a) {
        if (IsPasswordKey(a.Key) && !a.Value.isEmpty())
            a.Value = kMask;
        return true;
    });
}

QString StripConnectionPassword(const QString &text, QString *password)
{
    bool found = false;
    return rewrite(text, [&](TConnectionAttr &a) {
        if (!IsPasswordKey(a.Key))
            return true;
        if (!found && password) {
            *password = a.Value;
            found = true;
        }
        return false;
    });
}

bool ConnectionHasPassword(const QString &text)
{
    return anyAttr(text, [](const TConnectionAttr &a) { return IsPasswordKey(a.Key); });
}

bool ConnectionNamesUser(const QString &text)
{
    return anyAttr(text, [](const TConnectionAttr &a) {
        const QString k = a.Key.simplified().toLower();
        return (k == QLatin1String("user id") || k == QLatin1String("uid") || k == QLatin1String("user")
                || k == QLatin1String("username"))
               && !a.Value.isEmpty();
    });
}
