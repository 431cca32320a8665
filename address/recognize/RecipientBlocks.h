#pragma once

#include <QString>
#include <QStringList>

struct TConsigneeBlock;
struct TRegionTables;

// The recipient's part of a pasted text cut into recipients' blocks: two orders copied at once
// make one text, and one slip takes one recipient.
struct TRecipientBlocks
{
    QString First;          // the first recipient's block, as written
    QStringList Others;     // each further recipient's block, as written
};

// Cuts the text before a line where the lines before and the lines from there on each hold a
// phone number and a region of their own, or a phone, a name and a street with its number
// (张三 138… 浙江省…\n李四 139… 中山路1号; two blocks of 收件人：/电话：/地址： lines; a name label
// after a separator starts a line of its own, a semicolon parts lines like a line break). One
// line is cut the same way between its pieces, only before a piece written like its first. Where several lines could start the next block (a name on a
// line of its own), the block starts at the line written like the first block's first line: its
// name, or its address when the name comes last. A second phone, a note or a name alone never
// makes a block; without region rows the text stays whole. `whole` is the text read as one block.
TRecipientBlocks SplitRecipientBlocks(const QString &text, const TConsigneeBlock &whole, const TRegionTables *tables);

// The notice for the clerk when the text held more than one recipient: which one fills the
// fields and the blocks left out; empty for one recipient.
QString OtherRecipientsNotice(const TRecipientBlocks &blocks);

// The notice naming the identity numbers the text holds that the address does not keep (no other
// field takes one); empty for none.
QString IdentityNumbersNotice(const QString &text, const QString &address);
