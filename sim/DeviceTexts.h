#pragma once
// Every text the simulated device prints, byte for byte, in one place for review. The tool's
// reply parsers recognise these markers, so a change here changes what the tool sees.
//
// The two console dialects:
//  - First generation: a reply in configuration mode ends with the prompt "\r\n> ". Outside
//    configuration mode there is no prompt. The replies the tool recognises only while no
//    prompt has arrived ("?login error", "< CONFIG OFF >", the status block and
//    "EEPROM: CONFIG WRITTEN") are printed without a prompt.
//  - Second generation: every reply ends with the prompt "qx:>\r\n"; "TOOL>" status lines and
//    device log lines arrive in between. "TOH" is answered with nothing.
//
// Texts marked "simulator only" are our own wording for situations the tool does not handle.
#include <string_view>

namespace ostrel::sim::text {

// ---- Common ----------------------------------------------------------------------------------
inline constexpr std::string_view kLineEnd = "\r\n";

// ---- First generation ------------------------------------------------------------------------
inline constexpr std::string_view kV1Prompt = "\r\n> ";
inline constexpr std::string_view kV1ConfigOn = "< CONFIG ON >";
inline constexpr std::string_view kV1ConfigOff = "< CONFIG OFF >";
inline constexpr std::string_view kV1LoginError = "?login error";
inline constexpr std::string_view kV1AlreadyInConfigMode = "?already in config mode";
inline constexpr std::string_view kV1UnknownCommand = "?unknown command";
inline constexpr std::string_view kV1NotFound = "?not found";
inline constexpr std::string_view kV1PasswordChanged = "!password changed";
inline constexpr std::string_view kV1PasswordMismatch = "?password mismatch";  // simulator only
inline constexpr std::string_view kV1ConfigWritten = "EEPROM: CONFIG WRITTEN";
inline constexpr std::string_view kV1MacSet = "!MAC set success";
// "LOG: 0x%04X (enabled)" / "LOG: 0x%04X (disabled)"; the second generation answers the same.
inline constexpr std::string_view kV1LogPrefix = "LOG: 0x";
inline constexpr std::string_view kV1LogEnabled = " (enabled)";
inline constexpr std::string_view kV1LogDisabled = " (disabled)";
// "SST-DRV: Drive: QX-%s ready"
inline constexpr std::string_view kV1DrivePrefix = "SST-DRV: Drive: ";
inline constexpr std::string_view kV1DriveReady = " ready";

// Status block: one line per item, an 8-character name, ':' and the value.
inline constexpr std::string_view kV1StatusStart = "-------- Status Information --------\r\n";
inline constexpr std::string_view kV1StatusEnd = "-------- Status End --------\r\n";
inline constexpr int kV1StatusNameWidth = 8;

// First-generation status block names (8 characters each, then ':').
inline constexpr std::string_view kV1StatusPower = "Power   :";
inline constexpr std::string_view kV1StatusTime = "Time    :";
inline constexpr std::string_view kV1StatusCloud = "Cloud   :";
inline constexpr std::string_view kV1StatusEthernet = "Ethernet:";
inline constexpr std::string_view kV1StatusEthStat = "EthStat :";
inline constexpr std::string_view kV1StatusWifi = "WIFI    :";
inline constexpr std::string_view kV1StatusMobile = "Mobile  :";
inline constexpr std::string_view kV1StatusSim1 = "SIM0    :";
inline constexpr std::string_view kV1StatusSim2 = "SIM1    :";
inline constexpr std::string_view kV1StatusPath = "Path #";  // then the digit, ' ', ':'
inline constexpr std::string_view kV1StatusServers = "Servers :";
inline constexpr std::string_view kV1StatusChannels = "Channels:";
inline constexpr std::string_view kV1StatusInputsOutputs = "I/O     :";
inline constexpr std::string_view kV1StatusNewestEvent = "XEvPoi  :";
inline constexpr std::string_view kV1StatusNoEvent = "65535";
// Status block values.
inline constexpr std::string_view kV1PowerOk = "OK";
inline constexpr std::string_view kV1PowerFail = "FAIL";
inline constexpr std::string_view kV1CloudConnected = "Connected";
inline constexpr std::string_view kV1CloudConnecting = "Connecting";
inline constexpr std::string_view kV1CloudEthernet = " (IP)";
inline constexpr std::string_view kV1CloudWifi = " (WIFI)";
inline constexpr std::string_view kV1CloudModem = " (MOBILE)";
inline constexpr std::string_view kV1EthernetUp = "Connected IP:";
inline constexpr std::string_view kV1EthernetDown = "Link down";
inline constexpr std::string_view kV1WifiDisabled = "Disabled";
inline constexpr std::string_view kV1WifiConnected = "Connected IP:";
inline constexpr std::string_view kV1MobileReady = "READY";
inline constexpr std::string_view kV1MobileRegistered = "REGISTERED";
inline constexpr std::string_view kV1MobileNoSim = "NO SIM";
inline constexpr std::string_view kV1SimReady = "READY MCC: ";
inline constexpr std::string_view kV1SimImsi = " IMSI: ";
inline constexpr std::string_view kV1SimAbsent = "NO SIM";
inline constexpr std::string_view kV1PathOk = "OK";
inline constexpr std::string_view kV1PathError = "ERROR";
inline constexpr std::string_view kV1PathNotTested = "! OK";
inline constexpr std::string_view kV1PathNone = "-";
// Time value "hh:mm:ss,dd-mm-yyyy" then " (1)" when the clock is set, " (0)" when not.
inline constexpr std::string_view kV1ClockSet = " (1)";
inline constexpr std::string_view kV1ClockUnset = " (0)";

// Identification: a heading, then one line per label; the value starts one blank after the
// 6-character label.
inline constexpr std::string_view kV1IdentHeading = "Unit Identification";
inline constexpr std::string_view kV1LabelSerial = "S/N  :";
inline constexpr std::string_view kV1LabelFirmware = "FW   :";
inline constexpr std::string_view kV1LabelBoot = "BOOT :";
inline constexpr std::string_view kV1LabelCpuId = "CPUID:";
inline constexpr std::string_view kV1LabelMac = "MAC  :";
inline constexpr std::string_view kV1LabelImei = "IMEI :";
inline constexpr std::string_view kV1LabelCcid1 = "CCID0:";
inline constexpr std::string_view kV1LabelCcid2 = "CCID1:";

// Configuration frame: "*** START (LEN:%u)\r\n" text "*** END (CRC:0x%04X)" prompt.
inline constexpr std::string_view kV1FrameStart = "*** START (LEN:";
inline constexpr std::string_view kV1FrameEnd = "*** END (CRC:0x";
inline constexpr std::string_view kV1FrameClose = ")";

// ---- Second generation -----------------------------------------------------------------------
inline constexpr std::string_view kV2Prompt = "qx:>\r\n";
inline constexpr std::string_view kV2ConfigMode = "CONFIG MODE";
inline constexpr std::string_view kV2NormalMode = "NORMAL MODE";
inline constexpr std::string_view kV2AccessDenied = "ACCESS DENIED";
inline constexpr std::string_view kV2UserMode = "USER MODE";  // a configuration command outside it
inline constexpr std::string_view kV2ConfigWritten = "Config written";
inline constexpr std::string_view kV2IdentWritten = "Ident written";
inline constexpr std::string_view kV2UnknownCommand = "Unknown command";  // simulator only

// Status banner ("status"); labels are 18 characters, then ":  " and the value.
inline constexpr std::string_view kV2StatusHeading = "------------ GENERAL STATUS ------------";
inline constexpr std::string_view kV2Rule = "----------------------------------------";
inline constexpr std::string_view kV2LabelDeviceId = "Device ID         :  ";
inline constexpr std::string_view kV2LabelFirmwareShort = "Firmware          :  ";
inline constexpr std::string_view kV2LabelMachineTime = "Machine time      :  ";
inline constexpr std::string_view kV2LabelUtcTime = "UTC time          :  ";
inline constexpr std::string_view kV2LabelPower = "Power             :  ";
// The power value: "OK (12.1V)" or "FAIL (11.2V)".
inline constexpr std::string_view kV2PowerOk = "OK";
inline constexpr std::string_view kV2PowerFail = "FAIL";
inline constexpr std::string_view kV2LabelConfig = "Config            :  ";
inline constexpr std::string_view kV2UnsetMachineTime = "0000:00:00:00";
inline constexpr std::string_view kV2ConfigReady = "READY";

// Answers to the status commands of a status round (before the prompt), one labelled line
// each; the labels are padded so that each value stands where the tool reads it.
// "ethstat": "DHCP: OK" (or OFF, FAIL), "IP: " and the address from the fifth character.
inline constexpr std::string_view kV2EthDhcp = "DHCP: ";
inline constexpr std::string_view kV2EthDhcpOk = "OK";
inline constexpr std::string_view kV2EthDhcpOff = "OFF";
inline constexpr std::string_view kV2EthDhcpFail = "FAIL";
inline constexpr std::string_view kV2EthIp = "IP: ";
inline constexpr std::string_view kV2EthMask = "Mask: ";
inline constexpr std::string_view kV2EthGateway = "Gateway: ";
inline constexpr std::string_view kV2NoAddress = "0.0.0.0";
// "netstat": "Link: 0|1", "Net: 0|1".
inline constexpr std::string_view kV2NetLink = "Link: ";
inline constexpr std::string_view kV2NetNet = "Net: ";
// "wstat": values two after the ':'.
inline constexpr std::string_view kV2WifiState = "State: ";
inline constexpr std::string_view kV2WifiConnected = "connected";
inline constexpr std::string_view kV2WifiDisabled = "disabled";
inline constexpr std::string_view kV2WifiSsid = "SSID: ";
inline constexpr std::string_view kV2WifiLocalIp = "Local IP: ";
inline constexpr std::string_view kV2WifiRssi = "RSSI: ";
// "clstat": the medium of the cloud link, "Ethernet" or "Modem" when connected, "ETH, ..." or
// "MOD, ..." while it tries, "-" without a medium.
inline constexpr std::string_view kV2CloudConnection = "Connection  :  ";
inline constexpr std::string_view kV2CloudEthernet = "Ethernet";
inline constexpr std::string_view kV2CloudModem = "Modem";
inline constexpr std::string_view kV2CloudWifi = "WiFi";
inline constexpr std::string_view kV2CloudTryingEthernet = "ETH, connecting";
inline constexpr std::string_view kV2CloudTryingModem = "MOD, connecting";
inline constexpr std::string_view kV2None = "-";
// "mstat": values three after the ':'.
inline constexpr std::string_view kV2MstatRat = "RAT         :  ";
inline constexpr std::string_view kV2MstatLocalIp = "Local IP    :  ";
inline constexpr std::string_view kV2MstatOperator = "Operator    :  ";
inline constexpr std::string_view kV2MstatWorkingSim = "Working SIM :  ";
inline constexpr std::string_view kV2MstatLastSq = "Last SQ     :  ";
// "simstat": per SIM n, "SIMn Status", "SIMn IMSI", "SIMn CCID", "SIMn APN" (value 3 after ':').
inline constexpr std::string_view kV2SimStatusLabel = " Status :  ";
inline constexpr std::string_view kV2SimImsiLabel = " IMSI   :  ";
inline constexpr std::string_view kV2SimCcidLabel = " CCID   :  ";
inline constexpr std::string_view kV2SimApnLabel = " APN    :  ";
inline constexpr std::string_view kV2SimReady = "READY";
inline constexpr std::string_view kV2SimAbsent = "NO SIM";
// "repstat": values from the thirteenth character; channels in the order of "TOOL>CHN|".
inline constexpr std::string_view kV2RepPath = "Path      : ";
inline constexpr std::string_view kV2RepServers = "Servers   : ";
inline constexpr std::string_view kV2RepChannels = "Channels  : ";
// "iostat" and "xiostat" answer their strings bare; "telstat" the telephone line.
inline constexpr std::string_view kV2TelStat =
    "Line: OK\r\n"
    "Voltage: 48V\r\n";

// Identification ("ident").
inline constexpr std::string_view kV2IdentHeading = "--------- UNIT IDENTIFICATION ---------";
inline constexpr std::string_view kV2LabelSerial = "Serial No         :  ";
inline constexpr std::string_view kV2LabelType = "Type/MFT          :  ";
inline constexpr std::string_view kV2LabelFirmware = "Firmware version  :  ";
inline constexpr std::string_view kV2LabelBuildDate = "Build Date/Time   :  ";
inline constexpr std::string_view kV2LabelBoot = "Boot version      :  ";
inline constexpr std::string_view kV2LabelCpuId = "CPU ID            :  ";
inline constexpr std::string_view kV2LabelEthernetMac = "Ethernet MAC      :  ";
inline constexpr std::string_view kV2LabelWifiMac = "Wifi MAC          :  ";
inline constexpr std::string_view kV2LabelImei = "Modem IMEI        :  ";
inline constexpr std::string_view kV2LabelCcid1 = "SIM1 CCID         :  ";
inline constexpr std::string_view kV2LabelCcid2 = "SIM2 CCID         :  ";

// Configuration frame: heading, "Length:%u, CRC:%04X", then the text from '[' to "[END]\r\n".
inline constexpr std::string_view kV2FrameHeading = "------ SYSTEM CONFIGURATION FILE ------";
inline constexpr std::string_view kV2FrameLength = "Length:";
inline constexpr std::string_view kV2FrameCrc = ", CRC:";
inline constexpr std::string_view kV2ConfigEnd = "[END]";

// Firmware download: "download NAME SIZE CRC START" (the first generation sends it without a
// line end), then ":d LENGTH HEX CRC" per block and ":d 0 0 0" at the end.
inline constexpr std::string_view kDownloadCommand = "download";
inline constexpr std::string_view kBlockCommand = ":d";
inline constexpr std::string_view kDownloadStart = "Download %s - %lu bytes (%04X) start at 0";
inline constexpr std::string_view kBlockTaken = "\r\nOK, ";  // then the bytes received so far
inline constexpr std::string_view kDownloadSuccess = "FILE DOWNLOAD SUCCESS";
inline constexpr std::string_view kV1DownloadError = "?error";
inline constexpr std::string_view kV2DownloadFailed = "?file download failed";
inline constexpr std::string_view kV2DriveNotReady = "Drive not ready";
inline constexpr std::string_view kV2ConfigNotReady = "-";
// The file the device installs at its next reset, on its drive.
inline constexpr std::string_view kFirmwareFileName = "ostrel.xtf";

// Status line channel: "TOOL>" tag "|" value.
inline constexpr std::string_view kToolPower = "TOOL>PWR|";
inline constexpr std::string_view kToolHeartbeat = "TOOL>HBT|";
inline constexpr std::string_view kToolEthernet = "TOOL>ETH|";
inline constexpr std::string_view kToolEvent = "TOOL>EVT|";
inline constexpr std::string_view kToolReport = "TOOL>REP|";
inline constexpr std::string_view kToolServers = "TOOL>SRV|";
inline constexpr std::string_view kToolChannels = "TOOL>CHN|";
inline constexpr std::string_view kToolPaths = "TOOL>PTH|";
inline constexpr std::string_view kToolCloud = "TOOL>CLD|";
inline constexpr std::string_view kToolHeartbeatNoPush = "TOOL>HBX|";  // clock already pushed
inline constexpr std::string_view kToolInputsOutputs = "TOOL>IOS|";
inline constexpr std::string_view kToolExpansion = "TOOL>EXT|";
inline constexpr std::string_view kToolModem = "TOOL>MOD|";
inline constexpr std::string_view kToolEventPointer = "TOOL>POI|";
inline constexpr std::string_view kToolPrefix = "TOOL>";
// "TOOL>ETH|" values, and "TOOL>CLD|" values "Con:1,ETH" (or MOD, WFI) and "Con:0".
inline constexpr std::string_view kToolEthernetDown = "Link:0";
inline constexpr std::string_view kToolCloudUp = "Con:1,";
inline constexpr std::string_view kToolCloudDown = "Con:0";
// "TOOL>EXT|" with ':' as the third character: the expansion modules changed (simulator
// wording after the ':').
inline constexpr std::string_view kToolExpansionChanged = "01:changed";

// The clock push the tool sends: "TOH _%02d:%02d:%02d;%02d-%02d-%04d".
inline constexpr std::string_view kClockPushCommand = "TOH";

// Device log line: level, blank, "hh:mm:ss", blank, 8-character source, "::", text.
inline constexpr std::string_view kLogSourceSeparator = "::";
inline constexpr int kLogSourceWidth = 8;

}  // namespace ostrel::sim::text
