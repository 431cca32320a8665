#pragma once

#include "Md5.h"
#include "Md5Context.h"

#include <QString>

#include <memory>

// The digest object: fed in pieces, read as upper-case hex. Final pads the running state and
// does not reset it, so one object gives one digest.
class IMD5
{
public:
    virtual ~IMD5() = default;
    virtual void Init() = 0;
    virtual void Update(const void *bytes, qsizetype count) = 0;
    // The UTF-8 bytes of the whole text.
    virtual void Update(const QString &text) = 0;
    virtual Md5Digest Final() = 0;
    // Final as 32 upper-case hex digits.
    virtual QString AsString() = 0;
    // Final as upper-case hex in the shape of a braced GUID (bytes in digest order).
    virtual QString AsGUID() = 0;
};

class TMD5 : public IMD5
{
public:
    TMD5();
    void Init() override;
    void Update(const void *bytes, qsizetype count) override;
    void Update(const QString &text) override;
    Md5Digest Final() override;
    QString AsString() override;
    QString AsGUID() override;

private:
    Md5Context FContext;
};

// A new, initialised digest object; freed with its last reference.
std::shared_ptr<IMD5> NewMd5Digester();

// The ANSI convention: the first n bytes of the text's GBK form (n = character count) through
// the digest object. Upper-case hex, and the same in lower case.
QString Md5TextAnsiUpper(const QString &text);
QString Md5TextAnsi(const QString &text);
