// Linked into the sanitizer build's game only. The leak checker runs when
// the process exits, after glfwTerminate has unloaded the GL driver; the
// blocks the driver still points at from its own globals would then look
// lost. Every library stays loaded until exit instead, so that their
// globals are scanned like the game's.
extern "C" int dlclose(void*) { return 0; }
