// The framework's FFT hands FFTW arrays of any alignment and transforms them
// in place; for that case FFTW allocates a buffer inside every real transform
// of 256 points or more, which the "Diffuser" convolution runs on the audio
// thread. The link routes the framework's seven FFTW calls here instead
// (each name fftwf_X becomes __wrap_fftwf_X, see the CMakeLists.txt beside
// this file): a plan made here owns two aligned arrays, and a transform
// copies its input in, runs the plan out of place and copies the result out.
// Out of place on its own aligned arrays FFTW allocates nothing and may use
// its vector code.
//
// Compiled into the framework's library, so that every program linking it
// gets the wrappers along with the calls they stand for.

#include <fftw3.h>

#include <cstring>
#include <new>

namespace
{

struct RealTimePlan
{
    fftwf_plan plan = nullptr;
    float* in = nullptr;
    float* out = nullptr;
    size_t inFloats = 0;
    size_t outFloats = 0;
};

void release (RealTimePlan* p) noexcept;

// FFTW's planners take the arrays they will run on; the plan is made with the
// caller's flags but for aligned arrays.
template <typename MakePlan>
RealTimePlan* makePlan (size_t inFloats, size_t outFloats, MakePlan&& make) noexcept
{
    auto* p = new (std::nothrow) RealTimePlan();
    if (p == nullptr)
        return nullptr;
    p->inFloats = inFloats;
    p->outFloats = outFloats;
    p->in = fftwf_alloc_real (inFloats);
    p->out = fftwf_alloc_real (outFloats);
    if (p->in != nullptr && p->out != nullptr)
        p->plan = make (p->in, p->out);
    if (p->plan == nullptr)
    {
        release (p);
        return nullptr;
    }
    // A plan made with measuring flags scribbled on its arrays; the first
    // transform must not see that.
    std::memset (p->in, 0, inFloats * sizeof (float));
    return p;
}

unsigned alignedFlags (int flags) noexcept
{
    return (unsigned) flags & ~(unsigned) FFTW_UNALIGNED;
}

void run (void* handle, const void* input, void* output) noexcept
{
    auto* p = static_cast<RealTimePlan*> (handle);
    std::memcpy (p->in, input, p->inFloats * sizeof (float));
    fftwf_execute (p->plan);
    std::memcpy (output, p->out, p->outFloats * sizeof (float));
}

} // namespace

extern "C"
{
void __real_fftwf_destroy_plan (fftwf_plan);

// The declarations the framework's FFT calls with.
void* __wrap_fftwf_plan_dft_1d (int n, void*, void*, int sign, int flags);
void* __wrap_fftwf_plan_dft_r2c_1d (int n, void*, void*, int flags);
void* __wrap_fftwf_plan_dft_c2r_1d (int n, void*, void*, int flags);
void __wrap_fftwf_destroy_plan (void* plan);
void __wrap_fftwf_execute_dft (void* plan, void* in, void* out);
void __wrap_fftwf_execute_dft_r2c (void* plan, void* in, void* out);
void __wrap_fftwf_execute_dft_c2r (void* plan, void* in, void* out);

void* __wrap_fftwf_plan_dft_1d (int n, void*, void*, int sign, int flags)
{
    const auto floats = 2 * (size_t) n;
    return makePlan (floats, floats, [&] (float* in, float* out) {
        return fftwf_plan_dft (1, &n, reinterpret_cast<fftwf_complex*> (in), reinterpret_cast<fftwf_complex*> (out),
                               sign, alignedFlags (flags));
    });
}

void* __wrap_fftwf_plan_dft_r2c_1d (int n, void*, void*, int flags)
{
    return makePlan ((size_t) n, 2 * (size_t) (n / 2 + 1), [&] (float* in, float* out) {
        return fftwf_plan_dft_r2c (1, &n, in, reinterpret_cast<fftwf_complex*> (out), alignedFlags (flags));
    });
}

void* __wrap_fftwf_plan_dft_c2r_1d (int n, void*, void*, int flags)
{
    return makePlan (2 * (size_t) (n / 2 + 1), (size_t) n, [&] (float* in, float* out) {
        return fftwf_plan_dft_c2r (1, &n, reinterpret_cast<fftwf_complex*> (in), out, alignedFlags (flags));
    });
}

void __wrap_fftwf_destroy_plan (void* plan)
{
    release (static_cast<RealTimePlan*> (plan));
}

void __wrap_fftwf_execute_dft (void* plan, void* in, void* out) { run (plan, in, out); }
void __wrap_fftwf_execute_dft_r2c (void* plan, void* in, void* out) { run (plan, in, out); }
void __wrap_fftwf_execute_dft_c2r (void* plan, void* in, void* out) { run (plan, in, out); }
}

namespace
{
void release (RealTimePlan* p) noexcept
{
    if (p == nullptr)
        return;
    if (p->plan != nullptr)
        __real_fftwf_destroy_plan (p->plan);
    fftwf_free (p->in);
    fftwf_free (p->out);
    delete p;
}
} // namespace
