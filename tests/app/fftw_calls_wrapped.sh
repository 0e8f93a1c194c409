#!/usr/bin/env bash
# The app's FFTW calls go through the real-time wrappers: the link option
# that routes them reaches a program only through its link dependencies, and
# a program without it allocates inside the convolution on the audio thread.
# The wrappers are linked in only where the option routes calls to them.
#
#   fftw_calls_wrapped.sh <program>
set -u
program="$1"
missing=0
for call in fftwf_plan_dft_1d fftwf_plan_dft_r2c_1d fftwf_plan_dft_c2r_1d fftwf_destroy_plan \
            fftwf_execute_dft fftwf_execute_dft_r2c fftwf_execute_dft_c2r; do
    if nm "$program" | grep -q " T __wrap_$call\$"; then
        echo "PASS: $call goes through its wrapper"
    else
        echo "FAIL: $call goes through its wrapper"
        missing=$((missing + 1))
    fi
done
[ "$missing" -eq 0 ]
