#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Base64 in the stored form: standard alphabet, "=" padding, a CR LF after every 76 characters
// of output. Texts travel as their GBK bytes. The "Safe" forms write "/" as "_".

// A read-only stream over a caller's buffer; it never owns, copies or grows it.
class TPointerStream : public QIODevice
{
public:
    TPointerStream(const void *data, qint64 size, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    const char *m_data;
    qint64 m_size;
};

// Encodes from the source's position to its end and appends the text to the target.
void Base64EncodeStream(QIODevice *source, QIODevice *target);
// Decodes from the source's position to its end, writing at the target's position. Characters
// outside the alphabet and "=" are ignored.
void Base64DecodeStream(QIODevice *source, QIODevice *target);

QString Base64EncodeText(const QString &text);
QString Base64DecodeText(const QString &text);
QByteArray Base64EncodeBuffer(const void *bytes, qsizetype count);
QByteArray Base64DecodeToBytes(const QByteArray &text);

// Replaces every single-byte character `from` of the text's GBK form by `to`.
QString ReplaceCharAnsi(const QString &text, char from, char to);

QString Base64EncodeTextSafe(const QString &text);
QString Base64DecodeTextSafe(const QString &text);
// All of the stream (rewound to 0); empty for a missing stream.
QString Base64EncodeStreamSafe(QIODevice *stream);
// All of the text stream (from 0) into the target at its position; nothing unless both given.
void Base64DecodeStreamSafe(QIODevice *textStream, QIODevice *target);
