# The JUCE modules are compiled once, into one static library that every
# executable links. Debian's package strips the bundled codecs and
# compression code, so the system libraries are linked in their place.
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    zlib libpng libjpeg flac vorbis vorbisenc vorbisfile ogg)
# The convolution's FFTs run on FFTW: the framework's own fallback FFT is
# several times slower, too slow for small audio blocks.
pkg_check_modules(FFTW REQUIRED IMPORTED_TARGET fftw3f)

add_library(juce_modules STATIC)

target_link_libraries(juce_modules
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
        PkgConfig::JUCE_SYSTEM_LIBS
        PkgConfig::FFTW)

target_compile_definitions(juce_modules PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_DSP_USE_STATIC_FFTW=1)

# Two settings belong to the stand-alone app but are read by module sources
# compiled here, the JACK client name by the audio-device code and the
# stand-alone switch by the window code, so they are set where those
# sources are compiled. The app's other framework settings come from
# juce_add_plugin in app/.
target_compile_definitions(juce_modules PUBLIC
    JUCE_JACK_CLIENT_NAME="KV6"
    JucePlugin_Build_Standalone=1)

# Consumers see the module headers and the definitions the modules were
# compiled with, without compiling the module sources a second time.
target_include_directories(juce_modules INTERFACE
    $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_modules INTERFACE
    $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)

set_target_properties(juce_modules PROPERTIES
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
