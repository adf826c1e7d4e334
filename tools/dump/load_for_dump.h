#pragma once
// Loads a game log into the store through OpenLog and waits until the loader is done.

class CMatchStore;

// False, with a one-line reason on stderr, when the file cannot be read or is no game log.
bool LoadForDump(CMatchStore& store, const char* path);
