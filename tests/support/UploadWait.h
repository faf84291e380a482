#pragma once

#include <chrono>
#include <thread>

#include "net/HttpUpload.h"

// Polls as a screen does, once per short frame, until the upload has left
// the running state (or a generous limit has passed); returns that poll's status.
inline int32_t pollUntilFinished(HttpUpload& upload) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int32_t status = upload.poll();
    while (status == HttpUpload::STATUS_RUNNING && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        status = upload.poll();
    }
    return status;
}
