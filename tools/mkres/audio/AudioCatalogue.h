#pragma once

#include <cstdint>
#include <vector>

// The audio of the generated resource set: every sound and music stream the
// loader opens from the archive, and the Ogg Vorbis bytes of each.
namespace mkaudio {

enum class AudioKind { Sound, Music };

struct AudioEntry {
    const char* name;  // resource name the loader registers
    const char* path;  // file path inside the archive
    AudioKind kind;    // Sound: decoded whole; Music: streamed
    bool loop;
    int maxPlaybacks;
};

// Every audio file of the archive, music first, in loading order.
const std::vector<AudioEntry>& audioEntries();

// The Ogg Vorbis file of an entry (22050 Hz; sounds mono, music stereo); the
// same bytes on every run. Empty for an entry this module does not know.
std::vector<uint8_t> makeAudioFile(const AudioEntry& entry);

// The files of all entries, in the order of audioEntries(), made on up to
// 'threads' threads at once; the same bytes as one makeAudioFile per entry.
std::vector<std::vector<uint8_t>> makeAllAudioFiles(unsigned threads);

}  // namespace mkaudio
