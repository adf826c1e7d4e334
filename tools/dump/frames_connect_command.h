#pragma once
// corvane-dump frames --connect HOST[:PORT] --protocol 1|2|5|json [--count N] [--timeout S]:
// connects to a soccer server as the viewer does and prints every stored frame.

int FramesConnectCommand(int argc, char** argv);
