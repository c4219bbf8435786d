#pragma once

// Runs a measurement in a forked child, so that what it leaves behind (memory, threads, a frozen
// loop) ends with the child, and reads its figures back through a pipe. `measure` fills the figures
// (plain data) and answers whether it succeeded.

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace bench {

template<typename Figures, typename Measure>
bool figuresFromChild(Figures& figures, Measure&& measure)
{
    static_assert(std::is_trivially_copyable_v<Figures>);
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Figures measured {};
        bool ok = measure(measured);
        if (ok && write(channel[1], &measured, sizeof measured) != sizeof measured)
            ok = false;
        _exit(ok ? 0 : 1);
    }
    close(channel[1]);
    bool read = child > 0 && ::read(channel[0], &figures, sizeof figures) == sizeof figures;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace bench
