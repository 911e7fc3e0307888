#pragma once
// Long WAV files made in a moment: a header and a sparse body of silence, with a
// tone written where a test wants one. And what an MP3 the program made holds.
#include <string>

namespace cadenzo::testing_forms {

// 48 kHz 16-bit stereo: 192000 bytes a second, so 3 hours pass 2^31 bytes.
inline constexpr int long_wav_rate = 48000;
inline constexpr int long_wav_align = 4;

// `hours` of silence; made once per process.
std::string long_silent_wav(double hours = 2.0);

struct LongWav {
  std::string path;
  double seconds = 0;
};
// 5.6 hours of silence with `length` seconds of a tone at half scale from `at`.
LongWav long_wav_with_tone_at(double at, double length);

struct Decoded {
  double seconds = 0;
  double peak = 0;  // of full scale
  int channels = 0;
  // The peak without the first and last tenth of a second, where a cut through a
  // loud wave makes the encoder ring above the level it was given.
  double peak_inside = 0;
};
Decoded decode(const std::string& path);

}  // namespace cadenzo::testing_forms
