# Every outside library, found once; folders link the imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Boost 1.74 REQUIRED)

pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
# GLib (which Pango brings) reads and writes the settings file.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext)
# FFTW is a yardstick for the benchmarks only; the program never links it.
pkg_check_modules(FFTW3F IMPORTED_TARGET fftw3f)

find_path(LOKI_INCLUDE_DIR loki/Singleton.h REQUIRED)
add_library(loki INTERFACE)
target_include_directories(loki SYSTEM INTERFACE ${LOKI_INCLUDE_DIR})
# The software synthesiser renders sampled instruments for the pitch-accuracy benchmark only.
pkg_check_modules(FLUIDSYNTH IMPORTED_TARGET fluidsynth)
