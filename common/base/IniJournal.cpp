#include "common/base/IniJournal.h"

#include "common/base/Log.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QList>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace {

const QByteArrayView Lead(IniJournalLead);
// Page boundaries, where a kill cuts a write, are block boundaries.
constexpr qsizetype BlockSize = 512;
constexpr qsizetype DigestHex = 16;
// Journals behind journals (a rewrite cut short while an earlier one's journal was still there).
constexpr int MaxJournals = 8;

QByteArray sha1Hex(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QByteArray blockDigest(QByteArrayView bytes)
{
    return sha1Hex(bytes).left(DigestHex);
}

// The blocks of the old text of length oldSize that a new text of length newSize is written over,
// then the rest (when there is one): [start, end) of each.
QList<std::pair<qsizetype, qsizetype>> blocks(qsizetype oldSize, qsizetype newSize)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    const qsizetype over = std::min(oldSize, newSize);
    for (qsizetype at = 0; at < over; at += BlockSize)
        out.append({at, std::min(over, at + BlockSize)});
    if (oldSize > over)
        out.append({over, oldSize});
    return out;
}

qsizetype blanksFor(qsizetype oldSize, qsizetype newSize)
{
    return std::max<qsizetype>(0, newSize - (oldSize + Lead.size()));
}

bool isBase64(char c)
{
    return std::isalnum(uchar(c)) || c == '+' || c == '/' || c == '=';
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A whole journal line at the end of the bytes, as far as it reads.
struct TJournal
{
    qsizetype LineStart = -1;   // its lead, where it still is
    qsizetype Fields = -1;      // the blank before the old text's fields (or the base64)
    QByteArray Text;
    bool Checked = false;       // it has the old text's length and digests
    qsizetype OldSize = 0;
    QByteArray Digests;
};

// The journal that ends the first size bytes, when it is whole.
std::optional<TJournal> wholeJournalAtEnd(const QByteArray &bytes, qsizetype size)
{
    const qsizetype end = size - 2;
    if (end < 42 || bytes[end] != '\r' || bytes[end + 1] != '\n' || bytes[end - 41] != ' ')
        return std::nullopt;
    for (qsizetype at = end - 40; at < end; ++at)
        if (!isHex(bytes[at]))
            return std::nullopt;
    qsizetype from = end - 41;
    while (from > 0 && isBase64(bytes[from - 1]))
        --from;
    if (from == 0 || bytes[from - 1] != ' ')
        return std::nullopt;
    const auto text = QByteArray::fromBase64Encoding(bytes.mid(from, end - 41 - from), QByteArray::AbortOnBase64DecodingErrors);
    if (!text || sha1Hex(*text) != bytes.mid(end - 40, 40))
        return std::nullopt;
    TJournal j;
    j.Text = *text;
    j.Fields = from - 1;
    qsizetype token = j.Fields;
    while (token > 0 && (isHex(bytes[token - 1]) || bytes[token - 1] == '.'))
        --token;
    if (token > 1 && bytes[token - 1] == '~' && bytes[token - 2] == ' ') {
        const QByteArray fields = bytes.mid(token, j.Fields - token);
        const qsizetype dot = fields.indexOf('.');
        bool ok = false;
        const qlonglong oldSize = dot > 0 ? fields.left(dot).toLongLong(&ok) : -1;
        if (ok && oldSize >= 0) {
            j.Checked = true;
            j.OldSize = qsizetype(oldSize);
            j.Digests = fields.mid(dot + 1);
            j.Fields = token - 2;
        }
    }
    // Its own lead, not an earlier journal's: nothing but blanks and the lead's own line between.
    const qsizetype lead = bytes.lastIndexOf(QByteArrayView(Lead), j.Fields);
    if (lead >= 0 && bytes.indexOf('\n', lead + 2) > j.Fields)
        j.LineStart = lead;
    return j;
}

// What is before the journal is what its rewrite may have left: each block of the old text the
// old one (by its digest) or the new one, the rest of the old text as it was, and the lead and
// blanks as they were where the new text did not reach.
bool leftByItsRewrite(const QByteArray &bytes, const TJournal &j)
{
    const qsizetype oldSize = j.OldSize, newSize = j.Text.size();
    if (oldSize > j.Fields || oldSize + Lead.size() + blanksFor(oldSize, newSize) != j.Fields)
        return false;
    const auto parts = blocks(oldSize, newSize);
    if (j.Digests.size() != parts.size() * DigestHex)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto [start, stop] = parts[i];
        const QByteArrayView now = QByteArrayView(bytes).sliced(start, stop - start);
        const bool asNew = stop <= newSize && now == QByteArrayView(j.Text).sliced(start, stop - start);
        if (!asNew && blockDigest(now) != j.Digests.mid(i * DigestHex, DigestHex))
            return false;
    }
    const QByteArray journalHead = Lead.toByteArray() + QByteArray(blanksFor(oldSize, newSize), ' ');
    for (qsizetype at = oldSize; at < j.Fields; ++at) {
        const char c = bytes[at];
        if (c != journalHead[at - oldSize] && !(at < newSize && c == j.Text[at]))
            return false;
    }
    return true;
}

// An earlier version's journal names no old text; only its place can be checked: the new text
// reaches its fields exactly (it was longer than the old text and the lead), or the lead stands
// right before them where the new text was not written over it.
bool fitsItsPlace(const QByteArray &bytes, const TJournal &j)
{
    const qsizetype newSize = j.Text.size();
    if (j.Fields == newSize)
        return true;
    if (j.Fields < newSize || j.Fields < Lead.size())
        return false;
    for (qsizetype at = j.Fields - Lead.size(); at < j.Fields; ++at)
        if (bytes[at] != Lead[at - (j.Fields - Lead.size())] && !(at < newSize && bytes[at] == j.Text[at]))
            return false;
    return true;
}

// The bytes without the journal line that starts at the lead (its line break before it stays).
QByteArray withoutLine(const QByteArray &bytes, qsizetype lead)
{
    qsizetype end = bytes.indexOf('\n', lead + 2);
    end = end < 0 ? bytes.size() : end + 1;
    return bytes.left(lead + 2) + bytes.mid(end);
}

// The bytes without the journal's line that ends at end: from its lead or, where the new text
// was written over the lead, from the blanks before its fields.
QByteArray withoutJournalLine(const QByteArray &bytes, const TJournal &j, qsizetype end)
{
    if (j.LineStart >= 0)
        return bytes.left(j.LineStart + 2) + bytes.mid(end);
    qsizetype from = j.Fields;
    while (from > 0 && bytes[from - 1] == ' ')
        --from;
    return bytes.left(from) + bytes.mid(end);
}

} // namespace

QByteArray InPlaceJournal(const QByteArray &old, const QByteArray &text)
{
    QByteArray digests;
    for (const auto &[start, stop] : blocks(old.size(), text.size()))
        digests += blockDigest(QByteArrayView(old).sliced(start, stop - start));
    return Lead.toByteArray() + QByteArray(blanksFor(old.size(), text.size()), ' ') + " ~" + QByteArray::number(old.size())
        + '.' + digests + ' ' + text.toBase64() + ' ' + sha1Hex(text) + "\r\n";
}

QByteArray WithoutInPlaceJournal(const QString &fileName, const QByteArray &bytes)
{
    QByteArray now = bytes;
    for (int round = 0; round < MaxJournals; ++round) {
        if (const std::optional<TJournal> j = wholeJournalAtEnd(now, now.size())) {
            if (!j->Checked && fitsItsPlace(now, *j)) {
                LogError(QStringLiteral("%1 was cut short while an earlier version rewrote it: read from the copy of its new text inside it, "
                                        "which names no text it was made for (only its place is checked)")
                             .arg(fileName));
                return j->Text;
            }
            if (j->Checked && leftByItsRewrite(now, *j)) {
                LogError(QStringLiteral("%1 was cut short while it was rewritten: read from the copy of its new text inside it").arg(fileName));
                return j->Text;
            }
            LogError(QStringLiteral("%1 holds the copy of a rewrite cut short, made for other text than the file now holds: "
                                    "the copy is dropped, the file is read as it was left")
                         .arg(fileName));
            now = withoutJournalLine(now, *j, now.size());
            continue;
        }
        // A whole journal with text after it.
        const qsizetype lead = now.lastIndexOf(QByteArrayView(Lead));
        std::optional<TJournal> whole;
        qsizetype wholeEnd = -1;
        for (qsizetype end = now.lastIndexOf('\n'); end > 0 && end > lead; end = now.lastIndexOf('\n', end - 1)) {
            if (end + 1 < now.size() && (whole = wholeJournalAtEnd(now, end + 1))) {
                wholeEnd = end + 1;
                break;
            }
        }
        if (whole) {
            now = withoutJournalLine(now, *whole, wholeEnd);
        } else if (lead >= 0) {
            // A journal cut short: it goes, what is around it stays.
            const qsizetype lineEnd = now.indexOf('\n', lead + 2);
            if (lineEnd < 0 || lineEnd + 1 == now.size()) {
                now = withoutLine(now, lead);
                continue;
            }
            now = withoutLine(now, lead);
        } else {
            return now;
        }
        LogError(QStringLiteral("%1 holds the copy of a rewrite with text after it: the copy is dropped, the file is read as it was left")
                     .arg(fileName));
    }
    return now;
}
