/*
 * Encodes one or two equally long signals into an Ogg Vorbis file in memory. encode() checks the
 * channels, then takes an Encoder through a fixed order: open, headers, audio in chunks, an empty
 * write to mark the end, and a last flush. libvorbis turns samples into blocks and packets, and
 * libogg gathers the packets into pages, which are appended to the output.
 */
#include "OggVorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace mkaudio {

namespace {

constexpr size_t kChunkFrames = 4096;

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The libvorbis and libogg states of one encoding, released on every path.
class Encoder {
public:
    // Set up here, before open() can fail, because the destructor clears both on every path.
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // The block and dsp states go before info, which the dsp state points to.
    ~Encoder() {
        if (streamOpen) ogg_stream_clear(&stream);
        if (analysisOpen) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    bool open(int channels, float quality) {
        // On failure neither flag is set, so the destructor leaves dsp, block and stream alone.
        if (vorbis_encode_init_vbr(&info, channels, kRate, quality) != 0) return false;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        analysisOpen = true;
        ogg_stream_init(&stream, OggVorbisWriter::kSerial);
        streamOpen = true;
        return true;
    }

    void writeHeaders(std::vector<uint8_t>& out) {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        ogg_page page;
        // The audio starts on a page of its own, as decoders expect.
        while (ogg_stream_flush(&stream, &page)) appendPage(out, page);
    }

    // Hands frames to the encoder (none marks the end) and collects the pages
    // it completes.
    void write(const std::vector<const Signal*>& channels, size_t from, size_t count,
               std::vector<uint8_t>& out) {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t c = 0; c < channels.size(); ++c)
                std::copy_n(channels[c]->data() + from, count, buffer[c]);
        }
        vorbis_analysis_wrote(&dsp, int(count));
        // A chunk may complete no block or several, so each loop drains its stage before more
        // samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
            }
        }
    }

    // Forces out any packets still waiting for a page to fill.
    void finish(std::vector<uint8_t>& out) {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) appendPage(out, page);
    }

private:
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool analysisOpen = false;
    bool streamOpen = false;
};

}  // namespace

std::vector<uint8_t> OggVorbisWriter::encode(const std::vector<const Signal*>& channels,
                                             float quality) {
    if (channels.empty() || channels.size() > 2) return {};
    const size_t frames = channels[0]->size();
    // write() copies the same range from each channel, so a shorter one would be read past its
    // end.
    for (const Signal* s : channels)
        if (s->size() != frames) return {};
    Encoder encoder;
    if (!encoder.open(int(channels.size()), quality)) return {};
    std::vector<uint8_t> out;
    encoder.writeHeaders(out);
    // 10000 frames go in as 4096, 4096 and 1808; with none, only the headers and the end mark are
    // written.
    for (size_t done = 0; done < frames; done += kChunkFrames)
        encoder.write(channels, done, std::min(kChunkFrames, frames - done), out);
    encoder.write(channels, frames, 0, out);
    encoder.finish(out);
    return out;
}

}  // namespace mkaudio
