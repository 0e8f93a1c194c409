#include "engine/RoomFdn.h"

#include <cmath>
#include <cstdint>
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
    return minOf (maxOf (lo, x), hi);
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

FirstOrderAllpass* createAllpass() { return new FirstOrderAllpass(); }
void destroyAllpass (FirstOrderAllpass* allpass) { delete allpass; }

void setAllpassCoefficient (FirstOrderAllpass* allpass, double a) noexcept
{
    allpass->coefficient = clampValue (a, -1.0, 1.0);
}

double tickAllpass (FirstOrderAllpass* allpass, double x) noexcept
{
    const double y = allpass->coefficient * x + allpass->lastInput - allpass->coefficient * allpass->lastOutput;
    allpass->lastInput = x;
    allpass->lastOutput = y;
    return y;
}

OnePoleDamper* createDamper() { return new OnePoleDamper(); }
void destroyDamper (OnePoleDamper* damper) { delete damper; }

void setDamperCoefficient (OnePoleDamper* damper, double b) noexcept
{
    damper->feedback = clampValue (b, -1.0, 1.0);
    damper->inputGain = 1.0 - std::fabs (damper->feedback);
}

double tickDamper (OnePoleDamper* damper, double x) noexcept
{
    const double y = damper->inputGain * x - damper->feedback * damper->state;
    damper->state = y;
    return y;
}

FdnDelayLine* createFdnLine (int n)
{
    auto* line = new FdnDelayLine();
    line->capacity = n > 1 ? n : 1;
    line->buffer = new (std::nothrow) double[(size_t) line->capacity]();
    line->taps[0] = new (std::nothrow) FirstOrderAllpass();
    line->taps[1] = new (std::nothrow) FirstOrderAllpass();
    if (line->buffer == nullptr || line->taps[0] == nullptr || line->taps[1] == nullptr)
    {
        destroyFdnLine (line);
        throw std::bad_alloc();
    }
    for (int i = 5; i < 16; ++i)
        line->fadeRamp[i] = (i - 5) * 0.1;
    return line;
}

void destroyFdnLine (FdnDelayLine* line)
{
    if (line == nullptr)
        return;
    destroyAllpass (line->taps[0]);
    destroyAllpass (line->taps[1]);
    delete[] line->buffer;
    delete line;
}

void setFractionalDelay (FdnDelayLine* line, double d) noexcept
{
    const double t = clampValue (d, 0.618, (double) line->capacity);
    line->delaySamples = (int) (t - 0.618);
    const double fr = t - line->delaySamples;
    // First-order Thiran allpass for the fractional part fr (0.618 ... 1.618).
    line->allpassCoeff = (1.0 - fr) / (fr + 1.0);
}

double tickFdnLine (FdnDelayLine* line, double x) noexcept
{
    const int capacity = line->capacity;
    line->buffer[line->writeIndex] = x;

    // Every 16 samples the taps swap roles and the incoming one restarts at
    // the current length, so a new length fades in without a jump.
    if (line->fadeCounter == 0)
    {
        line->activeTap = 1 - line->activeTap;
        int start = line->writeIndex - line->delaySamples;
        if (start < 0)
            start += capacity;
        line->readIndex[line->activeTap] = start;
        setAllpassCoefficient (line->taps[line->activeTap], line->allpassCoeff);
    }

    const int active = line->activeTap;
    const int other = 1 - active;
    const double ya = tickAllpass (line->taps[active], line->buffer[line->readIndex[active]]);
    const double yb = tickAllpass (line->taps[other], line->buffer[line->readIndex[other]]);
    const double w = line->fadeRamp[line->fadeCounter];

    const auto advance = [capacity] (int index) { return index + 1 == capacity ? 0 : index + 1; };
    line->writeIndex = advance (line->writeIndex);
    line->readIndex[0] = advance (line->readIndex[0]);
    line->readIndex[1] = advance (line->readIndex[1]);
    line->fadeCounter = (line->fadeCounter + 1) & 15;

    return (1.0 - w) * yb + ya * w;
}

RoomFdn* createRoomFdn (int capacity)
{
    auto* room = new RoomFdn();
    try
    {
        for (int i = 0; i < kRoomLines; ++i)
        {
            room->lines[i] = createFdnLine (capacity);
            room->dampers[i] = createDamper();
        }
    }
    catch (...)
    {
        destroyRoomFdn (room);
        throw;
    }
    for (int i = 0; i < kRoomLines; ++i)
        room->lineRandom[i] = 2.0 * randomFraction() - 1.0;
    return room;
}

void destroyRoomFdn (RoomFdn* room)
{
    if (room == nullptr)
        return;
    for (int i = 0; i < kRoomLines; ++i)
    {
        destroyFdnLine (room->lines[i]);
        destroyDamper (room->dampers[i]);
    }
    delete room;
}

void setRoomSizeX (RoomFdn* room, double x) { room->roomSizeX = maxOf (0.0, x); }
void setRoomSizeY (RoomFdn* room, double x) { room->roomSizeY = maxOf (0.0, x); }
void setRoomSizeZ (RoomFdn* room, double x) { room->roomSizeZ = maxOf (0.0, x); }
void setDelayRandomness (RoomFdn* room, double x) { room->delayRandomness = clampValue (x, 0.0, 1.0); }
void setDecayTime (RoomFdn* room, double x) { room->decayTime = maxOf (0.0, x); }
void setHighDecayTime (RoomFdn* room, double x) { room->highDecayTime = maxOf (0.0, x); }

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
        setFractionalDelay (room->lines[i], len);

        // Loop gain for a 60 dB decay in decayTime; it uses the unlimited length.
        room->gains[i] = maxOf (0.0, std::pow (10.0, -3.0 * len * inverseRate / room->decayTime));

        // Damper for the extra attenuation per pass at 1 kHz.
        const double shorter = minOf (room->highDecayTime, room->decayTime);
        const double h = maxOf (0.0, std::pow (10.0, -3.0 * len * inverseRate / shorter) / room->gains[i]);
        const double h2 = h * h;
        const double j = h2 - 1.0;
        const double l = cosine * h2 - 1.0;
        const double b = (-l - std::sqrt (l * l - j * j)) / j;
        setDamperCoefficient (room->dampers[i], minOf (0.0, b));
    }
}

double processRoomFdn (RoomFdn* room, double input) noexcept
{
    // Line i mixes the previous sample's outputs of lines (i + k) mod 15.
    // Every input depends on those alone, so all fifteen are formed before
    // any line runs; laid out twice in a row, the outputs give one window per
    // line, and the loop runs on vector lanes, each adding in the same order.
    double previous[2 * kRoomLines];
    for (int j = 0; j < kRoomLines; ++j)
        previous[j] = previous[kRoomLines + j] = room->outputs[j];

    double inputs[kRoomLines];
    for (int i = 0; i < kRoomLines; ++i)
    {
        const double* p = previous + i;
        // kPlusOffsets and kMinusOffsets, each summed in k order.
        const double plus = p[1] + p[2] + p[3] + p[5] + p[6] + p[9] + p[11];
        const double minus = p[0] + p[4] + p[7] + p[8] + p[10] + p[12] + p[13] + p[14];
        inputs[i] = 0.25 * (plus - minus) + input;
    }

    double sum = 0.0;
    for (int i = 0; i < kRoomLines; ++i)
    {
        double y = tickFdnLine (room->lines[i], inputs[i]);
        y = tickDamper (room->dampers[i], y);
        room->outputs[i] = y * room->gains[i];
        sum += room->outputs[i];
    }
    return sum / kRoomLines;
}

} // namespace tavrelin
