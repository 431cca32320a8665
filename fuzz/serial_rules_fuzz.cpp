// The rule block of a product serial-number control, as a template from outside carries it:
// the first byte chooses the raw block or its Base64 text. Every field of every rule is read,
// and a block that was taken comes back byte for byte.
#include "printmodel/controls/SerialRule.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    TSerialRuleSet rules;
    const bool taken = (data[0] & 1) ? rules.FromBase64(QString::fromLatin1(bytes)) : rules.FromBytes(bytes);
    if (!taken)
        return 0;
    for (int i = 0; i < rules.Count(); ++i) {
        const TSerialRule rule = rules.Rule(i);
        (void)rule.DictDir();
        (void)rule.Name();
        (void)SerialDateText(rule.Kind(), QDate(2024, 2, 29));
        for (const int v : {rule.Counter(), rule.Value(), rule.Width(), rule.MinValue(), rule.MaxValue(),
                            rule.AffectedCounter(), rule.LastValueIdx(), rule.LastDateIdx(), rule.Days()})
            (void)v;
    }
    TSerialRuleSet again;
    if (!again.FromBytes(rules.ToBytes()) || again.ToBytes() != rules.ToBytes()
        || !again.FromBase64(rules.ToBase64()) || again.ToBytes() != rules.ToBytes())
        std::abort();
    if (!(data[0] & 1) && rules.ToBytes() != bytes)
        std::abort();
    return 0;
}
