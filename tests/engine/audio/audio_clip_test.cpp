/*
 * Checks WAV and Ogg Vorbis decoding, WAV encoding and the limits on clips that can be created.
 * Small writers assemble file images byte by byte or bit by bit, so a test can break one header
 * value or cut a file at a known place and then compare the samples or the reported reason.
 * Decoding from memory returns its reason through a string, while loading from disk reports to the
 * log, so those tests subscribe to log messages and unsubscribe before the captured list goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_codec.h"
#include "engine/core/log.h"

#include <cmath>

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, as RIFF needs, whatever the byte order of the host: 0x0B1A becomes 1A
// 0B.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Reads exactly four characters, so a shorter tag has to be padded with spaces, as "fmt " is.
void PutTag(Bytes& b, const char* tag) {
    // Byte by byte: g++ 12 at -O2 misreads a range insert from a string literal as an overflow.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

/// A WAV file written by hand, so the decoder is checked against the format rather than against our encoder.
struct WavLayout {
    // 1 stands for integer PCM and 3 for IEEE float.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Added to the computed block size; a non-zero value makes the header contradict its own
    // channel count and bit depth.
    int blockAlignDelta = 0;
    Bytes samples;
    bool junkChunkFirst = false;
    // Leaves the data chunk without the format description that must precede it.
    bool omitFmt = false;
};

// The body is built first because the RIFF header stores its size, which counts the WAVE tag but
// not the first eight bytes. Four 16-bit mono samples give 4 + 24 + 16 = 44 bytes of body and a
// file of 52.
Bytes BuildWav(const WavLayout& s) {
    Bytes body;
    PutTag(body, "WAVE");
    if (s.junkChunkFirst) {
        PutTag(body, "LIST");
        Put32(body, 3);  // odd size: the reader must skip the pad byte too
        body.insert(body.end(), {'a', 'b', 'c', 0});
    }
    if (!s.omitFmt) {
        PutTag(body, "fmt ");
        Put32(body, 16);
        Put16(body, s.format);
        Put16(body, s.channels);
        Put32(body, s.rate);
        // Integer division drops fractions: 16-bit mono gives 2, 12-bit mono gives 1 and 4-bit
        // mono gives 0. The byte rate on the next line uses the altered value too.
        const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
        Put32(body, s.rate * align);
        Put16(body, align);
        Put16(body, s.bits);
    }
    PutTag(body, "data");
    Put32(body, static_cast<uint32_t>(s.samples.size()));
    body.insert(body.end(), s.samples.begin(), s.samples.end());
    Bytes file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The cast keeps the two's complement bits, so -32768 is stored as 00 80.
Bytes Pcm16(std::initializer_list<int16_t> values) {
    Bytes b;
    for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
    return b;
}

/// Bits written least-significant first, as Vorbis packs them.
class BitWriter {
public:
    // Fills the current byte from bit 0 upwards and starts a new one when it is full. Writing 8 in
    // four bits twice sets bit 3 and then bit 7, giving 0x88. The count must not exceed 32,
    // because shifting a 32-bit value further is undefined.
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<unsigned char>(1 << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void PutBytes(std::string_view text) {
        for (char c : text) Put(static_cast<unsigned char>(c), 8);
    }
    Bytes bytes() const { return bytes_; }

private:
    Bytes bytes_;
    // Bits taken in the last byte, from 0 to 7; 0 means the next bit needs a new byte. Bits left
    // over at the end of a packet stay zero.
    int used_ = 0;
};

// Ogg's CRC takes the highest bit first, starts at 0 and has no final inversion, so the common
// reflected CRC-32 routines give a different result. The page's own CRC field must be zero while
// this runs.
uint32_t OggCrc(const Bytes& page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Puts whole packets on one page. The number of lacing values is stored in a single byte, so the
// packets of a page may need at most 255 of them. Flag 0x02 marks the first page of a stream and
// 0x04 the last.
void AppendOggPage(Bytes& file, const std::vector<Bytes>& packets, uint8_t flags, uint64_t granule,
                   uint32_t seq) {
    Bytes page;
    PutTag(page, "OggS");
    page.push_back(0);
    page.push_back(flags);
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<unsigned char>(granule >> (8 * i)));
    Put32(page, 0x0B1Au);  // stream serial
    Put32(page, seq);
    Put32(page, 0);  // CRC, filled in below
    Bytes lacing, body;
    for (const Bytes& p : packets) {
        size_t left = p.size();
        // A lacing value below 255 ends a packet, so 300 bytes become 255 and 45, and exactly 255
        // bytes need a closing 0. An empty packet still gets one 0.
        while (left >= 255) {
            lacing.push_back(255);
            left -= 255;
        }
        lacing.push_back(static_cast<unsigned char>(left));
        body.insert(body.end(), p.begin(), p.end());
    }
    page.push_back(static_cast<unsigned char>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), body.begin(), body.end());
    const uint32_t crc = OggCrc(page);
    // The CRC field starts at 4 + 1 + 1 + 8 + 4 + 4 = 22, after the tag, version, flags, granule
    // position, serial and sequence number.
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    file.insert(file.end(), page.begin(), page.end());
}

/// The smallest Ogg Vorbis stream we can write by hand: one mode of 256-sample blocks whose every channel's
/// floor is marked unused, so `blocks` audio packets decode to (blocks - 1) * 128 frames of silence. No
/// encoder needed.
Bytes SilentOggVorbis(int channels, uint32_t rate, int blocks) {
    // Vorbis wants three header packets in the order 1, 3, 5, and each opens with that type byte
    // and the word "vorbis". Field widths and their order are fixed, so a field that is left out
    // shifts all that follow it in the packet.
    BitWriter id;
    id.Put(1, 8);
    id.PutBytes("vorbis");
    id.Put(0, 32);
    id.Put(static_cast<uint32_t>(channels), 8);
    id.Put(rate, 32);
    id.Put(0, 32);
    id.Put(0, 32);
    id.Put(0, 32);
    id.Put(8, 4);  // short blocks 2^8
    id.Put(8, 4);  // long blocks 2^8
    // The framing bit has to be set, or a decoder must reject the header.
    id.Put(1, 1);
    BitWriter comment;
    comment.Put(3, 8);
    comment.PutBytes("vorbis");
    // The length of the vendor string that follows; after it comes a count of zero user comments.
    comment.Put(4, 32);
    comment.PutBytes("test");
    comment.Put(0, 32);
    comment.Put(1, 1);
    BitWriter setup;
    setup.Put(5, 8);
    setup.PutBytes("vorbis");
    // The setup header stores its counts less one, so a 0 here and in the later count fields means
    // one item. Codeword lengths are stored the same way, and two codewords of one bit fill the
    // code tree completely.
    setup.Put(0, 8);          // one codebook:
    setup.Put(0x564342, 24);  //   sync
    setup.Put(1, 16);         //   dimensions
    setup.Put(2, 24);         //   entries
    setup.Put(0, 1);          //   not ordered
    setup.Put(0, 1);          //   not sparse
    setup.Put(0, 5);          //   both codewords one bit long
    setup.Put(0, 5);
    setup.Put(0, 4);  //   no lookup
    setup.Put(0, 6);  // one time-domain placeholder
    setup.Put(0, 16);
    setup.Put(0, 6);  // one floor, type 1, no partitions
    setup.Put(1, 16);
    setup.Put(0, 5);
    setup.Put(0, 2);  //   multiplier 1
    setup.Put(4, 4);  //   range bits
    setup.Put(0, 6);  // one residue, type 0, covering nothing
    // After the type, begin and end are both 0, so the residue covers no values and the audio
    // packets need to carry none.
    setup.Put(0, 16);
    setup.Put(0, 24);
    setup.Put(0, 24);
    setup.Put(0, 24);
    setup.Put(0, 6);
    setup.Put(0, 8);
    setup.Put(0, 3);
    setup.Put(0, 1);
    setup.Put(0, 6);  // one mapping, type 0: one submap, no coupling
    setup.Put(0, 16);
    setup.Put(0, 1);
    setup.Put(0, 1);
    setup.Put(0, 2);
    setup.Put(0, 8);
    setup.Put(0, 8);
    setup.Put(0, 8);
    setup.Put(0, 6);  // one mode: short blocks, mapping 0
    setup.Put(0, 1);
    setup.Put(0, 16);
    setup.Put(0, 16);
    setup.Put(0, 8);
    setup.Put(1, 1);  // framing

    Bytes file;
    // The identification header must be alone on the first page. Both header pages have granule
    // position 0, as no audio frame ends on them.
    AppendOggPage(file, {id.bytes()}, 0x02, 0, 0);
    AppendOggPage(file, {comment.bytes(), setup.bytes()}, 0x00, 0, 1);
    // An audio packet: type bit 0, then per channel a 0 bit for "floor unused"; pad to a byte.
    const std::vector<Bytes> audio(static_cast<size_t>(blocks), Bytes{0});
    // The first block has no predecessor to overlap with and yields no frames, so 11 blocks end at
    // frame 10 * 128 = 1280. The block count must lie between 1 and 255, since each one-byte
    // packet takes one lacing value on this single page.
    AppendOggPage(file, audio, 0x04, static_cast<uint64_t>(blocks - 1) * 128, 2);
    return file;
}
}  // namespace

TEST(WavCodec, RoundTripKeepsSamplesRateAndChannels) {
    std::vector<float> data;
    // The channels are interleaved: a sine on the first, and on the second a ramp that runs from
    // -1 to exactly 1, so both ends of the range are encoded.
    for (int i = 0; i < 441; ++i) {
        data.push_back(std::sin(i * 0.1f) * 0.9f);
        data.push_back(-1.0f + 2.0f * i / 440.0f);
    }
    auto clip = AudioClip::Create("tone", data, 2, 44100);
    ASSERT_TRUE(clip);
    // 16-bit storage may move a sample by up to one step of 1/32767, while float storage must
    // return it unchanged.
    for (auto [format, tolerance] :
         {std::pair{WavSampleFormat::Pcm16, 1.0f / 32767.0f}, std::pair{WavSampleFormat::Float32, 0.0f}}) {
        const Bytes bytes = WavCodec::Encode(*clip, format);
        std::string error;
        auto back = AudioClip::DecodeWav("back", bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->channels(), 2);
        EXPECT_EQ(back->frequency(), 44100);
        EXPECT_EQ(back->samples(), 441);
        EXPECT_FLOAT_EQ(back->length(), 0.01f);
        for (size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(back->data()[i], data[i], tolerance) << i;
    }
}

TEST(WavCodec, SaveWritesAFileThatLoadReadsBack) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The folder is not created here, so saving has to do that.
    const auto dir = std::filesystem::temp_directory_path() / ("bw-wav-" + std::to_string(::getpid()));
    auto clip = AudioClip::Create("c", {0.5f, -0.25f, 0.0f}, 1, 22050);
    ASSERT_TRUE(WavCodec::Save(dir / "c.wav", *clip, WavSampleFormat::Float32));
    auto back = AudioClip::Load(dir / "c.wav");
    ASSERT_TRUE(back);
    // A loaded clip takes its name from the file name without the extension.
    EXPECT_EQ(back->name(), "c");
    EXPECT_EQ(back->frequency(), 22050);
    EXPECT_FLOAT_EQ(back->Sample(1, 0), -0.25f);
    std::filesystem::remove_all(dir);
}

TEST(WavCodec, ReadsIntegerAndFloatFormatsAndSkipsOtherChunks) {
    struct Case {
        const char* what;
        WavLayout layout;
        std::vector<float> expected;
    };
    Bytes f32;
    for (float v : {0.25f, -0.5f}) {
        uint32_t u;
        // Copies the bit pattern of the float, so that Put32 can write it in the file's byte
        // order.
        std::memcpy(&u, &v, 4);
        Put32(f32, u);
    }
    // Expected values are the stored number over half the range: 16384 / 32768 = 0.5, and 0x400000
    // / 0x800000 = 0.5 at 24 bits. 8-bit samples are unsigned around 128, so 192 gives (192 - 128)
    // / 128 = 0.5 and 0 gives -1.
    const std::vector<Case> cases = {
        {"16-bit", {.samples = Pcm16({0, 16384, -32768})}, {0.0f, 0.5f, -1.0f}},
        {"8-bit unsigned", {.bits = 8, .samples = {128, 192, 0}}, {0.0f, 0.5f, -1.0f}},
        {"24-bit", {.bits = 24, .samples = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}}, {0.5f, -0.5f}},
        {"32-bit float", {.format = 3, .bits = 32, .samples = f32}, {0.25f, -0.5f}},
        {"after an odd-sized chunk", {.samples = Pcm16({8192}), .junkChunkFirst = true}, {0.25f}},
    };
    for (const Case& c : cases) {
        std::string error;
        // The names passed here have no file extension, so the format has to be recognised from
        // the bytes.
        auto clip = AudioClip::Decode(c.what, BuildWav(c.layout), &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        ASSERT_EQ(clip->samples(), static_cast<int>(c.expected.size())) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(clip->Sample(static_cast<int>(i), 0), c.expected[i]) << c.what << " #" << i;
    }
}

TEST(WavCodec, MalformedFilesGiveAReasonNotAClip) {
    const Bytes good = BuildWav({.samples = Pcm16({1, 2, 3, 4})});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reasonContains;
    };
    // The intact file has 52 bytes. Cutting 3 leaves 5 of the 8 data bytes the header announces,
    // and keeping only 24 leaves 4 of the 16 format bytes after the 20 bytes before them. The
    // ADPCM case also has a block size of 0, but the sample format must be the reason given.
    const std::vector<Case> cases = {
        {"empty", {}, "neither"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither"},
        {"only the RIFF tag", {'R', 'I', 'F', 'F'}, "RIFF"},
        {"cut inside the data", Bytes(good.begin(), good.end() - 3), "truncated data"},
        {"cut inside fmt", Bytes(good.begin(), good.begin() + 24), "truncated fmt"},
        {"no fmt chunk", BuildWav({.samples = Pcm16({1}), .omitFmt = true}), "before fmt"},
        {"ADPCM", BuildWav({.format = 2, .bits = 4, .samples = {1, 2}}), "unsupported sample format"},
        {"12-bit", BuildWav({.bits = 12, .samples = {1, 2}}), "unsupported sample format"},
        {"no channels", BuildWav({.channels = 0, .samples = {1, 2}}), "channel"},
        {"rate 0", BuildWav({.rate = 0, .samples = {1, 2}}), "sample rate"},
        {"wrong block size", BuildWav({.blockAlignDelta = 1, .samples = {1, 2}}), "block size"},
        {"no samples", BuildWav({.samples = {}}), "no samples"},
    };
    for (const Case& c : cases) {
        // A fresh string per case keeps an earlier reason from satisfying the check.
        std::string error;
        EXPECT_FALSE(AudioClip::Decode("bad", c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reasonContains), std::string::npos) << c.what << ": '" << error << "'";
    }
}

TEST(AudioClip, LoadLogsMissingAndDamagedFiles) {
    std::vector<std::string> errors;
    // The handler refers to a local list, so it must be removed before this function returns. The
    // checks up to the Unsubscribe call are non-fatal, which means that call is reached even when
    // one of them fails.
    const int sub = Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, LogType t) {
        if (t == LogType::Error) errors.emplace_back(m);
    });
    const auto dir = std::filesystem::temp_directory_path() / ("bw-clip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Bytes wav = BuildWav({.samples = Pcm16({1, 2, 3, 4})});
    // The header still announces 8 data bytes, but only 6 remain.
    wav.resize(wav.size() - 2);
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // Load opens it.
    std::ofstream(dir / "cut.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), wav.size());
    // The opening tag is enough to have the file treated as Ogg; the failure then comes from the
    // Vorbis decoder.
    std::ofstream(dir / "fake.ogg", std::ios::binary) << "OggS but nothing of a Vorbis stream follows";

    EXPECT_FALSE(AudioClip::Load(dir / "missing.wav"));
    EXPECT_FALSE(AudioClip::Load(dir / "cut.wav"));
    EXPECT_FALSE(AudioClip::Load(dir / "fake.ogg"));
    Log::messageReceived().Unsubscribe(sub);
    std::filesystem::remove_all(dir);

    // Exactly one error per failed load, in call order, is what lets the checks below use fixed
    // indexes.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("missing.wav"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("truncated data"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("Ogg Vorbis"), std::string::npos) << errors[2];
}

TEST(AudioClip, CreateRejectsClipsThatCannotPlay) {
    EXPECT_FALSE(AudioClip::Create("empty", {}, 1, 48000));
    // Three values cannot be split into whole frames of two channels.
    EXPECT_FALSE(AudioClip::Create("half frame", {0.f, 0.f, 0.f}, 2, 48000));
    EXPECT_FALSE(AudioClip::Create("no channels", {0.f}, 0, 48000));
    EXPECT_FALSE(AudioClip::Create("no rate", {0.f}, 1, 0));
    auto ok = AudioClip::Create("ok", std::vector<float>(96000, 0.f), 2, 48000);
    ASSERT_TRUE(ok);
    // samples() counts frames, not values: 96000 values over 2 channels are 48000 frames, which is
    // one second at this rate.
    EXPECT_EQ(ok->samples(), 48000);
    EXPECT_FLOAT_EQ(ok->length(), 1.0f);
    EXPECT_EQ(ok->Sample(48000, 0), 0.0f);  // past the end reads silence, not memory
}

TEST(AudioClip, DecodesOggVorbisWithItsRateChannelsAndLength) {
    // Eleven blocks give ten overlaps of 128 frames.
    const Bytes ogg = SilentOggVorbis(2, 22050, 11);
    std::string error;
    auto clip = AudioClip::Decode("silence", ogg, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 10 * 128);
    for (float v : clip->data()) ASSERT_EQ(v, 0.f);

    // A stream cut anywhere gives a reason, or at most the frames that are there; never a crash.
    for (size_t cut = 1; cut < ogg.size(); ++cut) {
        error.clear();
        auto part = AudioClip::Decode("cut", std::span(ogg.data(), cut), &error);
        if (part) {
            EXPECT_LE(part->samples(), 10 * 128) << cut;
        } else {
            EXPECT_FALSE(error.empty()) << cut;
        }
    }
}

// Files that crashed the old Ogg decoder, bombs and values the mixer cannot play, through the loader's
// real entry point: each is refused with a reason, or decodes to samples that are finite and in -1..1.
TEST(AudioClip, HostileFilesAreRefusedWithAReason) {
    const std::filesystem::path hostile = std::filesystem::path(BLADEWORK_TEST_DATA_DIR) / "hostile";
    // A file that cannot be opened yields an empty vector, not an exception.
    auto file = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // Both overlong cases pass the limit of 1200 frames at 1 Hz: 12 Ogg blocks decode to 11 * 128
    // = 1408 frames, and the WAV holds 1201 frames of two bytes, one more than allowed.
    const std::vector<Case> cases = {
        {"vorbis_crash_208.ogg", file(hostile / "vorbis_crash_208.ogg"), "Ogg Vorbis: "},
        {"vorbis_crash_119.ogg", file(hostile / "vorbis_crash_119.ogg"), "Ogg Vorbis: "},
        {"three channels of Ogg", SilentOggVorbis(3, 22050, 4), "mono or stereo"},
        {"three channels of WAV", BuildWav({.channels = 3, .samples = Pcm16({1, 2, 3})}), "mono or stereo"},
        // At 1 Hz twenty minutes are 1200 frames.
        {"an Ogg longer than 20 minutes", SilentOggVorbis(1, 1, 12), "longer than 20 minutes"},
        {"a WAV longer than 20 minutes", BuildWav({.rate = 1, .samples = Bytes(2 * 1201, 0)}),
         "longer than 20 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(AudioClip::Decode("bad", c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Exactly twenty minutes still loads.
    EXPECT_TRUE(AudioClip::Decode("long", BuildWav({.rate = 1, .samples = Bytes(2 * 1200, 0)})));
}

TEST(AudioClip, FloatSamplesBeyondFullScaleAreClampedAndNonFiniteOnesSilenced) {
    auto floats = [](const std::vector<double>& values, int bits) {
        Bytes b;
        for (double v : values) {
            if (bits == 64) {
                uint64_t u;
                std::memcpy(&u, &v, sizeof u);
                // The low half goes first, so the two 32-bit writes form one little-endian 64-bit
                // value.
                Put32(b, uint32_t(u));
                Put32(b, uint32_t(u >> 32));
            } else {
                const float f = float(v);
                uint32_t u;
                std::memcpy(&u, &f, sizeof u);
                Put32(b, u);
            }
        }
        return b;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (int bits : {32, 64}) {
        SCOPED_TRACE(bits);
        const std::vector<double> values = {0.5, 1e300, -1e300, 1e30, -1e30, inf, -inf, std::nan("")};
        auto clip = AudioClip::Decode(
            "loud", BuildWav({.format = 3, .bits = uint16_t(bits), .samples = floats(values, bits)}));
        ASSERT_TRUE(clip);
        const std::vector<float> got(clip->data().begin(), clip->data().end());
        // Finite values beyond full scale are clamped to 1 or -1, while infinities and NaN become
        // 0. 1e300 does not fit a float and is already infinite when written at 32 bits, so it
        // turns into 0 there but into 1 at 64 bits. 1e30 fits both and is clamped in both.
        const std::vector<float> expected = bits == 64 ? std::vector<float>{0.5f, 1, -1, 1, -1, 0, 0, 0}
                                                       : std::vector<float>{0.5f, 0, 0, 1, -1, 0, 0, 0};
        EXPECT_EQ(got, expected);
    }
}

TEST(AudioClip, AFolderWhereASoundShouldBeIsRefusedNotThrown) {
    const auto dir = std::filesystem::temp_directory_path() / ("bw-folder-" + std::to_string(::getpid()));
    // Creates a folder under the name of a sound file, so the path exists but has no contents to
    // read as audio.
    std::filesystem::create_directories(dir / "hit.wav");
    std::vector<std::string> errors;
    const int sub = Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, LogType t) {
        if (t == LogType::Error) errors.emplace_back(m);
    });
    EXPECT_FALSE(AudioClip::Load(dir / "hit.wav"));
    Log::messageReceived().Unsubscribe(sub);
    std::filesystem::remove_all(dir);
    // The refusal must be logged once and not thrown: an exception leaving Load would fail the
    // test before this point.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("folder"), std::string::npos) << errors[0];
}
