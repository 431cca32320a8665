#pragma once

#include <QString>

// A pasted text cut into the recipient's part and the sender's: a waybill copied whole holds
// both, and no recipient field may take the sender's name, phones or regions.
struct TSenderCut
{
    QString Recipient;   // the recipient's part, as written; one copy of a block pasted twice
    QString Sender;      // the sender's labelled part, as written; empty when there is none
};

// A sender label (寄件人, 发件人, 寄件地址, 发件地址; 寄件人电话 and the like begin with one)
// opens the sender's part, a recipient label (收件人, 收货人, 收件地址, 收货地址) the recipient's;
// each part runs to the next label of the other side, and the sender's also to a line that holds a
// number of its own, unlabelled, with words beside it, once the sender's number was written. A label counts as a word of its own: after
// the start of the text, a blank, a separator, a bracket, a number or 号, and before the end, a
// separator, a bracket, a number or 电话/手机/姓名/地址/信息/联系方式, so a word inside a note
// (发件人请勿填写) opens nothing. The recipient's part is everything that is not the sender's, in
// its order, whichever side comes first.
TSenderCut CutSenderPart(const QString &text);

// The text once when it is the same block written twice (or four times), separators and blanks
// between and inside the copies aside; otherwise the text unchanged.
QString DropRepeatedCopy(const QString &text);
