# Sourced by ./run.sh and bench/input-to-pixels.sh --debug: how the sanitizer build's client runs for
# a person, so that what the bench measures is what a newcomer meets. Every error is still found and
# stops the program, and the leak check runs at quit; but the allocator no longer fills each new
# block with a pattern, which costs a frame much time and finds no error by itself. ./test.sh keeps
# its own stricter settings. Options already in the environment win.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:max_malloc_fill_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# fontconfig's patterns, which Pango keeps until the process ends, are no leak of ours (the tests
# pass the same file).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/lsan-suppressions.txt}
