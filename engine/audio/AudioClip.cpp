/*
 * Builds clips from float or 16-bit samples and writes finished clips out as WAV. Both factories
 * bring their input into float form and pass it to the constructor, which settles channels and
 * frame count and draws the id from a process-wide atomic counter. SaveWav goes the other way,
 * writing a header and then the samples as little-endian 16-bit values.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/audio/Audio.h"

namespace eng {

namespace {
std::atomic<uint64_t> gNextClipId{1};
}

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), data_(std::move(samples)), id_(gNextClipId++) {
    // Pads an odd stereo buffer so the last frame is whole: 5 samples become 6, which makes 3
    // frames.
    if (channels_ == 2 && data_.size() % 2 != 0) data_.push_back(0.0f);
    frames_ = data_.size() / static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int channels, std::vector<float> samples) {
    // NaN needs its own test because std::clamp would let it through; it and the infinities become
    // silence.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_shared<AudioClip>(std::move(name), channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::string name, int channels, const int16_t* samples,
                                                size_t sampleCount) {
    std::vector<float> data(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) data[i] = static_cast<float>(samples[i]) / 32768.0f;
    return std::make_shared<AudioClip>(std::move(name), channels, std::move(data));
}

namespace {
void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>((v >> 8) & 0xff),
                          static_cast<unsigned char>((v >> 16) & 0xff), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
}  // namespace

bool SaveWav(const AudioClip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t channels = static_cast<uint32_t>(clip.channels());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.data().size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of fmt chunk, 8 of data header,
    // then the samples.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, static_cast<uint16_t>(channels));
    Put32(f, AudioClip::kFrequency);
    Put32(f, AudioClip::kFrequency * channels * 2);
    Put16(f, static_cast<uint16_t>(channels * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    for (float s : clip.data()) {
        // Scaling by 32767 keeps +1 inside int16 range; -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    // The error flag must be read before fclose ends the stream; fclose itself can still fail
    // while flushing.
    const bool ok = std::ferror(f) == 0;
    return (std::fclose(f) == 0) && ok;
}

}  // namespace eng
