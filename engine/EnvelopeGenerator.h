#pragma once

#include "engine/Flush.h"

namespace tavrelin
{

enum class EnvelopeState : int
{
    idle = 0,
    attack = 1,
    follow = 2,
    release = 3
};

// Level tracker: rises linearly to a target, follows it (capped at 1), and
// falls away on release. The owner starts attack and release by setting state.
struct EnvelopeGenerator
{
    float rate = 44100.0f;
    float attackStep = 0.0001f;
    float releaseStep = 0.0001f;
    float level = 0.0f;
    EnvelopeState state = EnvelopeState::idle;

    void prepare (float sampleRate) noexcept
    {
        rate = sampleRate > 22050.0f ? sampleRate : 22050.0f;
        attackStep = 1.0f / (rate * 0.001f);
        releaseStep = 1.0f / (rate * 2.5f);
    }

    void setReleaseTime (float seconds) noexcept
    {
        const float atLeast = seconds > 0.001f ? seconds : 0.001f;
        releaseStep = 1.0f / (atLeast * rate);
    }

    float getNextSample (float target) noexcept
    {
        level = flush (level);

        switch (state)
        {
            case EnvelopeState::idle:
                level = 0.0f;
                return 0.0f;

            case EnvelopeState::attack:
                level += attackStep;
                if (level >= target)
                    state = EnvelopeState::follow;
                break;

            case EnvelopeState::follow:
                // A not-a-number target passes through and the flush makes it 0.
                level = (1.0f < target) ? 1.0f : target;
                break;

            case EnvelopeState::release:
            {
                const float lowered = level - releaseStep;
                float next = lowered;
                // The squared curve for loud targets; where squaring would not
                // lower the level (levels above 1, or a step larger than the
                // level) the plain step is taken, so a release always falls.
                if (target >= 1.0f && lowered * lowered < level)
                    next = lowered * lowered;
                if (! (next > 1.9999999494757503e-05f))
                {
                    state = EnvelopeState::idle;
                    level = 0.0f;
                    return 0.0f;
                }
                level = next;
                break;
            }

            default:
                break;
        }

        level = flush (level);
        return level;
    }
};

} // namespace tavrelin
