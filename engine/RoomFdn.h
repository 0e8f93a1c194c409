#pragma once

#include <memory>

namespace tavrelin
{

// Fifteen-line feedback delay network tuned to the modes of a rectangular
// room. Plain records with free functions; nothing here is flushed.

struct FirstOrderAllpass
{
    double coefficient = 0.0;
    double lastInput = 0.0;
    double lastOutput = 0.0;
};

struct OnePoleDamper
{
    double inputGain = 1.0;
    double feedback = 0.0;
    double state = 0.0;
};

struct FdnDelayLine
{
    FirstOrderAllpass* taps[2] = {};
    double* buffer = nullptr;
    double fadeRamp[16] = {};
    double allpassCoeff = 0.0;
    int capacity = 1;
    int writeIndex = 0;
    int readIndex[2] = { 0, 0 };
    int delaySamples = 0;
    int fadeCounter = 0;
    int activeTap = 0;
};

constexpr int kRoomLines = 15;

struct RoomFdn
{
    FdnDelayLine* lines[kRoomLines] = {};
    OnePoleDamper* dampers[kRoomLines] = {};
    double gains[kRoomLines] = {};
    double outputs[kRoomLines] = {};
    double lineRandom[kRoomLines] = {};
    double roomSizeX = 0.0;
    double roomSizeY = 0.0;
    double roomSizeZ = 0.0;
    double delayRandomness = 0.0;
    double decayTime = 0.0;
    double highDecayTime = 0.0;
    // Each network keeps its own rate, so engines built at different rates
    // never retune each other.
    double fdnSampleRate = 44100.0;
    double fdnInverseSampleRate = 1.0 / 44100.0;
};

extern const int kRoomModeTriples[kRoomLines][3];
// Signs of the circulant feedback matrix, a maximal-length sequence: the
// matrix has fourteen eigenvalues of modulus 1, so the network itself
// neither grows nor decays.
inline constexpr int kFdnFeedbackSigns[kRoomLines] = { -1, +1, +1, +1, -1, +1, +1, -1, -1, +1, -1, +1, -1, -1, -1 };

void setFdnSampleRate (RoomFdn* room, double rate);
RoomFdn* createRoomFdn (int capacity);
void destroyRoomFdn (RoomFdn* room);
void setRoomSizeX (RoomFdn* room, double x);
void setRoomSizeY (RoomFdn* room, double x);
void setRoomSizeZ (RoomFdn* room, double x);
void setDelayRandomness (RoomFdn* room, double x);
void setDecayTime (RoomFdn* room, double x);
void setHighDecayTime (RoomFdn* room, double x);
void updateRoomModes (RoomFdn* room) noexcept;
double processRoomFdn (RoomFdn* room, double input) noexcept;

FdnDelayLine* createFdnLine (int n);
void destroyFdnLine (FdnDelayLine* line);
void setFractionalDelay (FdnDelayLine* line, double d) noexcept;
double tickFdnLine (FdnDelayLine* line, double x) noexcept;

FirstOrderAllpass* createAllpass();
void destroyAllpass (FirstOrderAllpass* allpass);
void setAllpassCoefficient (FirstOrderAllpass* allpass, double a) noexcept;
double tickAllpass (FirstOrderAllpass* allpass, double x) noexcept;

OnePoleDamper* createDamper();
void destroyDamper (OnePoleDamper* damper);
void setDamperCoefficient (OnePoleDamper* damper, double b) noexcept;
double tickDamper (OnePoleDamper* damper, double x) noexcept;

double clampValue (double x, double lo, double hi) noexcept;

// 15-bit linear congruential generator whose state starts at 1 on every
// thread and is never reseeded, so the networks built on one thread draw the
// same line spreads at every start of the program.
double randomFraction() noexcept;
// Restarts the calling thread's sequence, so results do not depend on how
// many networks the thread built before.
void restartRandomFraction() noexcept;

struct RoomFdnDeleter
{
    void operator() (RoomFdn* room) const noexcept { destroyRoomFdn (room); }
};
using RoomFdnPtr = std::unique_ptr<RoomFdn, RoomFdnDeleter>;

} // namespace tavrelin
