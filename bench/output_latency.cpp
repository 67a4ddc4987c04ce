// Opens the default output the way the game does and prints what OpenAL Soft
// reports for it. Built twice: beside the game (with its alsoft.conf, the
// short period) and in a folder of its own without one (OpenAL Soft's
// default period), so both are measured in the same run.
#include <cstdio>

#include "platform/error.h"
#include "platform/openal/openal_device.h"

int main() {
  try {
    auto device = OpenDefaultOpenALDevice();
    const OpenALOutputReport r = ReportOpenALOutput(*device);
    std::printf("output_latency value=%.3f unit=ms period=%d frequency=%d device=\"%s\" hrtf=%s\n",
                r.latencyMs, r.periodFrames, r.frequency, r.deviceName.c_str(),
                r.hrtfStatusText.c_str());
    ShutdownOpenAL();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "output_latency: %s\n", e.what());
    return 1;
  }
  return 0;
}
