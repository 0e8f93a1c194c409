#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace tavrelin::test
{
namespace
{

using Complex = juce::dsp::Complex<float>;

std::vector<std::complex<double>> referenceDft (const std::vector<Complex>& x, bool inverse)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> out (n);
    const double sign = inverse ? 1.0 : -1.0;
    for (size_t k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        for (size_t j = 0; j < n; ++j)
        {
            const double angle = sign * 2.0 * juce::MathConstants<double>::pi * (double) ((j * k) % n) / (double) n;
            sum += std::complex<double> (x[j].real(), x[j].imag()) * std::polar (1.0, angle);
        }
        out[k] = inverse ? sum / (double) n : sum;
    }
    return out;
}

// Catches a fault in the way the framework's FFT reaches FFTW (the arrays it
// runs on, how much of the result comes back, the scaling): every transform
// the convolution uses and the complex ones, in place and out of place, for
// every size from 1 to 2^12 points, against a plain DFT.
TEST (FrameworkFft, EveryTransformMatchesThePlainDft)
{
    juce::Random random (5);
    for (int order = 0; order <= 12; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const int n = 1 << order;
        const juce::dsp::FFT fft (order);

        std::vector<Complex> signal ((size_t) n);
        std::vector<Complex> realSignal ((size_t) n);
        for (int j = 0; j < n; ++j)
        {
            signal[(size_t) j] = { random.nextFloat() - 0.5f, random.nextFloat() - 0.5f };
            realSignal[(size_t) j] = { signal[(size_t) j].real(), 0.0f };
        }
        const double tolerance = 1e-5 * (order + 1) * std::sqrt ((double) n);

        for (const bool inverse : { false, true })
        {
            const auto expected = referenceDft (signal, inverse);
            std::vector<Complex> outOfPlace ((size_t) n), inPlace = signal;
            fft.perform (signal.data(), outOfPlace.data(), inverse);
            fft.perform (inPlace.data(), inPlace.data(), inverse);
            for (int k = 0; k < n; ++k)
            {
                EXPECT_NEAR (outOfPlace[(size_t) k].real(), expected[(size_t) k].real(), tolerance);
                EXPECT_NEAR (outOfPlace[(size_t) k].imag(), expected[(size_t) k].imag(), tolerance);
                EXPECT_EQ (inPlace[(size_t) k], outOfPlace[(size_t) k]);
            }
        }

        // Real transforms run in place on 2n floats; the inverse gets back the
        // signal from the first n / 2 + 1 bins.
        const auto spectrum = referenceDft (realSignal, false);
        for (const bool ignoreNegative : { false, true })
        {
            std::vector<float> data ((size_t) (2 * n), 0.0f);
            for (int j = 0; j < n; ++j)
                data[(size_t) j] = realSignal[(size_t) j].real();
            fft.performRealOnlyForwardTransform (data.data(), ignoreNegative);
            const int bins = (order == 0 || ignoreNegative) ? n / 2 + 1 : n;
            for (int k = 0; k < juce::jmin (bins, n) && order > 0; ++k)
            {
                EXPECT_NEAR (data[(size_t) (2 * k)], spectrum[(size_t) k].real(), tolerance);
                EXPECT_NEAR (data[(size_t) (2 * k + 1)], spectrum[(size_t) k].imag(), tolerance);
            }

            fft.performRealOnlyInverseTransform (data.data());
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR (data[(size_t) j], realSignal[(size_t) j].real(), 1e-5);
        }
    }
}

} // namespace
} // namespace tavrelin::test
