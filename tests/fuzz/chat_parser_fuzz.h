#pragma once

// One libFuzzer entry over one of the chat's readers of outside JSON. Each
// target's source defines tavrinFuzzParse; a reader must answer a value or a
// failure for any bytes, never crash, hang or leak.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

void tavrinFuzzParse(QByteArray input);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tavrinFuzzParse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
