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

constexpr int kRoomLines = 15;

// The lines run in pairs on vector lanes; the network's odd count leaves one
// spare lane, which reads line 0 and is never mixed or returned.
constexpr int kFdnLanes = 16;

// First-order allpasses and dampers stored lane by lane: entry i of each
// array is one filter's field.
struct AllpassLanes
{
    alignas (16) double coefficient[kFdnLanes] = {};
    alignas (16) double lastInput[kFdnLanes] = {};
    alignas (16) double lastOutput[kFdnLanes] = {};
};

struct DamperLanes
{
    alignas (16) double inputGain[kFdnLanes] = { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 };
    alignas (16) double feedback[kFdnLanes] = {};
    alignas (16) double state[kFdnLanes] = {};
};

// Delay lines created with one capacity and ticked in the same samples. They
// share their write position and crossfade phase; everything else is kept per
// line, lane by lane, so the lines' arithmetic runs side by side. A line on
// its own is a bank with one line in use.
struct FdnDelayLines
{
    AllpassLanes taps[2];
    alignas (16) double allpassCoeff[kFdnLanes] = {};
    double fadeRamp[16] = {};
    double* storage = nullptr;      // every line's samples, owned
    double* buffer[kFdnLanes] = {}; // each line's start; the spare lanes share line 0's
    int delaySamples[kFdnLanes] = {};
    // Distance of each tap behind the write position: the taps advance with
    // it, so the distance holds from one restart of the tap to the next.
    int tapLag[2][kFdnLanes] = {};
    bool tapsAgree = true;
    int lineCount = 1;
    int capacity = 1;
    int writeIndex = 0;
    int fadeCounter = 0;
    int activeTap = 0;
};

struct RoomFdn
{
    FdnDelayLines lines;
    DamperLanes dampers;
    alignas (16) double gains[kFdnLanes] = {};
    // The line outputs of the last sample, laid out twice in a row, so that
    // every line's mix reads one window of consecutive values.
    alignas (16) double outputs[2 * kRoomLines] = {};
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
    // Samples in a row, up to the lines' capacity, whose writes into the
    // lines were all +0: once it reaches the capacity, the lines hold nothing
    // else. A new or cleared network starts there.
    int silentWrites = 0;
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

// The tuning a network is built with: a 12 m cube, lengths spread by 0.9,
// five-second decays, for the given construction rate.
void tuneRoomFdnAsBuilt (RoomFdn* room, double rate);
double processRoomFdn (RoomFdn* room, double input) noexcept;
// Whether the network holds nothing but +0: its lines, allpasses, dampers
// and outputs. A network at rest fed a zero stays at rest and returns +0,
// which processRoomFdn then gives without running the lines.
bool roomFdnIsAtRest (const RoomFdn* room) noexcept;
// Silences the network: every line, allpass, damper and output; the tuning stays.
void clearRoomFdn (RoomFdn* room) noexcept;
// clearRoomFdn for a network whose lines were zeroed already, in slices:
// the allpasses, dampers and outputs.
void clearRoomFdnStates (RoomFdn* room) noexcept;
// Whether the states the lines are fed from (the last outputs, the dampers
// and the allpasses) are all finite: with a finite input, nothing else can
// bring a non-finite value into the lines.
bool roomFdnIsFinite (const RoomFdn* room) noexcept;

// A bank of count lines (1 to kFdnLanes) of capacity n, and one of a single line.
FdnDelayLines* createFdnLines (int count, int n);
FdnDelayLines* createFdnLine (int n);
void destroyFdnLine (FdnDelayLines* lines);
void setFractionalDelay (FdnDelayLines* lines, int line, double d) noexcept;
// Writes x into line 0 and returns its output.
double tickFdnLine (FdnDelayLines* lines, double x) noexcept;
// Writes inputs[i] into line i and gives every lane's output; both arrays
// hold kFdnLanes values and are 16-byte aligned.
void tickFdnLines (FdnDelayLines* lines, const double* inputs, double* outputs) noexcept;

void setAllpassCoefficient (FirstOrderAllpass* allpass, double a) noexcept;
double tickAllpass (FirstOrderAllpass* allpass, double x) noexcept;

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
