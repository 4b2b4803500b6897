/*
 * Runs loadScene() on a second thread whose output collects in held until finish() releases it and
 * joins.
 */
#include "BackgroundLoad.h"

#include "DatasetLoader.h"

BackgroundLoad::BackgroundLoad()
    : loading([this] {
          ofHoldOutputOnThisThread(&held);
          loadScene();
      }) {}

BackgroundLoad::~BackgroundLoad() {
    if (loading.joinable()) loading.join();
}

void BackgroundLoad::finish() {
    held.release();
    loading.join();
}
