// linkSCOUT: finds the devices on the local network and sends them a reset, a switch to DHCP
// or a request to join the cloud relay.
#include "ScoutApplication.h"

int main(int argc, char** argv) {
    return ostrel::scout::runLinkScout(argc, argv);
}
