// The outside library of the tests of AvviaFunzXDll.
#include <cstdint>

namespace {
std::int32_t lastValue = -1;
int calls = 0;
} // namespace

extern "C" {

void RicordaValore(std::int32_t value)
{
    lastValue = value;
    ++calls;
}

std::int32_t UltimoValore()
{
    return lastValue;
}

int Chiamate()
{
    return calls;
}
}
