// The common Base64 decoder's table does not build with clang 14 (it reads a non-constexpr array
// in a constant expression), so the fuzz build decodes with Qt's lenient decoder, which like ours
// skips characters outside the alphabet. The readers under test see arbitrary bytes either way.
#include "common/base/Base64.h"

QByteArray Base64DecodeToBytes(const QByteArray &text)
{
    return QByteArray::fromBase64(text);
}
