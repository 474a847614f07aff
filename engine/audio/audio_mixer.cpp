/*
 * Builds a validated tree of volume groups and turns their decibel settings into one linear gain
 * per group. Create lays out groups and parameters once; afterwards only the atomic volumes
 * change, through SetFloat and ClearFloat, while EffectiveGain reads them up the parent chain.
 * Groups are handed out through Share, which ties their lifetime to the mixer.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

// Gains multiply along the chain: a group at -20 dB under a root at -20 dB gives 0.1 * 0.1 = 0.01.
// One silent ancestor makes the result 0.
float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        gain *= AudioMixer::DecibelsToGain(g->volumeDecibels());
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= kMinDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    return 20.0f * std::log10(std::max(gain, 0.0001f));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, const std::vector<GroupDesc>& groups) {
    auto mixer = std::make_shared<AudioMixer>(Token{}, name);
    // Must be set before the loop below: FindGroup goes through Share, which returns null without
    // it, and the check for repeated names would then never trigger.
    mixer->self_ = mixer;
    // Each failure logs its reason and returns null, and the half-built mixer is freed with the
    // local pointer.
    auto fail = [&](const std::string& why) {
        Log::Error("AudioMixer '" + name + "': " + why);
        return nullptr;
    };
    if (groups.empty()) return fail("no groups");
    for (size_t i = 0; i < groups.size(); ++i) {
        const GroupDesc& desc = groups[i];
        if (desc.name.empty()) return fail("a group has no name");
        if (mixer->FindGroup(desc.name)) return fail("group '" + desc.name + "' appears twice");
        AudioMixerGroup* parent = nullptr;
        if (i == 0) {
            if (!desc.parent.empty()) return fail("the first group '" + desc.name + "' must be the root");
        } else {
            // Searches only the groups built so far, so a parent must come earlier in the list. A
            // group can not be its own parent, and cycles can not form.
            auto found = std::find_if(mixer->groups_.begin(), mixer->groups_.end(),
                                      [&](const auto& g) { return g->name() == desc.parent; });
            if (found == mixer->groups_.end())
                return fail("group '" + desc.name + "' has unknown parent '" + desc.parent + "'");
            parent = found->get();
        }
        // The constructor is private to this friend class, so make_unique could not call it. Each
        // group has its own allocation, so the raw parent and parameter pointers stay valid as the
        // vector grows.
        mixer->groups_.emplace_back(new AudioMixerGroup(mixer.get(), desc.name, parent));
        if (!desc.volumeParameter.empty()) {
            if (mixer->FindParameter(desc.volumeParameter))
                return fail("parameter '" + desc.volumeParameter + "' appears twice");
            mixer->parameters_.push_back({desc.volumeParameter, mixer->groups_.back().get()});
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    return Create("AudioMixer", {{"Master", "", "MasterVolume"},
                                 {"Effects", "Master", "EffectsVolume"},
                                 {"Music", "Master", "MusicVolume"},
                                 {"VoiceChat", "Master", "VoiceChatVolume"}});
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const Parameter* p = FindParameter(parameter);
    if (!p || !std::isfinite(decibels)) return false;
    // Relaxed order is enough, as each volume stands alone and guards no other data.
    p->group->volumeDb_.store(std::clamp(decibels, kMinDecibels, kMaxDecibels), std::memory_order_relaxed);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    decibels = p->group->volumeDecibels();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    p->group->volumeDb_.store(0.0f, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup* group) const {
    auto owner = self_.lock();
    if (!owner || !group) return nullptr;
    // Shares the mixer's reference count but points at the group, so holding a group keeps its
    // parents alive too.
    return std::shared_ptr<AudioMixerGroup>(owner, group);
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return Share(g.get());
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : groups_)
        if (g->name().find(subPath) != std::string::npos) out.push_back(Share(g.get()));
    return out;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::master() const {
    // Create puts the root first and nothing reorders the list.
    return groups_.empty() ? nullptr : Share(groups_.front().get());
}

}  // namespace engine
