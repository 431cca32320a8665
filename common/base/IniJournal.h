#pragma once

#include <QByteArray>
#include <QString>

// A rewrite in place carries its new text inside the file while it runs, where every account that
// writes the file reads it: one comment line after the old text,
// "\r\n;~qap-rewrite <blanks> ~<old length>.<old digests> <the text in base64> <its SHA-1>\r\n",
// with blanks enough that the text written over the start of the file never reaches the fields.
// The old digests are 64 bits of SHA-1 (hex) of each 512-byte block of the old text the new text
// is written over, and one of the rest of it. A kill leaves the old text with the start of the
// journal after it, or the journal whole behind the old text partly written over, block by block.
inline constexpr char IniJournalLead[] = "\r\n;~qap-rewrite";

// The journal to append to the file's bytes `old` for the rewrite to `text`.
QByteArray InPlaceJournal(const QByteArray &old, const QByteArray &text);

// The file as it is meant to be read. A whole journal at its end is taken only when what is before
// it is what the rewrite could have left of the text it was appended to: each block the old text or
// the new one, the rest untouched. Otherwise, and for a journal cut short or with text after it, the
// journal's line goes and the file is read as a person left it (the log says the journal was
// dropped). A journal of an earlier version, without the old text's length and digests, is taken
// where its place fits its text (the text before it may have changed length since otherwise).
QByteArray WithoutInPlaceJournal(const QString &fileName, const QByteArray &bytes);
