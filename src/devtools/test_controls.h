#pragma once
#include "src/input/input_map_macros.h"

// The actions of the map TestGameplay, in definition order.
#define BW_TEST_CONTROLS_TEST_GAMEPLAY_ACTIONS(X) X(Move)

namespace bw {

/// The per-device input test's own small definition "TestControls": map "TestGameplay" with the value
/// action "Move" (a 2-vector, initial state checked) on the gamepad's left stick and a W/S/A/D composite.
class TestControls : public InputActionWrapper {
public:
    TestControls();
    ~TestControls() override;
    void Dispose() override;

    /// The definition as JSON.
    static const char* Definition();

    BW_DECLARE_INPUT_MAP(TestGameplay, ITestGameplayActions, BW_TEST_CONTROLS_TEST_GAMEPLAY_ACTIONS)
};

}  // namespace bw
