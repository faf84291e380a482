// zrk-mkres-audio-preview OUTDIR [NAME...]: makes the audio entries (all, or
// the named ones), writes each as OUTDIR/NAME.ogg with a picture NAME.png of
// its decoded waveform (top) and spectrum over time (bottom, 0 to 11 kHz),
// and prints the figures that show a fault: peak, offset, clipping, edges.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "audio/AudioCatalogue.h"
#include "audio/MixerOGGstatic.h"
#include "core/Jex.h"
#include "core/MathConstants.h"

namespace {

constexpr int kWidth = 800;
constexpr int kWaveHeight = 120;
// Also the number of frequency bins, one per row of pixels.
constexpr int kSpectrumHeight = 160;
constexpr int kWindow = 256;

// Mono mix of the decoded interleaved stereo frames.
std::vector<float> decode(const std::vector<uint8_t>& file, int& rate) {
    MixerOGGstatic source(file.data(), int32_t(file.size()), false, 1);
    rate = source._frequency;
    // The count covers both channels, hence the halving. The mean of left and right cannot exceed
    // the louder of them.
    std::vector<float> mono(size_t(source._sampleCount / 2));
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (source.samples()[2 * i] + source.samples()[2 * i + 1]);
    return mono;
}

void drawWave(PngPicture& picture, const std::vector<float>& samples) {
    const int middle = kWaveHeight / 2;
    for (int x = 0; x < kWidth; ++x) {
        const size_t from = samples.size() * size_t(x) / kWidth;
        // Multiplying before dividing makes the columns cover every sample without gaps. At least
        // one sample is taken, so a sound shorter than the picture is wide repeats samples instead
        // of leaving holes.
        const size_t to = std::max(from + 1, samples.size() * size_t(x + 1) / kWidth);
        float low = 0.0f, high = 0.0f;
        for (size_t i = from; i < to && i < samples.size(); ++i) {
            low = std::min(low, samples[i]);
            high = std::max(high, samples[i]);
        }
        // Rows count downwards, so positive values are subtracted: 0.5 lands on row 31, with
        // silence on row 60.
        const int top = middle - int(high * (middle - 2));
        const int bottom = middle - int(low * (middle - 2));
        for (int y = top; y <= bottom; ++y) picture.set(x, y, 80, 200, 255);
        picture.set(x, middle, 90, 90, 90);
        // Full scale lines: anything touching them is clipped.
        picture.set(x, 1, 200, 60, 60);
        picture.set(x, kWaveHeight - 2, 200, 60, 60);
    }
}

void drawSpectrum(PngPicture& picture, const std::vector<float>& samples) {
    const int bins = kSpectrumHeight;
    // Windowed cosine and sine of every bin and sample of the window.
    std::vector<double> cosines(size_t(bins) * kWindow), sines(size_t(bins) * kWindow);
    for (int bin = 0; bin < bins; ++bin)
        for (int n = 0; n < kWindow; ++n) {
            // This fades the window to zero at both ends; a hard cut would smear each tone over
            // many rows.
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPiDouble * n / (kWindow - 1));
            // Bins are spread evenly from zero to half the sample rate: the first makes 0.4 turns
            // within the window, the last 127.6, just below the limit of 128.
            const double a = 2.0 * kPiDouble * (bin + 0.5) * (kWindow / 2) / bins * n / kWindow;
            cosines[size_t(bin * kWindow + n)] = w * std::cos(a);
            sines[size_t(bin * kWindow + n)] = w * std::sin(a);
        }
    for (int x = 0; x < kWidth; ++x) {
        const size_t centre = samples.size() * size_t(x) / kWidth;
        // Near the start the window cannot be centred and begins at sample 0. Near the end it runs
        // out of samples, and the missing ones count as silence.
        const size_t start = centre > kWindow / 2 ? centre - kWindow / 2 : 0;
        for (int bin = 0; bin < bins; ++bin) {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < kWindow && start + size_t(n) < samples.size(); ++n) {
                re += samples[start + size_t(n)] * cosines[size_t(bin * kWindow + n)];
                im -= samples[start + size_t(n)] * sines[size_t(bin * kWindow + n)];
            }
            // A full-scale sine sums to about a quarter of the window's length, so dividing by
            // that puts it at 0 dB. The tiny addend keeps silence away from the logarithm of zero.
            const double db =
                20.0 * std::log10(std::sqrt(re * re + im * im) / (kWindow / 4) + 1e-9);
            // The range from -80 to 0 dB maps to 0 to 1. At -40 dB the level is 0.5, a dim
            // red-violet; full level is yellow.
            const double level = std::clamp((db + 80.0) / 80.0, 0.0, 1.0);
            const int y = kWaveHeight + kSpectrumHeight - 1 - bin;
            picture.set(x, y, uint8_t(255 * level), uint8_t(255 * level * level),
                        uint8_t(255 * level * (1.0 - level)));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
        return 2;
    }
    // The engine's decoder is an engine object and needs the engine.
    Jex engine;
    // Must be set before the first decode; the object lives until main returns, so the pointer
    // stays valid throughout.
    JEX = &engine;
    const std::string folder = argv[1];
    const std::vector<std::string> wanted(argv + 2, argv + argc);
    size_t totalBytes = 0;
    double totalSeconds = 0.0;
    int failures = 0;
    for (const mkaudio::AudioEntry& entry : mkaudio::audioEntries()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), entry.name) == wanted.end())
            continue;
        const auto start = std::chrono::steady_clock::now();
        // Only this call is timed; writing, decoding and drawing stay out of the figure.
        const std::vector<uint8_t> file = mkaudio::makeAudioFile(entry);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalBytes += file.size();
        totalSeconds += took;
        const std::string base = folder + "/" + entry.name;
        FILE* out = std::fopen((base + ".ogg").c_str(), "wb");
        const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
        // The order matters: a null file is never closed, while an open one is closed even after a
        // short write. Closing is checked too, since buffered data may fail to reach the disk only
        // then.
        if (!out || std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "%s: cannot write\n", base.c_str());
            ++failures;
            continue;
        }
        int rate = 0;
        // The figures come from the decoded file, so what encoding does to peak and edges is
        // included.
        const std::vector<float> samples = decode(file, rate);
        double sum = 0.0, squares = 0.0;
        float peak = 0.0f;
        for (float s : samples) {
            sum += s;
            squares += double(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
        // At least 1, so that an empty sound gives a mean and level of zero instead of a division
        // by zero.
        const double n = std::max<double>(1.0, double(samples.size()));
        PngPicture picture(kWidth, kWaveHeight + kSpectrumHeight);
        drawWave(picture, samples);
        drawSpectrum(picture, samples);
        // A failed picture counts as a failure, but the figures are still printed.
        if (!picture.save(base + ".png")) ++failures;
        std::printf(
            "%-22s %7zu bytes %6.2f s %5d Hz peak %.3f mean %+.4f rms %.3f ends %+.3f %+.3f  %.3f "
            "s\n",
            entry.name, file.size(), samples.size() / double(std::max(rate, 1)), rate, peak,
            sum / n, std::sqrt(squares / n), samples.empty() ? 0.0f : samples.front(),
            samples.empty() ? 0.0f : samples.back(), took);
    }
    std::printf("total %zu bytes, %.2f s to make one by one\n", totalBytes, totalSeconds);
    // Only a full run makes everything again in parallel. The files are dropped, as just the
    // elapsed time is wanted to set against the one-by-one total.
    if (wanted.empty()) {
        const auto start = std::chrono::steady_clock::now();
        mkaudio::makeAllAudioFiles(4);
        std::printf(
            "all on 4 threads: %.2f s\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return failures ? 1 : 0;
}
