// The zelmora program: the phone client on our own platform layer.

#include "kit/foundation/Log.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: zelmora [--help]");
            return 0;
        }
    }
    kit::log::info("zelmora: started");
    return 0;
}
