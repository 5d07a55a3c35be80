/*
 * Computes retry waits and their warning text: 1 failure gives 15 seconds, 5 give 255, 6 reach the
 * 300 cap.
 */
#include "framework/NormalTask.h"

#include <cmath>
#include <sstream>

namespace kestova {

float DownloadRetrySeconds(int failures) {
    return std::min(std::pow(3.0f, float(failures)) + 12.0f, 300.0f);
}

std::string RetryWarningText(float seconds) {
    std::ostringstream text;
    text << seconds;
    return "当前下载出错, 将在等待" + text.str() + "秒后重新下载...";
}

}  // namespace kestova
