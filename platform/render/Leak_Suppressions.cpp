// The font and window libraries keep caches and connections until the process ends; the
// sanitizer's leak check is told so, in the programs that draw.

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:libglib\nleak:libgobject\n"
           "leak:libcairo\nleak:libpixman\nleak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\n"
           "leak:libXcursor\nleak:libXi\nleak:libXrandr\n";
}
