#pragma once
#include "platform/sheet/LegacyCodec.h"

#include <map>
#include <memory>

namespace fuzz
{

// The converter of a code page, opened once (opening one is slow).
inline const LegacyCodec &legacyCodec(const char *codePage)
{
    static std::map<QString, std::unique_ptr<LegacyCodec>> open;
    auto &c = open[QString::fromLatin1(codePage)];
    if (!c)
        c = std::make_unique<LegacyCodec>(QString::fromLatin1(codePage));
    return *c;
}

} // namespace fuzz
