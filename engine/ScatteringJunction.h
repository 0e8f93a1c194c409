#pragma once

namespace tavrelin
{

struct JunctionPort
{
    float outgoing = 0.0f; // the wave the junction sends into the port's unit
    float incoming = 0.0f; // the wave the unit returned
};

// Lossless parallel junction of four equal impedances: the outgoing waves keep
// the sum and the energy of the incoming ones.
struct ScatteringJunction
{
    JunctionPort ports[4];

    void scatter() noexcept
    {
        const float value = 0.5f * (((ports[0].incoming + ports[1].incoming) + ports[2].incoming) + ports[3].incoming);
        for (auto& port : ports)
            port.outgoing = value - port.incoming;
    }

    void clear() noexcept
    {
        for (auto& port : ports)
            port = {};
    }
};

} // namespace tavrelin
