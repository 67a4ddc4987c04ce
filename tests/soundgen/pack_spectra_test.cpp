// Spectra of the pack: nothing near the top of the band, where it would only
// alias or hiss.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "pack_reader.h"
#include "spectrum.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;

TEST(SoundPackSpectra, NothingAboveFortySixHundredthsOfTheRate) {
  // Partials stop at 0.45 of the rate; the band-limiting filter leaves at most
  // its stop-band floor beyond 0.46.
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    for (int c = 0; c < pcm.channels; ++c) {
      const double share = packtest::BandShare(packtest::Channel(pcm, c), pcm.sampleRate, 0.46 * pcm.sampleRate,
                                               pcm.sampleRate);
      EXPECT_LE(10 * std::log10(share + 1e-30), -60.0) << "channel " << c;
    }
  }
}

}  // namespace
