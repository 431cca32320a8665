#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>

// Compresses the input into a zlib stream (level 5) in a new buffer. An empty input, or a failure
// of the compressor (logged as an error line), gives no buffer and size 0; nothing is thrown.
void CompressBlock(const void *input, qint64 inputSize, std::unique_ptr<uint8_t[]> &output,
                   qint64 &outputSize);
