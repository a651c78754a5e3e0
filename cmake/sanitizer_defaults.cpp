// Defaults for the sanitizer run-times of this build. The system's OpenGL
// and audio drivers keep allocations until exit; those are not our leaks.

// intercept_tls_get_addr=0: for each block of dynamic TLS (the GL driver's)
// the run-time guesses the glibc layout, and on glibc 2.36 a block that
// lands 16 bytes past a page start is taken for an old-style header: its
// "bounds" are garbage, and the leak checker's tracer crashes scanning them
// ("Tracer caught signal 11") after every test has passed. Without the
// interception that TLS is not scanned; the driver's blocks are suppressed
// below anyway.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           // libvorbisfile 1.3.7 drops its list of serial numbers when a
           // stream's headers fail to parse (a broken Ogg file).
           "leak:libvorbisfile.so\n";
}

// Libraries stay loaded until exit, so leak reports can name the driver
// module that holds a block (a report from an unloaded module has no name
// to suppress).
extern "C" int dlclose(void*) { return 0; }
