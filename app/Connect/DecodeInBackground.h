#pragma once

// Runs pure work (reading and decoding image files) on the global queue and hands its result to
// `then` on the main run loop, if the target is still alive there. The worker holds the target only
// weakly, so the target is never released off the main thread; the result always arrives through
// the run loop, never inside the caller's own call, also when the queue runs work inline (tests).

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"

#include <memory>
#include <utility>

namespace zelmora {

template<typename T, typename Work, typename Then>
void decodeInBackground(std::weak_ptr<T> target, Work work, Then then)
{
    kit::DispatchQueue::global().async(
        [target = std::move(target), work = std::move(work), then = std::move(then)]() mutable {
            auto result = work();
            kit::RunLoop::main().post([target = std::move(target), then = std::move(then), result = std::move(result)]() mutable {
                if (auto self = target.lock())
                    then(*self, std::move(result));
            });
        });
}

} // namespace zelmora
