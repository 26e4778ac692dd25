#pragma once
// The line settings of a serial port.
namespace ostrel {

struct SerialLineSettings {
    unsigned baud = 9600;
    int dataBits = 8;
    int parity = 0;    // 0 none, 1 odd, 2 even
    int stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

}  // namespace ostrel
