// Exchange files from outside: header check, digest, texts.
#include "printmodel/job/DataPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)ReadDataPacket(packet, TemplatePacketType);
    (void)VerifyDataPacket(packet, 0);
    (void)GetDataPacketInfo(packet);
    (void)GetDataPacketText1(packet, true);
    (void)GetDataPacketText2(packet, false);
    return 0;
}
