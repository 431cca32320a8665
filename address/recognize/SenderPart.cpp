#include "address/recognize/SenderPart.h"

#include "address/recognize/AddressLabels.h"
#include "address/recognize/ConsigneeBlock.h"

#include <QList>

#include <algorithm>

namespace {

bool OpensLabel(QChar before)
{
    static const QString brackets = QStringLiteral("【】[]（）()<>《》");
    return IsBlockSeparator(before) || brackets.contains(before);
}

// The label is a word of its own: the text ends after it, or a separator, a bracket, a number or
// a field's label word (寄件人电话, 收件人姓名, 寄件人手机号码) or 信息 follows; 发件人请勿填写 is no
// label.
bool EndsLabel(const QString &text, qsizetype end)
{
    if (const qsizetype word = LabelWordSizeAt(QStringView(text).mid(end)); word > 0)
        end += word;
    else if (QStringView(text).mid(end).startsWith(u"信息"))
        end += 2;
    if (end >= text.size())
        return true;
    const QChar c = text.at(end);
    return OpensLabel(c) || c.isDigit() || c == u'+';
}

// The side whose label starts at the position: 1 for the sender, 2 for the recipient, 0 none.
int LabelSideAt(const QString &text, qsizetype at)
{
    static const QStringList senderLabels{QStringLiteral("寄件人"), QStringLiteral("发件人"), QStringLiteral("寄件地址"),
                                          QStringLiteral("发件地址")};
    static const QStringList recipientLabels{QStringLiteral("收件人"), QStringLiteral("收货人"), QStringLiteral("收件地址"),
                                             QStringLiteral("收货地址")};
    // After a number or a house number too: 88号寄件人：.
    if (at > 0 && !OpensLabel(text.at(at - 1)) && !text.at(at - 1).isDigit() && text.at(at - 1) != u'号')
        return 0;
    const QStringView rest = QStringView(text).mid(at);
    for (const QString &label : senderLabels)
        if (rest.startsWith(label))
            return EndsLabel(text, at + label.size()) ? 1 : 0;
    for (const QString &label : recipientLabels)
        if (rest.startsWith(label))
            return EndsLabel(text, at + label.size()) ? 2 : 0;
    return 0;
}

// Where the text's first phone-sized number starts (seven digits or more, a blank or a hyphen
// between them allowed), -1 when it holds none.
qsizetype NumberAt(QStringView text)
{
    qsizetype digits = 0, start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            if (digits++ == 0)
                start = i;
            if (digits >= 7)
                return start;
        } else if (!(digits > 0 && (c == u' ' || c == u'-') && i + 1 < text.size() && text.at(i + 1).isDigit())) {
            digits = 0;
        }
    }
    return -1;
}

// After the sender's number, a line of a block of its own ends the sender's part: a number with
// no label before it and words beside it (王五 13812345678 浙江省...), so a recipient left
// unlabelled after the sender's block is the recipient's. A second number alone on its line
// stays the sender's.
bool OpensUnlabelledBlock(QStringView line)
{
    const qsizetype number = NumberAt(line);
    if (number < 0 || std::none_of(line.begin(), line.end(), [](QChar c) { return c.isLetter(); }))
        return false;
    const QString before = line.left(number).toString();
    return ReplaceAddressLabels(before, QChar(0x1f)) == before;
}

} // namespace

TSenderCut CutSenderPart(const QString &text)
{
    TSenderCut cut;
    // Only the first characters of the labels are looked for, and each line is scanned for a
    // number at most twice, so a long text costs one pass.
    bool sender = false;
    bool senderNumber = false;   // the sender's part so far holds its number
    qsizetype partStart = 0, lineStart = 0;
    auto close = [&](qsizetype end) {
        QString &part = sender ? cut.Sender : cut.Recipient;
        if (!part.isEmpty())
            part += QLatin1Char('\n');
        part += QStringView(text).mid(partStart, end - partStart);
        partStart = end;
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == u'\n') {
            if (sender) {
                const qsizetype from = std::max(partStart, lineStart);
                senderNumber = senderNumber || NumberAt(QStringView(text).mid(from, at - from)) >= 0;
                const qsizetype lineEnd = text.indexOf(u'\n', at + 1);
                if (senderNumber
                    && OpensUnlabelledBlock(QStringView(text).mid(at + 1, lineEnd < 0 ? -1 : lineEnd - at - 1))) {
                    close(at);
                    sender = false;
                }
            }
            lineStart = at + 1;
            continue;
        }
        if (c != u'寄' && c != u'发' && c != u'收')
            continue;
        const int side = LabelSideAt(text, at);
        if (side == 0 || (side == 1) == sender)
            continue;
        close(at);
        sender = side == 1;
        senderNumber = false;
    }
    close(text.size());
    cut.Recipient = DropRepeatedCopy(cut.Recipient);
    return cut;
}

QString DropRepeatedCopy(const QString &text)
{
    // Copies shorter than this are left alone: a short text may repeat a word by right.
    constexpr qsizetype kShortestCopy = 8;
    QString result = text;
    for (;;) {
        QList<qsizetype> written;
        for (qsizetype i = 0; i < result.size(); ++i)
            if (!IsBlockSeparator(result.at(i)))
                written.append(i);
        const qsizetype half = written.size() / 2;
        if (written.size() % 2 != 0 || half < kShortestCopy)
            return result;
        for (qsizetype i = 0; i < half; ++i)
            if (result.at(written.at(i)) != result.at(written.at(i + half)))
                return result;
        result.truncate(written.at(half));
    }
}
