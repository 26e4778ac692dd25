#pragma once
// The configuration transfer as a simulated device answers it through the relay, on one
// connection: the upload of its configuration file ("$UL|config.ini", then one "$IUL|offset,
// count" request per chunk, answered in hexadecimal), and the parameter requests ">PRG?",
// ">PRG+", ">PRG-" and ">PRG!". The fault switches refuse requests ("<FAIL") every Nth time
// or for a named parameter, hold an answer back until the next one (a late answer), or spoil
// the upload's checksum.
#include "relaysim/RelayConfig.h"
#include "relaysim/RelayFaults.h"

#include <string>
#include <vector>

namespace ostrel::relaysim {

class RelayTransfer {
public:
    // Whether the command is one of the transfer's; then body holds its answer tokens and
    // extraBodies the answers that follow in frames of their own.
    bool answer(RelayConfig& config, const std::string& command, const RelayFaults& faults,
                std::string& body, std::vector<std::string>& extraBodies);

    // Whether the command asks for a chunk of the running upload from its second half on.
    bool reachesSecondHalf(const std::string& command) const;
    // The running upload is forgotten: later chunk requests get no bytes.
    void abandonUpload() { m_uploadText.clear(); }

private:
    std::string upload(const RelayConfig& config, const RelayFaults& faults,
                       std::vector<std::string>& extraBodies);
    std::string chunk(const std::string& request) const;
    std::string parameter(RelayConfig& config, const std::string& command,
                          const RelayFaults& faults, std::vector<std::string>& extraBodies);

    std::string m_uploadText;  // the file as it was when its upload was asked for
    int m_parameterRequests = 0;
    std::string m_held;  // an answer held back, sent after the next one
};

}  // namespace ostrel::relaysim
