// A view library without gcInit: the view window must refuse it.
extern "C" __attribute__((visibility("default"))) void gcSetCamera(int) {}
