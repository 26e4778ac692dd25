#pragma once
// A line speed that the classic termios table does not have (14400, 56000, 128000 ...), set
// with the kernel's own form of the settings (termios2, BOTHER). Kept apart from <termios.h>,
// whose names clash with the kernel's.
namespace ostrel {

// Sets input and output speed of the open terminal to baud; false when the driver refuses.
bool setAnyBaud(int fd, unsigned baud);

}  // namespace ostrel
