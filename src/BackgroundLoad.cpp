/*
 * Runs loadScene() on a thread that ends by setting `ended` under the mutex and signalling
 * `changed`; finish() waits for that flag in short steps, and the destructor joins only a thread
 * finish() has not joined.
 */
#include "BackgroundLoad.h"

#include "DatasetLoader.h"

#include "ofAppRunner.h"

#include <chrono>

BackgroundLoad::BackgroundLoad()
    : loading([this] {
          // Comes first, so that no line this thread logs is printed before finish().
          ofHoldOutputOnThisThread(&held);
          loadScene(&stopping);
          {
              const std::lock_guard<std::mutex> lock(mutex);
              ended = true;
          }
          changed.notify_all();
      }) {}

BackgroundLoad::~BackgroundLoad() {
    stop();
    if (loading.joinable()) loading.join();
}

bool BackgroundLoad::finish() {
    held.release();
    std::unique_lock<std::mutex> lock(mutex);
    // A signal only notes itself, so it is looked for now and then.
    while (!changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return ended; })) {
        if (ofExitRequested()) {
            stop();
            return false;
        }
    }
    lock.unlock();
    loading.join();
    return true;
}
