#pragma once
// Where commands go: the open serial port, or a recording fake in tests.
#include <string>

namespace ostrel {

class CommandPort {
public:
    virtual ~CommandPort() = default;
    virtual bool isOpen() const = 0;
    // Writes the bytes synchronously; false when the write failed.
    virtual bool writeBytes(const std::string& bytes) = 0;
};

}  // namespace ostrel
