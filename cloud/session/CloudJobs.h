#pragma once
// The job codes of the cloud session's results. The relay connect and the start-up firmware
// query use the job codes the USB link reserves for them; the operations inside a cloud
// session have codes of their own, apart from every USB job code, so a front end can tell a
// cloud reset from a USB one by the result alone.
#include "device/link/LinkState.h"

namespace ostrel::cloud_job {

inline constexpr int kConnect = job::kCloudConnect;        // 18: relay connect and login
inline constexpr int kFirmwareQuery = job::kCloudSession;  // 19: the start-up "[$FW]" query
inline constexpr int kReset = 201;
inline constexpr int kSelectSim1 = 202;
inline constexpr int kSelectSim2 = 203;
inline constexpr int kEventLog = 204;
inline constexpr int kStatus = 205;
inline constexpr int kFirmwareUpgrade = 206;

inline constexpr bool isCloudOperation(int code) {
    return code >= kReset && code <= kFirmwareUpgrade;
}

}  // namespace ostrel::cloud_job
