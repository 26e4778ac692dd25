#pragma once
// One configuration per generation that touches every group of the Settings page: a server with
// its port, account and key, channels, paths, Ethernet with both DNS values, the test period, an
// input and an output with its follow. Shared by the page's form tests and its window tests.
#include <string>

namespace ostrel::test {

inline std::string settingsConfigText(int generation) {
    if (generation == 1)
        return "[SRV1]\r\nHost=alarm.example.net\r\nPort=U5000\r\nAccount=12AB\r\nKey="
               "\"secret\"\r\n"
               "[CHAN]\r\nETH1=1\r\nGSM2=2\r\n"
               "[PATH]\r\nPathA=1,10\r\nPathB=0\r\nPathC=0\r\nPathD=0\r\n"
               "[ETH]\r\nDHCP=0\r\nIP=10.0.0.5\r\nDNS=1.1.1.1,9.9.9.9\r\n"
               "[Ostrel]\r\nTestPeriod=30s\r\n"
               "[IN1]\r\nEnable=1\r\nType=7\r\n"
               "[OUT1]\r\nType=1\r\nFollow=E130\r\n";
    return "[srv1]\r\nhost=alarm.example.net\r\nport=5000\r\nudp=1\r\naes=1\r\naccount=12AB\r\n"
           "key=0x00112233445566778899AABBCCDDEEFF\r\n"
           "[channels]\r\neth1=1\r\ngsm2=1\r\n"
           "[paths]\r\npath_a=11+22\r\npath_b=0\r\npath_c=0\r\npath_d=0\r\n"
           "[eth]\r\ndhcp=0\r\nip=10.0.0.5\r\n[dns]\r\nprimary=1.1.1.1\r\nsecondary=9.9.9.9\r\n"
           "[system]\r\ntest_period=30s\r\n"
           "[in1]\r\ntype=24\r\n"
           "[out1]\r\ntype=31\r\nfollow_event=1130\r\n";
}

}  // namespace ostrel::test
