#include "front/Synth.h"

#include "common/SoundClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace front {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// White noise from a fixed seed: every clip seeds its own, so no recipe
// depends on which one was made before it.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_ >> 8) * (2.0 / 16777216.0) - 1.0;
  }

 private:
  uint32_t state_;
};

enum class Pass { Low, Band, High };

// A state-variable filter in the topology-preserving form: it stays stable
// and quiet while its cutoff sweeps, which every whoosh here does.
class Filter {
 public:
  void Set(double cutoffHz, double q, double rate) {
    double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, rate * 0.45) / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  double Run(double x, Pass pass) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (pass) {
      case Pass::Low: return v2;
      case Pass::Band: return v1;
      case Pass::High: return x - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  double k_ = 1.4, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

enum class Wave { Sine, Triangle, Pulse, Saw, Bell };

// sin(2 pi x) for x in cycles, to about 4e-6: a polynomial on the quarter
// wave. The library sine was a fifth of the start-up cost of the bank.
double SinCycles(double x) {
  x -= std::floor(x);
  double r = kTwoPi * x - kPi;  // [-pi, pi); sin(2 pi x) = -sin(r)
  if (r > 0.5 * kPi) r = kPi - r;
  if (r < -0.5 * kPi) r = -kPi - r;
  double r2 = r * r;
  double s = r * (1.0 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 - r2 / 39916800)))));
  return -s;
}

// Smooths the jump of a pulse or saw edge over one sample, so high notes do
// not fold back as whistles.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Osc {
 public:
  // One sample at dt cycles a sample; the phase is kept in cycles so long
  // notes do not drift.
  double Next(Wave wave, double dt, double duty) {
    dt = std::min(dt, 0.5);
    double t = phase_;
    double out = 0.0;
    switch (wave) {
      case Wave::Sine: out = SinCycles(t); break;
      case Wave::Triangle: out = 1.0 - 4.0 * std::abs(t - 0.5); break;
      case Wave::Pulse: {
        out = t < duty ? 1.0 : -1.0;
        out += PolyBlep(t, dt);
        double t2 = t + 1.0 - duty;
        out -= PolyBlep(t2 - std::floor(t2), dt);
        break;
      }
      case Wave::Saw: out = 2.0 * t - 1.0 - PolyBlep(t, dt); break;
      case Wave::Bell: out = SinCycles(t); break;  // the caller adds the modulation
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return out;
  }
  double phase() const { return phase_; }

 private:
  double phase_ = 0.0;
};

// The clip being made. Loops wrap what runs past their end back to the
// start, so a tail that rings over the seam is heard at the top again.
//
// A clip is made in passes: each pass runs the whole recipe but renders
// only the notes that start inside its stretch [from, to), so a long piece
// of music is spread over several frames and comes out the same.
struct Clip {
  std::vector<double> s;
  double rate = 48000.0;
  bool loop = false;
  double from = 0.0, to = 1e30;
  bool Takes(double start) const { return start >= from && start < to; }
  double seconds() const { return static_cast<double>(s.size()) / rate; }
  long At(double seconds) const { return std::lround(seconds * rate); }
  void Add(long i, double v) {
    if (i < 0 || s.empty()) return;
    auto n = static_cast<long>(s.size());
    if (i >= n) {
      if (!loop) return;
      i %= n;
    }
    s[static_cast<size_t>(i)] += v;
  }
};

// A pitched note.
struct Tone {
  double start = 0.0;   // seconds into the clip
  double length = 0.1;  // held, before the release
  double hz = 440.0;
  double toHz = 0.0;      // > 0: an exponential glide to it...
  double glideTime = 0.0;  // ...over this long (0: over the whole length)
  Wave wave = Wave::Sine;
  double duty = 0.5;
  double gain = 0.3;
  double attack = 0.005;
  double decay = 0.0;  // time constant of the fall towards sustain (0: none)
  double sustain = 1.0;
  double release = 0.05;
  double vibratoHz = 0.0, vibratoDepth = 0.0;  // depth in semitones
  double lowpass = 0.0;    // > 0: a resonant low-pass at this cutoff...
  double filterEnv = 0.0;  // ...opened this many times wider at the attack
  double resonance = 0.9;
  double detune = 0.0;  // cents; > 0 doubles the voice slightly apart (a warmer, wider tone)
  double fmRatio = 3.5, fmIndex = 0.0, fmDecay = 0.1;  // Bell: the modulator
};

void Play(Clip& c, const Tone& n) {
  if (!c.Takes(n.start)) return;
  const double total = n.length + n.release;
  const long count = std::lround(total * c.rate);
  const long first = c.At(n.start);
  // Glides and decays advance by a fixed factor a sample: no pow or exp in
  // the loop, which the long music notes would feel.
  const long glideSamples = std::max(1L, std::lround((n.glideTime > 0.0 ? n.glideTime : n.length) * c.rate));
  const double glideStep = n.toHz > 0.0 ? std::pow(n.toHz / n.hz, 1.0 / static_cast<double>(glideSamples)) : 1.0;
  const double decayStep = n.decay > 0.0 ? std::exp(-1.0 / (n.decay * c.rate)) : 1.0;
  const double fmStep = std::exp(-1.0 / (n.fmDecay * c.rate));
  const double detuneRatio = std::pow(2.0, n.detune / 1200.0);
  const double releaseStep = 1.0 / std::max(n.release * c.rate, 1.0);
  const double attackStep = n.attack > 0.0 ? 1.0 / (n.attack * c.rate) : 1.0;
  const double invRate = 1.0 / c.rate;
  const long held = std::lround(n.length * c.rate);
  double dt = n.hz * invRate, decayed = 1.0, fm = n.fmIndex, released = 1.0, attacked = n.attack > 0.0 ? 0.0 : 1.0;
  double t = 0.0;
  Osc osc, osc2, mod;
  Filter filter;
  for (long i = 0; i < count; ++i, t += invRate) {
    double d = dt;
    if (n.vibratoDepth > 0.0) d *= std::exp2(n.vibratoDepth / 12.0 * SinCycles(n.vibratoHz * t) * std::min(t / 0.15, 1.0));
    if (i > held) {
      released -= releaseStep;
      if (released <= 0.0) break;
    }
    double amp = attacked * (n.sustain + (1.0 - n.sustain) * decayed) * released;
    double x;
    if (n.wave == Wave::Bell) {
      double m = SinCycles(mod.phase()) * fm;
      mod.Next(Wave::Sine, d * n.fmRatio, 0.5);
      x = SinCycles(osc.phase() + m / kTwoPi);
      osc.Next(Wave::Sine, d, 0.5);
      fm *= fmStep;
    } else {
      x = osc.Next(n.wave, d, n.duty);
      if (n.detune > 0.0) x = 0.5 * (x + osc2.Next(n.wave, d * detuneRatio, n.duty));
    }
    if (n.lowpass > 0.0) {
      // The cutoff moves slowly next to the audio; setting it every 16
      // samples keeps the tangent out of the inner loop.
      if (i % 16 == 0) filter.Set(n.lowpass * (1.0 + n.filterEnv * std::exp(-t / 0.08)), n.resonance, c.rate);
      x = filter.Run(x, Pass::Low);
    }
    c.Add(first + i, n.gain * amp * x);
    if (i < glideSamples) dt *= glideStep;
    decayed *= decayStep;
    attacked = std::min(1.0, attacked + attackStep);
    // Below -80 dB a decayed note is gone; the music has hundreds of them.
    if (n.sustain <= 0.0 && decayed < 1e-4) break;
  }
}

// A burst of filtered noise.
struct Hiss {
  double start = 0.0, length = 0.1;
  double gain = 0.3;
  double attack = 0.002;
  double decay = 0.0;  // time constant of the fade (0: held)
  double release = 0.01;
  bool swell = false;  // rises and falls over the length (a whoosh) instead
  Pass pass = Pass::Band;
  double fromHz = 1000.0, toHz = 0.0;  // cutoff, swept exponentially when toHz > 0
  double q = 0.8;
  uint32_t seed = 1;
};

void Play(Clip& c, const Hiss& h) {
  if (!c.Takes(h.start)) return;
  const double total = h.swell ? h.length : h.length + h.release;
  const long count = std::lround(total * c.rate);
  const long first = c.At(h.start);
  const double decayStep = h.decay > 0.0 ? std::exp(-1.0 / (h.decay * c.rate)) : 1.0;
  const double releaseStep = 1.0 / std::max(h.release * c.rate, 1.0);
  const long held = std::lround(h.length * c.rate);
  double decayed = 1.0, released = 1.0;
  Noise noise(h.seed);
  Filter filter;
  for (long i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / c.rate;
    if (i % 16 == 0) {
      double hz = h.toHz > 0.0 ? h.fromHz * std::pow(h.toHz / h.fromHz, std::min(t / h.length, 1.0)) : h.fromHz;
      filter.Set(hz, h.q, c.rate);
    }
    double amp;
    if (h.swell) {
      double s = std::sin(kPi * t / h.length);
      amp = s * s;
    } else {
      amp = (h.attack > 0.0 ? std::min(t / h.attack, 1.0) : 1.0) * decayed;
      if (i > held) released = std::max(0.0, released - releaseStep);
      amp *= released;
    }
    c.Add(first + i, h.gain * amp * filter.Run(noise.Next(), h.pass));
    decayed *= decayStep;
  }
}

// A tone held through a whole loop. Its pitch and its wobble are nudged to
// whole cycles per loop, and it starts a little before the top so its
// filter has settled: the end then meets the start exactly.
struct Drone {
  double hz = 220.0;
  Wave wave = Wave::Sine;
  double duty = 0.5;
  double gain = 0.2;
  double wobbleHz = 0.0, wobbleDepth = 0.0;  // amplitude wobble, 0..1
  double wobblePhase = 0.0;                  // in cycles
  double lowpass = 0.0;
};

void Play(Clip& c, const Drone& d) {
  if (!c.Takes(0.0)) return;
  const double len = c.seconds();
  auto whole = [len](double hz) { return std::max(1.0, std::round(hz * len)) / len; };
  const double hz = whole(d.hz);
  const double wobble = d.wobbleHz > 0.0 ? whole(d.wobbleHz) : 0.0;
  const auto n = static_cast<long>(c.s.size());
  const long warm = d.lowpass > 0.0 ? std::lround(0.25 * c.rate) : 0;
  Osc osc;
  Filter filter;
  if (d.lowpass > 0.0) filter.Set(d.lowpass, 0.8, c.rate);
  // Warm-up samples run the oscillator a whole number of loops early so
  // the phase lines up at the top.
  const long loops = warm > 0 ? (warm + n - 1) / n : 0;
  for (long i = -loops * n; i < n; ++i) {
    double t = static_cast<double>(i) / c.rate;
    double x = osc.Next(d.wave, hz / c.rate, d.duty);
    if (d.lowpass > 0.0) x = filter.Run(x, Pass::Low);
    if (i < 0) continue;
    double amp = 1.0;
    if (wobble > 0.0) amp = 1.0 - d.wobbleDepth * 0.5 * (1.0 - SinCycles(wobble * t + d.wobblePhase + 0.25));
    c.Add(i, d.gain * amp * x);
  }
}

// Noise held through a whole loop: it runs on past the end and fades out
// there while its start fades in, so the seam is a crossfade of equal power.
void NoiseBed(Clip& c, Pass pass, double hz, double q, double gain, uint32_t seed, double fade = 0.15) {
  if (!c.Takes(0.0)) return;
  const double len = c.seconds();
  Noise noise(seed);
  Filter filter;
  filter.Set(hz, q, c.rate);
  const long warm = std::lround(0.1 * c.rate);
  for (long i = 0; i < warm; ++i) filter.Run(noise.Next(), pass);
  const long count = std::lround((len + fade) * c.rate);
  for (long i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / c.rate;
    double amp = 1.0;
    if (t < fade) amp = std::sin(0.5 * kPi * t / fade);
    if (t > len) amp = std::cos(0.5 * kPi * std::min((t - len) / fade, 1.0));
    c.Add(i, gain * amp * filter.Run(noise.Next(), pass));
  }
}

// --- drums --------------------------------------------------------------------

void Kick(Clip& c, double t, double gain) {
  Play(c, Tone{.start = t, .length = 0.22, .hz = 150.0, .toHz = 44.0, .glideTime = 0.07, .gain = gain,
               .attack = 0.001, .decay = 0.12, .sustain = 0.0, .release = 0.04});
  Play(c, Hiss{.start = t, .length = 0.012, .gain = gain * 0.25, .decay = 0.004, .pass = Pass::High, .fromHz = 3000.0,
               .seed = 7});
}

void Snare(Clip& c, double t, double gain, uint32_t seed) {
  Play(c, Hiss{.start = t, .length = 0.16, .gain = gain, .attack = 0.001, .decay = 0.07, .release = 0.03,
               .pass = Pass::Band, .fromHz = 2100.0, .q = 0.7, .seed = seed});
  Play(c, Tone{.start = t, .length = 0.06, .hz = 190.0, .toHz = 150.0, .wave = Wave::Triangle, .gain = gain * 0.6,
               .attack = 0.001, .decay = 0.04, .sustain = 0.0, .release = 0.03});
}

void Hat(Clip& c, double t, double gain, bool open, uint32_t seed) {
  Play(c, Hiss{.start = t, .length = open ? 0.14 : 0.04, .gain = gain, .attack = 0.0005, .decay = open ? 0.07 : 0.018,
               .release = 0.02, .pass = Pass::High, .fromHz = 7500.0, .q = 0.7, .seed = seed});
}

void Cymbal(Clip& c, double t, double gain, double decay) {
  Play(c, Hiss{.start = t, .length = decay * 3.0, .gain = gain, .attack = 0.001, .decay = decay, .release = 0.05,
               .pass = Pass::High, .fromHz = 5500.0, .q = 0.6, .seed = 99});
}

// --- the runner ---------------------------------------------------------------

void CoinPickup(Clip& c) {
  // Two quick notes a fourth apart: the classic bright "ka-ching".
  Play(c, Tone{.start = 0.0, .length = 0.035, .hz = Hz(83), .wave = Wave::Pulse, .gain = 0.25, .attack = 0.001,
               .release = 0.005});
  Play(c, Tone{.start = 0.035, .length = 0.06, .hz = Hz(88), .wave = Wave::Pulse, .gain = 0.25, .attack = 0.001,
               .decay = 0.05, .sustain = 0.0, .release = 0.045});
  Play(c, Tone{.start = 0.035, .length = 0.06, .hz = Hz(100), .gain = 0.08, .attack = 0.001, .decay = 0.03,
               .sustain = 0.0, .release = 0.04});
}

void Jump(Clip& c) {
  Play(c, Tone{.length = 0.22, .hz = 260.0, .toHz = 720.0, .wave = Wave::Triangle, .gain = 0.5, .attack = 0.004,
               .decay = 0.12, .sustain = 0.2, .release = 0.06});
  Play(c, Tone{.length = 0.18, .hz = 520.0, .toHz = 1440.0, .wave = Wave::Pulse, .duty = 0.25, .gain = 0.1,
               .attack = 0.004, .decay = 0.06, .sustain = 0.0, .release = 0.04});
  Play(c, Hiss{.length = 0.05, .gain = 0.08, .decay = 0.02, .pass = Pass::High, .fromHz = 4000.0, .seed = 11});
}

void Roll(Clip& c) {
  Play(c, Hiss{.length = 0.34, .gain = 0.7, .swell = true, .pass = Pass::Band, .fromHz = 1400.0, .toHz = 250.0,
               .q = 1.2, .seed = 12});
  Play(c, Tone{.length = 0.26, .hz = 110.0, .toHz = 70.0, .gain = 0.25, .attack = 0.02, .decay = 0.15, .sustain = 0.0,
               .release = 0.06});
}

void LaneChange(Clip& c) {
  Play(c, Hiss{.length = 0.2, .gain = 0.8, .swell = true, .pass = Pass::Band, .fromHz = 500.0, .toHz = 2600.0,
               .q = 1.5, .seed = 13});
  Play(c, Hiss{.length = 0.2, .gain = 0.1, .swell = true, .pass = Pass::High, .fromHz = 5000.0, .seed = 14});
}

void Landing(Clip& c) {
  Play(c, Tone{.length = 0.15, .hz = 130.0, .toHz = 48.0, .glideTime = 0.08, .gain = 0.7, .attack = 0.002,
               .decay = 0.06, .sustain = 0.0, .release = 0.045});
  Play(c, Hiss{.length = 0.05, .gain = 0.35, .decay = 0.015, .pass = Pass::Low, .fromHz = 900.0, .seed = 15});
  Play(c, Hiss{.length = 0.03, .gain = 0.08, .decay = 0.008, .pass = Pass::Band, .fromHz = 2500.0, .seed = 16});
}

void Turn(Clip& c) {
  Play(c, Hiss{.length = 0.32, .gain = 0.7, .swell = true, .pass = Pass::Band, .fromHz = 2800.0, .toHz = 600.0,
               .q = 1.3, .seed = 17});
  Play(c, Tone{.start = 0.02, .length = 0.2, .hz = Hz(67), .toHz = Hz(74), .wave = Wave::Triangle, .gain = 0.12,
               .attack = 0.03, .decay = 0.1, .sustain = 0.3, .release = 0.08});
}

// The crash: a boom, a burst of debris and ringing metal. `k` raises every
// pitch and shortens the ring for the lighter variant.
void Crash(Clip& c, double k) {
  Play(c, Hiss{.length = 0.75, .gain = 0.8, .attack = 0.001, .decay = 0.18 / k, .release = 0.1, .pass = Pass::Low,
               .fromHz = 7000.0 * k, .toHz = 250.0 * k, .q = 0.7, .seed = 21});
  Play(c, Tone{.length = 0.5, .hz = 120.0 * k, .toHz = 38.0 * k, .glideTime = 0.25, .gain = 0.8, .attack = 0.001,
               .decay = 0.2, .sustain = 0.0, .release = 0.3});
  const std::array<double, 4> metal{523.0, 741.0, 1109.0, 1567.0};
  for (size_t i = 0; i < metal.size(); ++i)
    Play(c, Tone{.length = 0.45, .hz = metal[i] * k, .wave = Wave::Bell, .gain = 0.1, .attack = 0.001,
                 .decay = 0.15 / k, .sustain = 0.0, .release = 0.4, .fmRatio = 1.41, .fmIndex = 1.5,
                 .fmDecay = 0.05});
  for (double t : {0.11, 0.26})
    Play(c, Hiss{.start = t, .length = 0.08, .gain = 0.3, .attack = 0.001, .decay = 0.035, .release = 0.03,
                 .pass = Pass::Band, .fromHz = 1800.0 * k, .q = 1.0, .seed = static_cast<uint32_t>(t * 100)});
}

void ReviveSound(Clip& c) {
  // Up a major chord two octaves, shimmering, resolving on a soft chord.
  const std::array<int, 6> notes{72, 76, 79, 84, 88, 91};
  for (size_t i = 0; i < notes.size(); ++i) {
    double t = 0.1 * static_cast<double>(i);
    Play(c, Tone{.start = t, .length = 0.15, .hz = Hz(notes[i]), .wave = Wave::Triangle, .gain = 0.2, .attack = 0.005,
                 .decay = 0.35, .sustain = 0.0, .release = 0.5, .vibratoHz = 5.5, .vibratoDepth = 0.08});
    Play(c, Tone{.start = t, .length = 0.15, .hz = Hz(notes[i] + 12), .gain = 0.05, .attack = 0.005, .decay = 0.2,
                 .sustain = 0.0, .release = 0.4});
  }
  Play(c, Hiss{.length = 1.0, .gain = 0.14, .swell = true, .pass = Pass::Band, .fromHz = 800.0, .toHz = 6000.0,
               .q = 2.0, .seed = 31});
  for (int n : {84, 88, 91})
    Play(c, Tone{.start = 0.6, .length = 0.3, .hz = Hz(n), .gain = 0.08, .attack = 0.1, .release = 0.35, .detune = 6.0});
}

// --- power-ups ----------------------------------------------------------------

void PowerUp(Clip& c) {
  const std::array<int, 5> notes{72, 76, 79, 84, 88};
  for (size_t i = 0; i < notes.size(); ++i) {
    double t = 0.055 * static_cast<double>(i);
    Play(c, Tone{.start = t, .length = 0.045, .hz = Hz(notes[i]), .wave = Wave::Pulse, .gain = 0.2, .attack = 0.002,
                 .release = 0.03});
  }
  Play(c, Tone{.start = 0.3, .length = 0.12, .hz = Hz(91), .wave = Wave::Pulse, .duty = 0.25, .gain = 0.2,
               .attack = 0.003, .decay = 0.1, .sustain = 0.3, .release = 0.12, .vibratoHz = 7.0,
               .vibratoDepth = 0.25});
  Play(c, Tone{.start = 0.3, .length = 0.12, .hz = Hz(79), .gain = 0.1, .attack = 0.003, .release = 0.12});
}

void PowerDown(Clip& c) {
  const std::array<int, 4> notes{79, 76, 72, 67};
  for (size_t i = 0; i < notes.size(); ++i) {
    double t = 0.08 * static_cast<double>(i);
    bool last = i + 1 == notes.size();
    double hz = Hz(notes[i]);
    Play(c, Tone{.start = t, .length = last ? 0.06 : 0.06, .hz = hz, .toHz = hz * 0.97, .wave = Wave::Triangle,
                 .gain = 0.35, .attack = 0.003, .release = last ? 0.13 : 0.03});
    Play(c, Tone{.start = t, .length = 0.05, .hz = hz, .wave = Wave::Pulse, .gain = 0.06, .attack = 0.003,
                 .release = 0.03});
  }
}

void ShieldLoop(Clip& c) {
  Play(c, Drone{.hz = 220.0, .gain = 0.3, .wobbleHz = 1.25, .wobbleDepth = 0.3});
  Play(c, Drone{.hz = 330.0, .wave = Wave::Triangle, .gain = 0.08, .wobbleHz = 2.5, .wobbleDepth = 0.5,
                .wobblePhase = 0.25});
  // Two nearly equal tones beat against each other: the bubble's shimmer.
  Play(c, Drone{.hz = 440.0, .gain = 0.06});
  Play(c, Drone{.hz = 442.5, .gain = 0.06});
}

void MagnetLoop(Clip& c) {
  Play(c, Drone{.hz = 110.0, .wave = Wave::Saw, .gain = 0.3, .wobbleHz = 5.0, .wobbleDepth = 0.6, .lowpass = 900.0});
  Play(c, Drone{.hz = 220.0, .wave = Wave::Pulse, .duty = 0.2, .gain = 0.08, .lowpass = 1500.0});
  Play(c, Drone{.hz = 880.0, .gain = 0.05, .wobbleHz = 10.0, .wobbleDepth = 1.0});
}

void FlypackLoop(Clip& c) {
  NoiseBed(c, Pass::Low, 700.0, 0.7, 0.5, 41);
  NoiseBed(c, Pass::Band, 180.0, 1.5, 0.6, 42);
  Play(c, Drone{.hz = 55.0, .gain = 0.25, .wobbleHz = 8.0, .wobbleDepth = 0.3});
  Play(c, Drone{.hz = 110.0, .wave = Wave::Triangle, .gain = 0.06});
}

void TramcarLoop(Clip& c) {
  NoiseBed(c, Pass::Low, 400.0, 0.8, 0.3, 51);
  // Wheels over rail joints: da-dum, da-dum.
  for (double t : {0.0, 0.16, 0.4, 0.56}) {
    Play(c, Tone{.start = t, .length = 0.03, .hz = 90.0, .toHz = 60.0, .gain = 0.5, .attack = 0.001, .decay = 0.03,
                 .sustain = 0.0, .release = 0.03});
    Play(c, Hiss{.start = t, .length = 0.02, .gain = 0.2, .decay = 0.008, .pass = Pass::Band, .fromHz = 3000.0,
                 .seed = static_cast<uint32_t>(52 + t * 100)});
  }
  Play(c, Drone{.hz = 150.0, .wave = Wave::Triangle, .gain = 0.05, .wobbleHz = 2.5, .wobbleDepth = 0.5});
}

// --- rewards and screens ------------------------------------------------------

// A brassy note: a detuned saw through a low-pass that opens at the attack.
Tone Brass(double start, double length, int midi, double gain) {
  return Tone{.start = start, .length = length, .hz = Hz(midi), .wave = Wave::Saw, .gain = gain, .attack = 0.01,
              .decay = 0.3, .sustain = 0.6, .release = 0.12, .vibratoHz = length > 0.3 ? 5.0 : 0.0,
              .vibratoDepth = length > 0.3 ? 0.1 : 0.0, .lowpass = 2200.0, .filterEnv = 1.5, .resonance = 0.8,
              .detune = 8.0};
}

void HighScore(Clip& c) {
  // Ta-ta-ta-taaa, then up the chord to a held top note.
  struct N {
    double t, len;
    int midi;
  };
  for (N n : {N{0.0, 0.1, 67}, N{0.12, 0.1, 67}, N{0.24, 0.1, 67}, N{0.36, 0.5, 72}, N{0.9, 0.12, 76},
              N{1.02, 0.12, 79}, N{1.14, 0.5, 84}})
    Play(c, Brass(n.t, n.len, n.midi, 0.22));
  Play(c, Brass(0.36, 0.5, 64, 0.12));
  Play(c, Brass(1.14, 0.5, 79, 0.12));
  Play(c, Brass(1.14, 0.5, 76, 0.1));
  for (N n : {N{0.0, 0.34, 43}, N{0.36, 0.5, 48}, N{0.9, 0.74, 48}})
    Play(c, Tone{.start = n.t, .length = n.len, .hz = Hz(n.midi), .wave = Wave::Triangle, .gain = 0.3, .attack = 0.01,
                 .release = 0.1});
  for (double t : {0.0, 0.12, 0.24}) Snare(c, t, 0.15, static_cast<uint32_t>(61 + t * 100));
  Kick(c, 0.36, 0.4);
  Kick(c, 1.14, 0.4);
  Cymbal(c, 0.36, 0.12, 0.12);
  Cymbal(c, 1.14, 0.14, 0.15);
}

void Fanfare(Clip& c) {
  Play(c, Brass(0.0, 0.08, 72, 0.2));
  Play(c, Brass(0.09, 0.08, 76, 0.2));
  Play(c, Brass(0.18, 0.08, 79, 0.2));
  Play(c, Brass(0.27, 0.4, 84, 0.22));
  Play(c, Brass(0.27, 0.4, 79, 0.12));
  Play(c, Tone{.start = 0.27, .length = 0.4, .hz = Hz(48), .wave = Wave::Triangle, .gain = 0.3, .attack = 0.01,
               .release = 0.1});
  Kick(c, 0.27, 0.3);
  Cymbal(c, 0.27, 0.1, 0.12);
}

// The lid pops, sparkles scatter upwards and a bright chord rings under them.
void ChestOpen(Clip& c) {
  Play(c, Tone{.length = 0.05, .hz = 220.0, .toHz = 90.0, .wave = Wave::Triangle, .gain = 0.45, .attack = 0.001,
               .decay = 0.05, .sustain = 0.0, .release = 0.08});
  Play(c, Hiss{.length = 0.12, .gain = 0.3, .attack = 0.001, .decay = 0.05, .pass = Pass::Band, .fromHz = 1500.0,
               .toHz = 5000.0, .q = 1.2, .seed = 91});
  const std::array<int, 8> sparkle{84, 88, 91, 96, 93, 98, 100, 103};
  for (size_t i = 0; i < sparkle.size(); ++i)
    Play(c, Tone{.start = 0.06 + 0.055 * static_cast<double>(i), .length = 0.03, .hz = Hz(sparkle[i]), .wave = Wave::Bell,
                 .gain = 0.14, .attack = 0.001, .decay = 0.12, .sustain = 0.0, .release = 0.25, .fmRatio = 3.5,
                 .fmIndex = 1.5});
  for (int n : {72, 76, 79, 84})
    Play(c, Tone{.start = 0.1, .length = 0.7, .hz = Hz(n), .wave = Wave::Triangle, .gain = 0.1, .attack = 0.04,
                 .decay = 0.5, .sustain = 0.4, .release = 0.6, .vibratoHz = 5.0, .vibratoDepth = 0.05, .detune = 6.0});
}

// Up two octaves of a major chord in bells over a swell, resolving high.
void Unlock(Clip& c) {
  Play(c, Hiss{.length = 0.9, .gain = 0.12, .swell = true, .pass = Pass::Band, .fromHz = 900.0, .toHz = 7000.0,
               .q = 2.0, .seed = 97});
  const std::array<int, 7> notes{67, 72, 76, 79, 84, 88, 91};
  for (size_t i = 0; i < notes.size(); ++i)
    Play(c, Tone{.start = 0.09 * static_cast<double>(i), .length = 0.06, .hz = Hz(notes[i]), .wave = Wave::Bell,
                 .gain = 0.18, .attack = 0.002, .decay = 0.25, .sustain = 0.0, .release = 0.45, .fmRatio = 3.5,
                 .fmIndex = 1.2});
  Play(c, Brass(0.7, 0.5, 84, 0.16));
  Play(c, Brass(0.7, 0.5, 79, 0.1));
  Play(c, Brass(0.7, 0.5, 76, 0.08));
  Cymbal(c, 0.7, 0.1, 0.12);
}

void SlideIn(Clip& c) {
  Play(c, Hiss{.length = 0.22, .gain = 0.4, .swell = true, .pass = Pass::Band, .fromHz = 700.0, .toHz = 3000.0,
               .q = 1.4, .seed = 71});
  Play(c, Tone{.start = 0.12, .length = 0.05, .hz = Hz(88), .wave = Wave::Bell, .gain = 0.15, .attack = 0.001,
               .decay = 0.1, .sustain = 0.0, .release = 0.12, .fmRatio = 3.5, .fmIndex = 1.0});
}

void SkillReady(Clip& c) {
  Play(c, Tone{.length = 0.05, .hz = Hz(88), .wave = Wave::Bell, .gain = 0.3, .attack = 0.001, .decay = 0.15,
               .sustain = 0.0, .release = 0.25, .fmRatio = 3.5, .fmIndex = 2.0});
  Play(c, Tone{.start = 0.12, .length = 0.1, .hz = Hz(95), .wave = Wave::Bell, .gain = 0.3, .attack = 0.001,
               .decay = 0.18, .sustain = 0.0, .release = 0.35, .fmRatio = 3.5, .fmIndex = 2.0});
  Play(c, Tone{.start = 0.12, .length = 0.1, .hz = Hz(83), .gain = 0.08, .attack = 0.002, .decay = 0.15,
               .sustain = 0.0, .release = 0.3});
}

void UiClick(Clip& c) {
  Play(c, Tone{.length = 0.015, .hz = 1600.0, .toHz = 1100.0, .gain = 0.5, .attack = 0.0005, .decay = 0.008,
               .sustain = 0.0, .release = 0.05});
  Play(c, Hiss{.length = 0.008, .gain = 0.2, .attack = 0.0005, .decay = 0.002, .pass = Pass::Band, .fromHz = 4000.0,
               .seed = 81});
}

void Popup(Clip& c) {
  Play(c, Tone{.length = 0.12, .hz = 380.0, .toHz = 920.0, .gain = 0.5, .attack = 0.003, .decay = 0.07,
               .sustain = 0.2, .release = 0.09});
  Play(c, Tone{.length = 0.12, .hz = 760.0, .toHz = 1840.0, .gain = 0.12, .attack = 0.003, .decay = 0.07,
               .sustain = 0.2, .release = 0.09});
}

void ScoreTick(Clip& c) {
  Play(c, Tone{.length = 0.015, .hz = 1050.0, .wave = Wave::Pulse, .gain = 0.3, .attack = 0.0005, .decay = 0.01,
               .sustain = 0.0, .release = 0.04});
  Play(c, Tone{.length = 0.015, .hz = 2100.0, .gain = 0.08, .attack = 0.0005, .decay = 0.008, .sustain = 0.0,
               .release = 0.03});
}

void StartJingle(Clip& c) {
  const std::array<int, 4> run{72, 74, 76, 79};
  for (size_t i = 0; i < run.size(); ++i)
    Play(c, Tone{.start = 0.1 * static_cast<double>(i), .length = 0.08, .hz = Hz(run[i]), .wave = Wave::Pulse,
                 .gain = 0.2, .attack = 0.002, .release = 0.02});
  for (int n : {84, 88, 91}) Play(c, Brass(0.42, 0.5, n, 0.13));
  Play(c, Tone{.start = 0.42, .length = 0.5, .hz = Hz(48), .wave = Wave::Triangle, .gain = 0.3, .attack = 0.005,
               .release = 0.4});
  Kick(c, 0.42, 0.45);
  Cymbal(c, 0.42, 0.12, 0.2);
}

// --- music ----------------------------------------------------------------------

struct Chord {
  int root;                  // bass note
  std::array<int, 3> tones;  // the chord in the middle register
};

// The menu: a music box over soft pads, C major, 96 beats a minute,
// I-vi-IV-V twice with a ii on the way back.
void MusicMenu(Clip& c) {
  const double beat = 60.0 / 96.0, bar = 4.0 * beat;
  const std::array<Chord, 8> chords{Chord{36, {60, 64, 67}}, Chord{45, {60, 64, 69}}, Chord{41, {60, 65, 69}},
                                    Chord{43, {59, 62, 67}}, Chord{36, {60, 64, 67}}, Chord{45, {60, 64, 69}},
                                    Chord{38, {62, 65, 69}}, Chord{43, {59, 62, 67}}};
  for (size_t b = 0; b < chords.size(); ++b) {
    double t0 = bar * static_cast<double>(b);
    for (int n : chords[b].tones)
      Play(c, Tone{.start = t0, .length = bar - 0.2, .hz = Hz(n), .wave = Wave::Triangle, .gain = 0.05, .attack = 0.4,
                   .release = 0.6, .lowpass = 1800.0, .detune = 5.0});
    for (int k = 0; k < 2; ++k)
      Play(c, Tone{.start = t0 + 2.0 * beat * k, .length = 1.6 * beat, .hz = Hz(chords[b].root), .wave = Wave::Triangle,
                   .gain = 0.2, .attack = 0.01, .decay = 0.6, .sustain = 0.4, .release = 0.2});
    for (int k = 0; k < 4; ++k) Hat(c, t0 + beat * (k + 0.5), 0.025, false, static_cast<uint32_t>(100 + b * 4 + k));
  }
  struct N {
    int bar;
    double beat;
    int midi;
  };
  const N melody[] = {{0, 0, 76}, {0, 1, 79}, {0, 2, 84}, {0, 3, 79},   {1, 0, 81},   {1, 1, 76},   {1, 2, 72},
                      {1, 2.5, 74}, {1, 3, 76}, {2, 0, 81}, {2, 1, 77}, {2, 2, 72},   {2, 3, 77},   {3, 0, 79},
                      {3, 1, 74}, {3, 2, 71}, {3, 3, 74}, {4, 0, 76},   {4, 0.5, 79}, {4, 1, 84},   {4, 2, 83},
                      {4, 2.5, 81}, {4, 3, 79}, {5, 0, 81}, {5, 1, 84}, {5, 2, 88},   {5, 3, 84},   {6, 0, 86},
                      {6, 1, 81}, {6, 2, 77}, {6, 3, 74}, {7, 0, 79},   {7, 1, 83},   {7, 2, 86},   {7, 3.5, 74}};
  for (const N& n : melody) {
    double t = bar * n.bar + beat * n.beat;
    Play(c, Tone{.start = t, .length = 0.05, .hz = Hz(n.midi), .gain = 0.16, .attack = 0.002, .decay = 0.35,
                 .sustain = 0.0, .release = 0.7});
    Play(c, Tone{.start = t, .length = 0.05, .hz = Hz(n.midi + 12), .gain = 0.04, .attack = 0.002, .decay = 0.15,
                 .sustain = 0.0, .release = 0.3});
  }
}

// The run: four on the floor at 150 beats a minute in A minor (i-VI-III-VII),
// an eighth-note bass, an arpeggio from the fifth bar and a lead from the
// ninth, so sixteen bars build before they come round.
void MusicRun(Clip& c) {
  const double beat = 60.0 / 150.0, bar = 4.0 * beat, eighth = beat / 2.0, sixteenth = beat / 4.0;
  const std::array<Chord, 4> chords{Chord{33, {69, 72, 76}}, Chord{29, {69, 72, 77}}, Chord{36, {67, 72, 76}},
                                    Chord{31, {67, 71, 74}}};
  for (int b = 0; b < 16; ++b) {
    double t0 = bar * b;
    const Chord& ch = chords[static_cast<size_t>(b % 4)];
    for (int k = 0; k < 4; ++k) Kick(c, t0 + beat * k, 0.5);
    Snare(c, t0 + beat, 0.28, static_cast<uint32_t>(200 + b * 2));
    Snare(c, t0 + 3.0 * beat, 0.28, static_cast<uint32_t>(201 + b * 2));
    if (b % 4 == 3) Snare(c, t0 + 3.75 * beat, 0.16, static_cast<uint32_t>(300 + b));  // a pickup into the next phrase
    for (int k = 0; k < 8; ++k)
      Hat(c, t0 + eighth * k, k % 2 ? 0.07 : 0.04, k == 7, static_cast<uint32_t>(400 + b * 8 + k));
    const std::array<int, 8> bassLine{0, 0, 12, 0, 0, 12, 0, 7};
    for (int k = 0; k < 8; ++k)
      Play(c, Tone{.start = t0 + eighth * k, .length = eighth * 0.7, .hz = Hz(ch.root + 12 + bassLine[static_cast<size_t>(k)]),
                   .wave = Wave::Saw, .gain = 0.22, .attack = 0.003, .decay = 0.08, .sustain = 0.5, .release = 0.03,
                   .lowpass = 700.0, .filterEnv = 2.0, .resonance = 1.2});
    // Off-beat chord stabs keep it moving.
    for (int k = 0; k < 4; ++k)
      for (int n : ch.tones)
        Play(c, Tone{.start = t0 + beat * k + eighth, .length = 0.06, .hz = Hz(n), .wave = Wave::Pulse, .duty = 0.3,
                     .gain = 0.03, .attack = 0.002, .release = 0.05, .lowpass = 2500.0});
    if (b >= 4)
      for (int k = 0; k < 16; ++k) {
        const std::array<int, 4> order{0, 1, 2, 1};
        int n = ch.tones[static_cast<size_t>(order[static_cast<size_t>(k % 4)])] + 12;
        Play(c, Tone{.start = t0 + sixteenth * k, .length = sixteenth * 0.5, .hz = Hz(n), .wave = Wave::Pulse,
                     .duty = 0.25, .gain = 0.05, .attack = 0.001, .decay = 0.05, .sustain = 0.3, .release = 0.03});
      }
  }
  struct N {
    int bar;
    double beat, beats;
    int midi;
  };
  const N lead[] = {{8, 0, 1, 76},     {8, 1, 0.5, 79},   {8, 1.5, 1.5, 81}, {8, 3, 1, 79},    {9, 0, 1, 77},
                    {9, 1, 1, 76},     {9, 2, 2, 72},     {10, 0, 0.5, 72},  {10, 0.5, 0.5, 76}, {10, 1, 1, 79},
                    {10, 2, 1, 84},    {10, 3, 1, 83},    {11, 0, 2, 79},    {11, 2, 1, 74},    {11, 3, 1, 76},
                    {12, 0, 1, 76},    {12, 1, 0.5, 79},  {12, 1.5, 1.5, 81}, {12, 3, 1, 79},   {13, 0, 1, 77},
                    {13, 1, 1, 81},    {13, 2, 2, 84},    {14, 0, 1, 84},    {14, 1, 0.5, 83},  {14, 1.5, 0.5, 79},
                    {14, 2, 2, 76},    {15, 0, 1, 74},    {15, 1, 1, 79},    {15, 2, 1, 83},    {15, 3, 1, 86}};
  for (const N& n : lead)
    Play(c, Tone{.start = bar * n.bar + beat * n.beat, .length = beat * n.beats * 0.85, .hz = Hz(n.midi),
                 .wave = Wave::Pulse, .gain = 0.1, .attack = 0.005, .decay = 0.2, .sustain = 0.7, .release = 0.06,
                 .vibratoHz = 6.0, .vibratoDepth = n.beats >= 1.5 ? 0.15 : 0.0, .lowpass = 3500.0});
}

struct Recipe {
  std::string_view name;
  void (*make)(Clip&);
  double peak;  // the loudest sample after levelling; the voices of the game sit around these
};

const std::array kRecipes{
    Recipe{common::clips::coinPickup, CoinPickup, 0.55},
    Recipe{common::clips::jump, Jump, 0.5},
    Recipe{common::clips::roll, Roll, 0.5},
    Recipe{common::clips::laneChange, LaneChange, 0.45},
    Recipe{common::clips::landing, Landing, 0.55},
    Recipe{common::clips::turn, Turn, 0.5},
    Recipe{common::clips::crash, [](Clip& c) { Crash(c, 1.0); }, 0.85},
    Recipe{common::clips::crashBright, [](Clip& c) { Crash(c, 1.45); }, 0.85},
    Recipe{common::clips::revive, ReviveSound, 0.6},
    Recipe{common::clips::powerUp, PowerUp, 0.6},
    Recipe{common::clips::powerDown, PowerDown, 0.5},
    Recipe{common::clips::shieldLoop, ShieldLoop, 0.45},
    Recipe{common::clips::magnetLoop, MagnetLoop, 0.45},
    Recipe{common::clips::flypackLoop, FlypackLoop, 0.5},
    Recipe{common::clips::tramcarLoop, TramcarLoop, 0.5},
    Recipe{common::clips::highScore, HighScore, 0.75},
    Recipe{common::clips::fanfare, Fanfare, 0.65},
    Recipe{common::clips::chestOpen, ChestOpen, 0.6},
    Recipe{common::clips::unlock, Unlock, 0.65},
    Recipe{common::clips::slideIn, SlideIn, 0.4},
    Recipe{common::clips::skillReady, SkillReady, 0.55},
    Recipe{common::clips::uiClick, UiClick, 0.4},
    Recipe{common::clips::popup, Popup, 0.45},
    Recipe{common::clips::scoreTick, ScoreTick, 0.35},
    Recipe{common::clips::startJingle, StartJingle, 0.7},
    Recipe{common::clips::musicMenu, MusicMenu, 0.5},
    Recipe{common::clips::musicRun, MusicRun, 0.55},
};

const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace

bool HasRecipe(std::string_view name) { return FindRecipe(name) != nullptr; }

struct ClipSynth::State {
  const Recipe* recipe = nullptr;
  Clip clip;
  bool done = false;
};

ClipSynth::ClipSynth(std::string_view name, int sampleRate) : state_(std::make_unique<State>()) {
  const common::SoundClip* info = common::FindSoundClip(name);
  state_->recipe = FindRecipe(name);
  if (!state_->recipe || !info || sampleRate <= 0) {
    state_->done = true;
    return;
  }
  Clip& c = state_->clip;
  c.rate = sampleRate;
  c.loop = info->loop;
  c.s.assign(static_cast<size_t>(std::lround(info->seconds * sampleRate)), 0.0);
  c.from = c.to = 0.0;
}

ClipSynth::~ClipSynth() = default;

bool ClipSynth::done() const { return state_->done; }

bool ClipSynth::Step() {
  if (state_->done) return true;
  Clip& c = state_->clip;
  c.from = c.to;
  c.to = c.from + kPassSeconds;
  // The last pass takes every note left, wherever it starts.
  if (c.to >= c.seconds()) c.to = 1e30;
  state_->recipe->make(c);
  state_->done = c.to >= 1e30;
  return state_->done;
}

std::vector<float> ClipSynth::Take() {
  while (!Step()) {
  }
  const Recipe* recipe = state_->recipe;
  Clip& c = state_->clip;
  if (!recipe) return {};
  double peak = 0.0;
  for (double v : c.s) peak = std::max(peak, std::abs(v));
  double scale = peak > 0.0 ? recipe->peak / peak : 0.0;
  // A one-shot ends on silence whatever its tail did: the last 4 ms fade out,
  // so a clip cut at its length never clicks.
  size_t fade = c.loop ? 0 : std::min(c.s.size(), static_cast<size_t>(0.004 * c.rate));
  std::vector<float> out(c.s.size());
  for (size_t i = 0; i < c.s.size(); ++i) {
    double v = c.s[i] * scale;
    size_t fromEnd = c.s.size() - i;
    if (fromEnd <= fade) v *= static_cast<double>(fromEnd - 1) / static_cast<double>(fade);
    out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
  }
  c.s = {};
  return out;
}

std::vector<float> SynthesizeClip(std::string_view name, int sampleRate) { return ClipSynth(name, sampleRate).Take(); }

}  // namespace front
