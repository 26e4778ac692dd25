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
inline constexpr std::string_view kV2LabelConfig = "Config            :  ";
inline constexpr std::string_view kV2UnsetMachineTime = "0000:00:00:00";
inline constexpr std::string_view kV2ConfigReady = "READY";

// Answers to the status commands of a status round (before the prompt). Labels are padded so
// that each value stands where the tool reads it.
inline constexpr std::string_view kV2EthStat =
    "DHCP: OK\r\n"
    "IP: 192.168.1.60\r\n"
    "Mask: 255.255.255.0\r\n"
    "Gateway: 192.168.1.1\r\n";
inline constexpr std::string_view kV2NetStat =
    "Link: 1\r\n"
    "Net: 1\r\n";
inline constexpr std::string_view kV2WifiStat =
    "State: disabled\r\n"
    "Local IP: -\r\n"
    "RSSI: 0\r\n";
inline constexpr std::string_view kV2CloudStat = "Connection  :  Ethernet\r\n";
// "mstat": the working SIM goes after kV2MstatWorkingSim.
inline constexpr std::string_view kV2MstatHead =
    "RAT         :  LTE\r\n"
    "Local IP    :  10.64.12.7\r\n"
    "Operator    :  SimNet\r\n";
inline constexpr std::string_view kV2MstatWorkingSim = "Working SIM :  ";
inline constexpr std::string_view kV2MstatTail = "Last SQ     :  23\r\n";
// "simstat": per SIM n, "SIMn Status", "SIMn IMSI", "SIMn CCID", "SIMn APN" (value 3 after ':').
inline constexpr std::string_view kV2SimStatusLabel = " Status :  ";
inline constexpr std::string_view kV2SimImsiLabel = " IMSI   :  ";
inline constexpr std::string_view kV2SimCcidLabel = " CCID   :  ";
inline constexpr std::string_view kV2SimApnLabel = " APN    :  ";
inline constexpr std::string_view kV2SimReady = "READY";
inline constexpr std::string_view kV2SimAbsent = "NO SIM";
inline constexpr std::string_view kV2SimImsi = "216701234567890";
// "repstat": values from the thirteenth character.
inline constexpr std::string_view kV2RepStat =
    "Path      : 1---\r\n"
    "Servers   : 1---\r\n"
    "Channels  : 1---1-------\r\n";
inline constexpr std::string_view kV2IoStat = "0000/00/0\r\n";  // 4 inputs / 2 outputs / tamper
inline constexpr std::string_view kV2ExtIoStat = "00000000/0000\r\n";  // one module of 8 in, 4 out
inline constexpr std::string_view kV2TelStat = "Line: OK\r\n";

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
inline constexpr std::string_view kToolInputsOutputs = "TOOL>IOS|";

// The clock push the tool sends: "TOH _%02d:%02d:%02d;%02d-%02d-%04d".
inline constexpr std::string_view kClockPushCommand = "TOH";

// Device log line: level, blank, "hh:mm:ss", blank, 8-character source, "::", text.
inline constexpr std::string_view kLogSourceSeparator = "::";
inline constexpr int kLogSourceWidth = 8;

}  // namespace ostrel::sim::text
