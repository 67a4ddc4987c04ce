// What an OpenAL output really gave us: rate, period, latency and HRTF.
#pragma once

#include <string>

// What the device really gave us.
struct OpenALOutputReport {
  std::string deviceName;
  int frequency = 0;         // output frames per second
  int periodFrames = 0;      // frames mixed per update
  double latencyMs = 0.0;    // ALC_DEVICE_CLOCK_LATENCY_SOFT; 0 for loopback
  int hrtfStatus = 0;        // ALC_HRTF_STATUS_SOFT (1 = enabled, 2 = denied, ...)
  bool hrtfEnabled = false;
  std::string hrtfName;      // the data set in use, empty without HRTF
  std::string hrtfStatusText;  // "enabled", "denied", ...
};
