/*
 * Wraps zlib's one-shot compression; the outputs are cleared first and filled only after success,
 * so a failure leaves no partial result.
 */
#include "Compression.h"

#include "Log.h"

#include <zlib.h>

#include <limits>
#include <stdexcept>

void CompressBlock(const void *input, qint64 inputSize, std::unique_ptr<uint8_t[]> &output,
                   qint64 &outputSize)
{
    output.reset();
    outputSize = 0;
    if (!input || inputSize <= 0)
        return;
    try {
        // Where uLong has 32 bits, the casts below would cut a longer size.
        if (quint64(inputSize) > std::numeric_limits<uLong>::max())
            throw std::length_error("input too large");
        const uLong bound = compressBound(uLong(inputSize));
        auto buffer = std::make_unique<uint8_t[]>(bound);
        // Goes in as the buffer's capacity and comes back as the bytes written; the bound covers
        // the worst case.
        uLongf size = bound;
        const int rc = compress2(buffer.get(), &size, static_cast<const Bytef *>(input),
                                 uLong(inputSize), 5);
        if (rc != Z_OK)
            throw std::runtime_error(zError(rc));
        output = std::move(buffer);
        outputSize = qint64(size);
    } catch (const std::exception &e) {
        LogException(&e, QStringLiteral("Encode->DecodeBuf"));
    }
    if (outputSize == 0)
        output.reset();
}
