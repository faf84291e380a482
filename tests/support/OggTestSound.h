/*
 * Samples a signal function into a complete Ogg Vorbis file held in a byte vector, and can then
 * alter the length such a file claims. The encoder draws samples in chunks, libvorbis turns them
 * into packets, libogg gathers those into pages, and each page is appended to the vector. The
 * granule rewrite works on the finished bytes in place and leaves the audio data as it was.
 */
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/MathConstants.h"

// Ogg Vorbis files made on the spot: a synthesised signal encoded in memory,
// so no sound file comes from anywhere else.
namespace oggtest {

// The value of one channel at one frame.
using Signal = std::function<float(int channel, long frame)>;

// Every channel gets the same wave; 441 Hz at a rate of 44100 repeats every 100 frames.
inline Signal sine(double hz, int rate, float amplitude = 0.5f) {
    return [=](int, long frame) {
        return float(amplitude * std::sin(kTwoPiDouble * hz * double(frame) / rate));
    };
}

// Copies at once, as the page only points into the stream's memory, which later libogg calls
// reuse.
inline void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Encodes frames of the signal at the rate with the channel count.
inline std::vector<uint8_t> encode(long frames, int rate, int channels, const Signal& signal,
                                   float quality = 0.4f) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder refuses give an empty vector.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing, rather than pageout, ends the header pages here, since Vorbis audio must begin on
    // a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    const long chunk = 1024;
    long done = 0;
    bool finished = false;
    while (!finished) {
        // 2500 frames go in as 1024, 1024 and 452; the next count is 0.
        const long count = std::min(chunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (int c = 0; c < channels; ++c)
                for (long i = 0; i < count; ++i) buffer[c][i] = signal(c, done + i);
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        } else {
            // Zero frames mark the end of the signal: the encoder drains and flags its last
            // packet, whose page ends the loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    // The encoder state refers to info, so info is cleared last.
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Rewrites the granule position of the file's last page, with a valid
// checksum, so that the file claims another length.
inline void setLastGranule(std::vector<uint8_t>& file, int64_t granule) {
    // The file must hold at least one page.
    size_t last = 0;
    for (size_t i = 0; i + 4 <= file.size(); ++i)
        if (memcmp(file.data() + i, "OggS", 4) == 0) last = i;
    uint8_t* header = file.data() + last;
    // Little-endian from byte 6: 44100 (0xAC44) is stored as 44 AC and six zeros.
    for (int b = 0; b < 8; ++b) header[6 + b] = uint8_t(uint64_t(granule) >> (8 * b));
    const int segments = header[26];
    long bodyLength = 0;
    // The segment table gives the body's size: 255, 255 and 10 make 520 bytes.
    for (int s = 0; s < segments; ++s) bodyLength += header[27 + s];
    ogg_page page;
    page.header = header;
    page.header_len = 27 + segments;
    page.body = header + page.header_len;
    page.body_len = bodyLength;
    ogg_page_checksum_set(&page);
}

}  // namespace oggtest
