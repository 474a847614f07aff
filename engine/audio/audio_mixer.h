#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

/// One bus of a mixer. A source routed here is scaled by this group's volume and by every ancestor's, up to
/// the root (Master). Handed out as shared_ptr that keeps its whole mixer alive.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    /// Own volume in decibels (0 unless an exposed parameter changed it).
    float volumeDecibels() const { return volumeDb_.load(std::memory_order_relaxed); }
    /// Linear gain of this group times all its ancestors'. Safe to call from the audio thread.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
        : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

    AudioMixer* mixer_;
    std::string name_;
    AudioMixerGroup* parent_;
    std::atomic<float> volumeDb_{0.0f};
};

/// A tree of groups with named parameters, each driving one group's volume in decibels. The layout is fixed
/// when the mixer is made, so the audio thread walks it without locks; parameter values are atomics.
class AudioMixer {
public:
    /// Lowest and highest volumes; at kMinDecibels a group is exactly silent rather than at 10^-4.
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    struct GroupDesc {
        std::string name;
        /// Empty for the root; otherwise a group listed earlier.
        std::string parent;
        /// Name of the exposed parameter that sets this group's volume, or empty.
        std::string volumeParameter;
    };

    /// Null (and logged) when the first group has a parent, a parent is unknown or a name repeats.
    static std::shared_ptr<AudioMixer> Create(std::string name, const std::vector<GroupDesc>& groups);

    /// The game's mixer: Master, with Effects, Music and VoiceChat routed into it, exposing "MasterVolume",
    /// "EffectsVolume", "MusicVolume" and "VoiceChatVolume".
    static std::shared_ptr<AudioMixer> CreateDefault();

    /// 10^(dB/20), and exactly 0 at or below kMinDecibels.
    static float DecibelsToGain(float decibels);
    /// 20 * log10(gain), with gain taken as at least 10^-4 so silence maps to kMinDecibels.
    static float GainToDecibels(float gain);

    const std::string& name() const { return name_; }

    /// Sets an exposed parameter, clamped to kMinDecibels..kMaxDecibels. False for an unknown name or a
    /// non-finite value (nothing changes).
    bool SetFloat(std::string_view parameter, float decibels);
    /// The current value of an exposed parameter; false for an unknown name.
    bool GetFloat(std::string_view parameter, float& decibels) const;
    /// Returns a parameter to its initial 0 dB; false for an unknown name.
    bool ClearFloat(std::string_view parameter);

    /// The group of that name, sharing ownership of the mixer; null when there is none.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    /// Every group whose name contains `subPath` (all of them for ""), in creation order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    /// The root group.
    std::shared_ptr<AudioMixerGroup> master() const;

private:
    struct Parameter {
        std::string name;
        AudioMixerGroup* group;
    };
    struct Token {};

public:
    AudioMixer(Token, std::string name) : name_(std::move(name)) {}

private:
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* group) const;
    const Parameter* FindParameter(std::string_view name) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
    std::weak_ptr<AudioMixer> self_;
};

}  // namespace engine
