/*
 * Computes MD5 over a message that may arrive in pieces of any size. A context is set up by
 * Md5Init, fed through Md5Update and closed by Md5Pad or Md5Final. Md5Update gathers bytes in the
 * context's buffer and hands each full 64-byte block to Md5Transform, which mixes it into the four
 * state words. The padding takes the same path, so the last block is completed and mixed in before
 * the digest is read from the state. Nothing is locked, so a context must not be used by two
 * threads at once.
 */
#include "Md5Context.h"

#include <cstring>

namespace {

// n must lie in 1..31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Bitwise choice: where a bit of x is set the result takes y, elsewhere z.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
// The same choice with z as the selector: x where z is set, otherwise y.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Expands to two bare statements and names a several times, so it must stand alone, not under an
// unbraced if, and take plain variables. Sums wrap modulo 2^32, as the algorithm requires.
#define MD5_STEP(f, a, b, c, d, x, s, t)                                                          \
    a += f(b, c, d) + (x) + uint32_t(t);                                                          \
    a = rotl(a, s) + b;

// Shifts put the low byte first whatever the machine's byte order: 0x67452301 becomes 01 23 45 67.
void encode(uint8_t *out, const uint32_t *in, int words)
{
    for (int i = 0; i < words; ++i) {
        out[4 * i] = uint8_t(in[i]);
        out[4 * i + 1] = uint8_t(in[i] >> 8);
        out[4 * i + 2] = uint8_t(in[i] >> 16);
        out[4 * i + 3] = uint8_t(in[i] >> 24);
    }
}

// Reads exactly 64 bytes. Each byte is widened to 32 bits before its shift, so a high byte never
// lands in the sign bit of an int.
void decode(uint32_t *out, const uint8_t *in)
{
    for (int i = 0; i < 16; ++i)
        out[i] = uint32_t(in[4 * i]) | uint32_t(in[4 * i + 1]) << 8 | uint32_t(in[4 * i + 2]) << 16
            | uint32_t(in[4 * i + 3]) << 24;
}

} // namespace

void Md5Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    decode(x, block);
    // The steps work on copies because the old state is added back at the end, which chains this
    // block to those before it.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Four rounds of sixteen steps, each round using all sixteen words once in its own order. The
    // variable names rotate from step to step instead of the values being moved. Each step reads
    // the result of the one before, so none can be reordered.
    MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478)
    MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756)
    MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db)
    MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee)
    MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf)
    MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a)
    MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613)
    MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501)
    MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8)
    MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af)
    MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1)
    MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be)
    MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122)
    MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193)
    MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e)
    MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821)

    MD5_STEP(G, a, b, c, d, x[1], 5, 0xf61e2562)
    MD5_STEP(G, d, a, b, c, x[6], 9, 0xc040b340)
    MD5_STEP(G, c, d, a, b, x[11], 14, 0x265e5a51)
    MD5_STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa)
    MD5_STEP(G, a, b, c, d, x[5], 5, 0xd62f105d)
    MD5_STEP(G, d, a, b, c, x[10], 9, 0x02441453)
    MD5_STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681)
    MD5_STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8)
    MD5_STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6)
    MD5_STEP(G, d, a, b, c, x[14], 9, 0xc33707d6)
    MD5_STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87)
    MD5_STEP(G, b, c, d, a, x[8], 20, 0x455a14ed)
    MD5_STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905)
    MD5_STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8)
    MD5_STEP(G, c, d, a, b, x[7], 14, 0x676f02d9)
    MD5_STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a)

    MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942)
    MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681)
    MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122)
    MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c)
    MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44)
    MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9)
    MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60)
    MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70)
    MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6)
    MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa)
    MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085)
    MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05)
    MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039)
    MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5)
    MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8)
    MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665)

    MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244)
    MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97)
    MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7)
    MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039)
    MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3)
    MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92)
    MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d)
    MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1)
    MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f)
    MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0)
    MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314)
    MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1)
    MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82)
    MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235)
    MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb)
    MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

void Md5Init(Md5Context &ctx)
{
    // Clears the bit count too, so the next update starts at buffer position 0.
    std::memset(&ctx, 0, sizeof ctx);
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
}

void Md5Update(Md5Context &ctx, const void *bytes, size_t count)
{
    if (!bytes || count == 0)
        return;
    const auto *in = static_cast<const uint8_t *>(bytes);
    // Bytes already waiting in the buffer, taken before the count grows. After 70 bytes the count
    // is 560 bits, and 70 & 63 gives 6. The low word is enough because 2^32 bits is a whole number
    // of blocks.
    size_t index = (ctx.count[0] >> 3) & 0x3f;

    // The bit count is 64 bits wide across the two words.
    const uint64_t bits = (uint64_t(ctx.count[1]) << 32 | ctx.count[0]) + (uint64_t(count) << 3);
    ctx.count[0] = uint32_t(bits);
    ctx.count[1] = uint32_t(bits >> 32);

    const size_t partLen = 64 - index;
    size_t i = 0;
    // With 60 bytes waiting and 100 arriving, partLen is 4: those complete the buffer, one block
    // is read straight from the input at offset 4, and the 32 bytes from offset 68 are kept.
    if (count >= partLen) {
        std::memcpy(&ctx.buffer[index], in, partLen);
        Md5Transform(ctx.state, ctx.buffer);
        for (i = partLen; i + 63 < count; i += 64)
            Md5Transform(ctx.state, in + i);
        index = 0;
    }
    // Fewer than 64 bytes are ever left here, possibly none. If no block was filled, i is still 0
    // and the input is appended behind the waiting bytes.
    std::memcpy(&ctx.buffer[index], in + i, count - i);
}

Md5Digest Md5Pad(Md5Context &ctx)
{
    static const uint8_t padding[64] = {0x80};
    uint8_t bits[8];
    // The length must be saved first, because feeding the padding through Md5Update raises the
    // count.
    encode(bits, ctx.count, 2);
    const size_t index = (ctx.count[0] >> 3) & 0x3f;
    // Leaves 8 bytes free in the last block for the length. An index of 3 gives 53 bytes of
    // padding; an index of 60 has no room, so 60 bytes run into a second block. The result lies in
    // 1..64, within the padding array.
    const size_t padLen = index < 56 ? 56 - index : 120 - index;
    Md5Update(ctx, padding, padLen);
    Md5Update(ctx, bits, 8);
    Md5Digest digest;
    encode(digest.data(), ctx.state, 4);
    return digest;
}

Md5Digest Md5Final(Md5Context &ctx)
{
    const Md5Digest digest = Md5Pad(ctx);
    // This leaves the state words at zero, not at their starting values, so Md5Init must run
    // before the context is used again.
    std::memset(&ctx, 0, sizeof ctx);
    return digest;
}
