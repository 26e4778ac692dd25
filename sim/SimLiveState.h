#pragma once
// The live side of the simulated device: power, Ethernet, WiFi, the modem with its two SIM
// slots, the cloud link, the reporting paths, servers and channels, and the inputs and outputs.
// The status answers and the "TOOL>" lines are built from it; control lines change it.
// Path, server and channel strings hold one character per element in the device's own code:
// '1' OK, '0' error, '*' not tested, 'N' no network, '-' none.
#include "sim/SimTypes.h"

#include <array>
#include <string>

namespace ostrel::sim {

struct SimSimCard {
    std::string imsi;     // 15 digits; the first five are the network code (MCC and MNC)
    std::string network;  // the network name the modem shows on this card
    std::string rat;      // radio access of the registration: "LTE" or "GSM"
    std::string localIp;  // the data address; "-" while registered without data
    int signal = 0;       // signal quality, 0 to 31
};

struct SimLiveState {
    std::string volts = "12.1";
    bool powerOk = true;

    bool ethernetLink = true;
    bool dhcp = true;
    bool lanOk = true;  // the local network answers
    std::string ethernetIp = "192.168.1.60";
    std::string netmask = "255.255.255.0";
    std::string gateway = "192.168.1.1";

    bool wifiOn = false;
    std::string wifiSsid = "OSTREL-LAB";
    std::string wifiIp = "192.168.4.23";
    int wifiSignal = 72;

    std::array<SimSimCard, 2> sims;
    int workingSim = 1;  // the SIM slot in use, 1 or 2

    std::string cloud = "ETH";  // the cloud link's medium: "ETH", "MOD" or "WFI"; empty: none

    std::string paths = "1---";             // paths A to D
    std::string servers = "1---";           // servers 1 to 4
    std::string channels = "1---1-------";  // Ethernet 1-4, Modem 1-4, WiFi 1-4

    std::string io;         // the inputs and outputs in the generation's own form
    std::string expansion;  // second generation: the expansion modules' inputs and outputs
};

// The state of a device that has been set up: server 1 reached over Ethernet and the modem,
// path A working, the cloud link over Ethernet, everything idle.
SimLiveState defaultLiveState(Generation generation);

// A SIM slot holds a card when the identity names one.
bool simPresent(const SimIdentity& identity, int slot);

// True when every character of the text is one of the device's state characters and the text
// has the given length.
bool isStateString(const std::string& text, std::size_t length);

}  // namespace ostrel::sim
