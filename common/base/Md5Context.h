#pragma once

#include "Md5.h"

#include <cstdint>

// The MD5 core (RFC 1321): the running state of one digest and its steps.
struct Md5Context
{
    uint32_t state[4];  // A, B, C, D
    uint32_t count[2];  // message length in bits, low word first
    uint8_t buffer[64]; // the block being filled
};

void Md5Init(Md5Context &ctx);
void Md5Update(Md5Context &ctx, const void *bytes, size_t count);
// Feeds the standard padding and the 64-bit length, then returns the state as the digest.
// The context keeps running: padding it again gives a different digest.
Md5Digest Md5Pad(Md5Context &ctx);
// Md5Pad, then the context is cleared to zero.
Md5Digest Md5Final(Md5Context &ctx);

// One 64-byte block into the state.
void Md5Transform(uint32_t state[4], const uint8_t block[64]);
