// A view library without gcInit: the relay to its window must refuse it.
extern "C" __attribute__((visibility("default"))) void gcSetCamera(int) {}
