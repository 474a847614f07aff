#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_health.h"

namespace bwtest {

/// A networked client as the fighter library sees it: active, client only, no server.
struct ClientSession : engine::Component, bw::INetworkSession {
    bool IsActive() const override { return true; }
    bool IsClientOnly() const override { return true; }
    bool IsClientActive() const override { return true; }
    bool IsServer() const override { return false; }
    uint32_t NetworkIdOf(const engine::GameObject&) const override { return 0; }
    void InitPlayerHealthOnControllers(bw::PlayerHealth&) override {}
};

}  // namespace bwtest
