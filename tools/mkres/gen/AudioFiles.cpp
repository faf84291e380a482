/*
 * Makes the audio files on several threads and hands each one to the resource set under its
 * catalogue path.
 */
#include "gen/AudioFiles.h"

#include <thread>
#include <utility>
#include <vector>

#include "audio/AudioCatalogue.h"
#include "pack/ResourceSet.h"

void AudioFiles::add(ResourceSet& set) {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::vector<uint8_t>> files = mkaudio::makeAllAudioFiles(threads);
    const std::vector<mkaudio::AudioEntry>& entries = mkaudio::audioEntries();
    // Files and entries are paired by index, so both must keep the same order.
    for (size_t i = 0; i < entries.size(); ++i) set.add(entries[i].path, std::move(files[i]));
}
