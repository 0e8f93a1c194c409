#include "engine/RoomFdn.h"
#include "engine/Flush.h"
#include "engine/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace tavrelin
{

const int kRoomModeTriples[kRoomLines][3] = {
    { 1, 0, 0 }, { 0, 2, 1 }, { 1, 0, 1 }, { 2, 1, 0 }, { 0, 1, 1 },
    { 1, 1, 1 }, { 1, 1, 0 }, { 0, 1, 2 }, { 1, 2, 1 }, { 1, 2, 0 },
    { 0, 0, 1 }, { 2, 1, 1 }, { 0, 1, 0 }, { 1, 0, 2 }, { 2, 0, 1 },
};

constexpr int kPlusOffsets[] = { 1, 2, 3, 5, 6, 9, 11 };
constexpr int kMinusOffsets[] = { 0, 4, 7, 8, 10, 12, 13, 14 };

constexpr bool offsetsFollowSigns()
{
    for (int k : kPlusOffsets)
        if (kFdnFeedbackSigns[k] != 1)
            return false;
    for (int k : kMinusOffsets)
        if (kFdnFeedbackSigns[k] != -1)
            return false;
    return std::size (kPlusOffsets) + std::size (kMinusOffsets) == kRoomLines;
}
static_assert (offsetsFollowSigns(), "the unrolled mix must follow the feedback signs");

namespace
{
thread_local std::uint32_t randomState = 1;

constexpr double kHalfSpeedOfSound = 170.145;

// Minimum and maximum that treat a not-a-number operand as missing.
double maxOf (double a, double b) noexcept { return (a < b || a != a) ? b : a; }
double minOf (double a, double b) noexcept { return (b < a || a != a) ? b : a; }
} // namespace

double clampValue (double x, double lo, double hi) noexcept
{
    return limitToRange (x, lo, hi);
}

double randomFraction() noexcept
{
    randomState = randomState * 214013u + 2531011u;
    const int r = (int) ((randomState >> 16) & 0x7FFF);
    return r / 32768.0;
}

void restartRandomFraction() noexcept { randomState = 1; }

void setFdnSampleRate (RoomFdn* room, double rate)
{
    room->fdnSampleRate = rate;
    room->fdnInverseSampleRate = 1.0 / rate;
}

namespace
{
// y = a·x + x₋₁ − a·y₋₁ and y = g·x − b·y₋₁, written once for a single filter
// and for a pair of lanes.
template <typename Value>
Value allpassStep (Value a, Value x, Value& lastInput, Value& lastOutput) noexcept
{
    const Value y = a * x + lastInput - a * lastOutput;
    lastInput = x;
    lastOutput = y;
    return y;
}

template <typename Value>
Value damperStep (Value inputGain, Value feedback, Value& state, Value x) noexcept
{
    const Value y = inputGain * x - feedback * state;
    state = y;
    return y;
}

void setUpLines (FdnDelayLines& lines, int lineCount, int n)
{
    lines.lineCount = lineCount;
    lines.capacity = n > 1 ? n : 1;

    // The lines are written at the same index in every sample. One block
    // holds them all, each a few cache lines further into its page than the
    // one before, so that they do not compete for one cache set.
    constexpr size_t kPage = 512;   // doubles
    constexpr size_t kStagger = 24; // doubles, three cache lines
    const size_t stride = ((size_t) lines.capacity + kPage - 1) / kPage * kPage + kStagger;
    lines.storage = new (std::nothrow) double[stride * (size_t) lineCount]();
    if (lines.storage == nullptr)
        throw std::bad_alloc();
    for (int i = 0; i < lineCount; ++i)
        lines.buffer[i] = lines.storage + stride * (size_t) i;

    // The spare lanes read line 0 at its oldest sample, which no write of the
    // same sample touches, so they never wait for the input.
    for (int i = lineCount; i < kFdnLanes; ++i)
    {
        lines.buffer[i] = lines.buffer[0];
        lines.delaySamples[i] = lines.capacity - 1;
    }
    for (int i = 5; i < 16; ++i)
        lines.fadeRamp[i] = (i - 5) * 0.1;
}

// Every 16 samples the taps swap roles and the incoming one restarts at the
// current length, so a new length fades in without a jump.
void restartIncomingTap (FdnDelayLines& lines) noexcept
{
    const int restarted = 1 - lines.activeTap;
    lines.activeTap = restarted;
    bool agree = true;
    for (int i = 0; i < kFdnLanes; ++i)
    {
        lines.tapLag[restarted][i] = lines.delaySamples[i];
        lines.taps[restarted].coefficient[i] = clampValue (lines.allpassCoeff[i], -1.0, 1.0);
        agree = agree && lines.tapLag[0][i] == lines.tapLag[1][i];
    }
    lines.tapsAgree = agree;
}

// The sample each lane's tap reads, in pairs of lanes.
void gatherTap (const FdnDelayLines& lines, int tap, double* samples) noexcept
{
    // Behind the write position, wrapped into the buffer; written without a
    // branch so that it runs on vector lanes.
    int readIndex[kFdnLanes];
    for (int i = 0; i < kFdnLanes; ++i)
    {
        const int index = lines.writeIndex - lines.tapLag[tap][i];
        readIndex[i] = index + ((index >> 31) & lines.capacity);
    }
    for (int lane = 0; lane < kFdnLanes; lane += 2)
        storePair (samples + lane, DoublePair { lines.buffer[lane][readIndex[lane]], lines.buffer[lane + 1][readIndex[lane + 1]] });
}

DoublePair allpassLanes (AllpassLanes& allpass, int lane, DoublePair x) noexcept
{
    DoublePair lastInput = loadPair (allpass.lastInput + lane);
    DoublePair lastOutput = loadPair (allpass.lastOutput + lane);
    const DoublePair y = allpassStep (loadPair (allpass.coefficient + lane), x, lastInput, lastOutput);
    storePair (allpass.lastInput + lane, lastInput);
    storePair (allpass.lastOutput + lane, lastOutput);
    return y;
}

void freeLines (FdnDelayLines& lines) noexcept
{
    delete[] lines.storage;
}
} // namespace

void setAllpassCoefficient (FirstOrderAllpass* allpass, double a) noexcept
{
    allpass->coefficient = clampValue (a, -1.0, 1.0);
}

double tickAllpass (FirstOrderAllpass* allpass, double x) noexcept
{
    return allpassStep (allpass->coefficient, x, allpass->lastInput, allpass->lastOutput);
}

void setDamperCoefficient (OnePoleDamper* damper, double b) noexcept
{
    damper->feedback = clampValue (b, -1.0, 1.0);
    damper->inputGain = 1.0 - std::fabs (damper->feedback);
}

double tickDamper (OnePoleDamper* damper, double x) noexcept
{
    return damperStep (damper->inputGain, damper->feedback, damper->state, x);
}

FdnDelayLines* createFdnLines (int count, int n)
{
    auto* lines = new FdnDelayLines();
    try
    {
        setUpLines (*lines, count < 1 ? 1 : (count < kFdnLanes ? count : kFdnLanes), n);
    }
    catch (...)
    {
        destroyFdnLine (lines);
        throw;
    }
    return lines;
}

FdnDelayLines* createFdnLine (int n)
{
    return createFdnLines (1, n);
}

void destroyFdnLine (FdnDelayLines* lines)
{
    if (lines == nullptr)
        return;
    freeLines (*lines);
    delete lines;
}

void setFractionalDelay (FdnDelayLines* lines, int line, double d) noexcept
{
    const double t = clampValue (d, 0.618, (double) lines->capacity);
    lines->delaySamples[line] = (int) (t - 0.618);
    const double fr = t - lines->delaySamples[line];
    // First-order Thiran allpass for the fractional part fr (0.618 ... 1.618).
    lines->allpassCoeff[line] = (1.0 - fr) / (fr + 1.0);
}

void tickFdnLines (FdnDelayLines* lines, const double* inputs, double* outputs) noexcept
{
    for (int i = 0; i < lines->lineCount; ++i)
        lines->buffer[i][lines->writeIndex] = inputs[i];

    if (lines->fadeCounter == 0)
        restartIncomingTap (*lines);

    // Both taps of a line sit at the same distance but for 16 samples after
    // a change of length, and then they read the same samples.
    const int active = lines->activeTap;
    alignas (16) double samples[2][kFdnLanes];
    gatherTap (*lines, active, samples[0]);
    const double* otherSamples = samples[0];
    if (! lines->tapsAgree)
    {
        gatherTap (*lines, 1 - active, samples[1]);
        otherSamples = samples[1];
    }

    const double w = lines->fadeRamp[lines->fadeCounter];
    for (int lane = 0; lane < kFdnLanes; lane += 2)
    {
        const DoublePair ya = allpassLanes (lines->taps[active], lane, loadPair (samples[0] + lane));
        const DoublePair yb = allpassLanes (lines->taps[1 - active], lane, loadPair (otherSamples + lane));
        storePair (outputs + lane, (1.0 - w) * yb + ya * w);
    }

    lines->writeIndex = lines->writeIndex + 1 == lines->capacity ? 0 : lines->writeIndex + 1;
    lines->fadeCounter = (lines->fadeCounter + 1) & 15;
}

double tickFdnLine (FdnDelayLines* lines, double x) noexcept
{
    alignas (16) double inputs[kFdnLanes] = { x };
    alignas (16) double outputs[kFdnLanes];
    tickFdnLines (lines, inputs, outputs);
    return outputs[0];
}

RoomFdn* createRoomFdn (int capacity)
{
    auto* room = new RoomFdn();
    try
    {
        setUpLines (room->lines, kRoomLines, capacity);
    }
    catch (...)
    {
        destroyRoomFdn (room);
        throw;
    }
    for (int i = 0; i < kRoomLines; ++i)
        room->lineRandom[i] = 2.0 * randomFraction() - 1.0;
    room->silentWrites = room->lines.capacity;
    return room;
}

void destroyRoomFdn (RoomFdn* room)
{
    if (room == nullptr)
        return;
    freeLines (room->lines);
    delete room;
}

void setRoomSizeX (RoomFdn* room, double x) { room->roomSizeX = maxOf (0.0, x); }
void setRoomSizeY (RoomFdn* room, double x) { room->roomSizeY = maxOf (0.0, x); }
void setRoomSizeZ (RoomFdn* room, double x) { room->roomSizeZ = maxOf (0.0, x); }
void setDelayRandomness (RoomFdn* room, double x) { room->delayRandomness = clampValue (x, 0.0, 1.0); }
void setDecayTime (RoomFdn* room, double x) { room->decayTime = maxOf (0.0, x); }
void setHighDecayTime (RoomFdn* room, double x) { room->highDecayTime = maxOf (0.0, x); }

void tuneRoomFdnAsBuilt (RoomFdn* room, double rate)
{
    setFdnSampleRate (room, rate);
    setRoomSizeX (room, 12.0);
    setRoomSizeY (room, 12.0);
    setRoomSizeZ (room, 12.0);
    setDelayRandomness (room, 0.9);
    setDecayTime (room, 5.0);
    setHighDecayTime (room, 5.0);
    updateRoomModes (room);
}

void updateRoomModes (RoomFdn* room) noexcept
{
    const double inverseRate = room->fdnInverseSampleRate;
    const double cosine = std::cos (6283.185307179586 * inverseRate);

    for (int i = 0; i < kRoomLines; ++i)
    {
        const auto* triple = kRoomModeTriples[i];
        const double x = triple[0] / room->roomSizeX;
        const double y = triple[1] / room->roomSizeY;
        const double z = triple[2] / room->roomSizeZ;
        const double q = x * x + y * y + z * z;

        const double len = ((room->lineRandom[i] * room->delayRandomness + 1.0) * room->fdnSampleRate)
                           / (std::sqrt (q) * kHalfSpeedOfSound);
        setFractionalDelay (&room->lines, i, len);

        // Loop gain for a 60 dB decay in decayTime; it uses the unlimited length.
        room->gains[i] = maxOf (0.0, std::pow (10.0, -3.0 * len * inverseRate / room->decayTime));

        // Damper for the extra attenuation per pass at 1 kHz.
        const double shorter = minOf (room->highDecayTime, room->decayTime);
        const double h = maxOf (0.0, std::pow (10.0, -3.0 * len * inverseRate / shorter) / room->gains[i]);
        const double h2 = h * h;
        const double j = h2 - 1.0;
        const double l = cosine * h2 - 1.0;
        const double b = (-l - std::sqrt (l * l - j * j)) / j;
        OnePoleDamper damper;
        setDamperCoefficient (&damper, minOf (0.0, b));
        room->dampers.feedback[i] = damper.feedback;
        room->dampers.inputGain[i] = damper.inputGain;
    }
}

namespace
{
// The bits of the values OR-ed together: 0 when every value is +0.
std::uint64_t orOfBits (const double* values, int count) noexcept
{
    std::uint64_t bits = 0;
    for (int i = 0; i < count; ++i)
    {
        std::uint64_t b;
        std::memcpy (&b, values + i, sizeof b);
        bits |= b;
    }
    return bits;
}

// The sample of a network at rest fed a zero, bit for bit: the mix of +0
// outputs plus a zero of either sign is +0 on every line; +0 read back
// through the allpasses (coefficients within ±1), the fade (weights in
// [0, 1]), the dampers (input gain at least 0, feedback at most 0) and the
// decay gains (at least 0, finite) stays +0 in every state and output. The
// lines already hold +0 where it would be written, so only the write
// position, the crossfade phase and the taps move on.
void advanceAtRest (FdnDelayLines& lines) noexcept
{
    if (lines.fadeCounter == 0)
        restartIncomingTap (lines);
    lines.writeIndex = lines.writeIndex + 1 == lines.capacity ? 0 : lines.writeIndex + 1;
    lines.fadeCounter = (lines.fadeCounter + 1) & 15;
}
} // namespace

bool roomFdnIsAtRest (const RoomFdn* room) noexcept
{
    const auto& taps = room->lines.taps;
    return room->silentWrites >= room->lines.capacity
           && (orOfBits (room->outputs, 2 * kRoomLines) | orOfBits (room->dampers.state, kFdnLanes)
               | orOfBits (taps[0].lastInput, kFdnLanes) | orOfBits (taps[0].lastOutput, kFdnLanes)
               | orOfBits (taps[1].lastInput, kFdnLanes) | orOfBits (taps[1].lastOutput, kFdnLanes))
                  == 0;
}

double processRoomFdn (RoomFdn* room, double input) noexcept
{
    // An idle instrument feeds its room zeros for as long as it stays idle.
    if (input == 0.0 && roomFdnIsAtRest (room))
    {
        advanceAtRest (room->lines);
        return 0.0;
    }

    // Line i mixes the previous sample's outputs of lines (i + k) mod 15,
    // which the window holds at i + k; pairs of lines take their sums on the
    // two lanes, each adding in the same order.
    alignas (16) double inputs[kFdnLanes];
    for (int lane = 0; lane < kFdnLanes; lane += 2)
    {
        const double* p = room->outputs + lane;
        const auto at = [p] (int k) { return loadPair (p + k); };
        // kPlusOffsets and kMinusOffsets, each summed in k order.
        const DoublePair plus = at (1) + at (2) + at (3) + at (5) + at (6) + at (9) + at (11);
        const DoublePair minus = at (0) + at (4) + at (7) + at (8) + at (10) + at (12) + at (13) + at (14);
        storePair (inputs + lane, 0.25 * (plus - minus) + input);
    }
    room->silentWrites = orOfBits (inputs, kRoomLines) != 0 ? 0
                         : room->silentWrites < room->lines.capacity ? room->silentWrites + 1
                                                                     : room->silentWrites;

    alignas (16) double y[kFdnLanes];
    tickFdnLines (&room->lines, inputs, y);

    // Dampers and decay gains, then the outputs go to the window twice, one
    // value at a time (pair stores at the window's odd offset measured slower).
    auto& dampers = room->dampers;
    for (int lane = 0; lane < kFdnLanes; lane += 2)
    {
        DoublePair state = loadPair (dampers.state + lane);
        const DoublePair damped = damperStep (loadPair (dampers.inputGain + lane), loadPair (dampers.feedback + lane),
                                              state, loadPair (y + lane));
        storePair (dampers.state + lane, state);
        storePair (y + lane, damped * loadPair (room->gains + lane));
    }

    double* window = room->outputs;
    double sum = 0.0;
    for (int i = 0; i < kRoomLines; ++i)
    {
        sum += y[i];
        window[i] = y[i];
        window[kRoomLines + i] = y[i];
    }
    return sum / kRoomLines;
}

void clearRoomFdn (RoomFdn* room) noexcept
{
    auto& lines = room->lines;
    for (int i = 0; i < lines.lineCount; ++i)
        std::fill (lines.buffer[i], lines.buffer[i] + lines.capacity, 0.0);
    clearRoomFdnStates (room);
}

void clearRoomFdnStates (RoomFdn* room) noexcept
{
    auto& lines = room->lines;
    for (auto& tap : lines.taps)
    {
        std::fill (std::begin (tap.lastInput), std::end (tap.lastInput), 0.0);
        std::fill (std::begin (tap.lastOutput), std::end (tap.lastOutput), 0.0);
    }
    std::fill (std::begin (room->dampers.state), std::end (room->dampers.state), 0.0);
    std::fill (std::begin (room->outputs), std::end (room->outputs), 0.0);
    room->silentWrites = lines.capacity;
}

bool roomFdnIsFinite (const RoomFdn* room) noexcept
{
    // Summed, a non-finite value anywhere makes the sum non-finite.
    double sum = 0.0;
    for (const double v : room->outputs)
        sum += v * 0.0;
    for (int lane = 0; lane < kFdnLanes; ++lane)
        sum += (room->dampers.state[lane] + room->lines.taps[0].lastInput[lane] + room->lines.taps[0].lastOutput[lane]
                + room->lines.taps[1].lastInput[lane] + room->lines.taps[1].lastOutput[lane])
               * 0.0;
    return sum == 0.0;
}

} // namespace tavrelin
