// Numbers as text the way printf's "%f" writes them, without printf: the battle logs some numbers
// many times a frame (a shock's distance to every creature), where printf's exact decimal
// conversion costs more than the rest of the handler.
#pragma once

#include <cstddef>

class TGFormat {
public:
    // Room fixed6 needs for any float.
    static constexpr size_t kFixedSize = 64;

    // Writes what "%f" writes for the float (as a double): the sign, the integer part and six
    // decimals of the exact value rounded half to even; returns the length. out holds at least
    // kFixedSize bytes.
    static size_t fixed6(float value, char* out);
};
