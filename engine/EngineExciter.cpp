#include "engine/DrumheadEngine.h"

#include <cmath>

namespace tavrelin
{

void DrumheadEngine::trigger (int noteNumber, float v) noexcept
{
    // The end of a recovery clears the strike; nothing of the note acts.
    if (recovering)
        return;

    if (noteNumber < 24 || noteNumber > 84)
    {
        meterEnvelope.state = EnvelopeState::attack;
        return;
    }

    // 1 − 0.98 in single precision, so a full velocity gives exactly 1.
    velocity = 0.98f * (v * v) + 0.019999981f;
    malletActive = true;
    malletCounter = 0;
    noteOffset = noteNumber - 60;

    updateBaseDelay (baseTuner, ktTuner);
    updateRimFilters (rimLowpass, ktDamp);

    // Key tracking shortens the mallet for high notes.
    const float k = ktExciter / 200.0f;
    const float b = (float) malletLengthBase;
    const float length = (1.0f - ((float) (noteNumber - 24) + 0.5f) / 60.0f) * b * k + (1.0f - k) * b;
    malletLength = truncateToInt (std::nearbyint (length));
    if ((float) malletLength > malletMax)
        malletLength = (int) malletMax;
    else if ((float) malletLength < malletMin)
        malletLength = (int) malletMin;

    gateCountdown = truncateToInt (gateSeconds * sampleRate + 0.5f);

    // One draw serves both offsets: a strike with a large mute offset has a
    // hit offset toward +randomHit.
    const float o = hitRandom.nextFloat();
    muteOffset = o * randomMute;
    hitOffset = (2.0f * o - 1.0f) * randomHit;

    noiseEnvelope.state = EnvelopeState::attack;
    meterEnvelope.state = EnvelopeState::attack;
}

void DrumheadEngine::noteOff() noexcept
{
    meterEnvelope.state = EnvelopeState::release;
}

DrumheadEngine::ExciterOutput DrumheadEngine::processExciter() noexcept
{
    if (gateCountdown > -1)
        --gateCountdown;
    if (gateCountdown < 0
        && (noiseEnvelope.state == EnvelopeState::attack || noiseEnvelope.state == EnvelopeState::follow))
        noiseEnvelope.state = EnvelopeState::release;

    // All three generators advance every sample, whether the mallet runs or not.
    const float r = noiseRandom.nextFloat();
    const float n = (float) noiseFilter.processLowpass ((double) (4.0f * r + 2.0f * velocity)) * noise;

    const int rampLength = truncateToInt ((1.0f - hitPlace * hitPlace) * (float) malletLength);
    float e;
    if (malletActive && malletCounter < rampLength + 4)
    {
        e = 2.0f * (1.0f - (float) malletCounter / (float) (rampLength - 1)) + n;
        ++malletCounter;
    }
    else
    {
        malletActive = false;
        malletCounter = 0;
        e = 0.0f;
    }

    const float x = e * hardness * velocity;
    const float body = (float) exciterFilter.process ((double) x);
    const double d = exciterFilter.highOutput;

    const float l = 0.8f + 0.4f * gainRandom.nextFloat();
    const float m = (1.5f + 0.5f * sustainRandom.nextFloat()) * (2.0f * noiseEnvelope.level * noise);

    const float edge = (float) edgeFilter.processLowpass (d);
    const float tin = 0.5f * ((edge * l + m) * (1.0f - centre) + (body * l + m) * centre);
    const float t = flush ((float) malletOutputFilter.processLowpass ((double) tin), kSmallValueThreshold);
    return { t, body };
}

} // namespace tavrelin
