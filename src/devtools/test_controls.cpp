/*
 * Builds the input wrapper from a JSON definition embedded in the code. The constructor passes
 * that text to the base class and then fetches the actions through the macro list in the header,
 * while Dispose releases the map's callbacks and then the base. The map and action names stand
 * both in the JSON and in the macro arguments, so a rename has to be made in both places.
 */
#include "src/devtools/test_controls.h"

namespace bw {

const char* TestControls::Definition() {
    // The raw string keeps quotes and line breaks as written and ends at the first closing
    // parenthesis followed by a quote, so the JSON must not contain that pair. The four key
    // bindings marked isPartOfComposite belong to the composite entry before them, so they have to
    // stay directly behind it.
    return R"({
    "name": "TestControls",
    "maps": [
        {
            "name": "TestGameplay",
            "id": "5b0c2f6e-1d7a-4c3e-9a51-7d2e8f0b4c11",
            "actions": [
                {
                    "name": "Move",
                    "type": "Value",
                    "id": "9e4a7c2d-3b18-4f60-8c95-2a1d6e7f0b32",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {"name": "", "id": "c3f1a8e2-7b40-4d9c-a6e5-0f2b9d1c7e43", "path": "<Gamepad>/leftStick",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": false, "isPartOfComposite": false},
                {"name": "WASD", "id": "1a7d3e9f-5c26-4b81-9f04-6e3c2a8d5b54", "path": "2DVector",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": true, "isPartOfComposite": false},
                {"name": "up", "id": "8f2b6c1e-4d93-4a7f-b3c8-5d0e1f9a2c65", "path": "<Keyboard>/w",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": false, "isPartOfComposite": true},
                {"name": "down", "id": "2e9c5a7d-6f14-4c3b-8d21-9a4f0e6b3d76", "path": "<Keyboard>/s",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": false, "isPartOfComposite": true},
                {"name": "left", "id": "7c4e1b8a-2d65-4f9e-a0b7-3c8d5e2f1a87", "path": "<Keyboard>/a",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": false, "isPartOfComposite": true},
                {"name": "right", "id": "4b1f8d3c-9e72-4a5d-b6c9-1e7a2f4d8c98", "path": "<Keyboard>/d",
                 "interactions": "", "processors": "", "groups": "", "action": "Move",
                 "isComposite": false, "isPartOfComposite": true}
            ]
        }
    ],
    "controlSchemes": []
})";
}

// The base is complete before the constructor body runs, so the lookup there already has the
// actions to search.
TestControls::TestControls()
    : InputActionWrapper(
          Definition()){BW_LOOKUP_INPUT_MAP(TestGameplay, BW_TEST_CONTROLS_TEST_GAMEPLAY_ACTIONS)}

      TestControls::~TestControls() = default;

// The callbacks are forgotten before the base disposes of what they were registered on. This
// override replaces the base version, so the explicit base call has to stay.
void TestControls::Dispose() {
    TestGameplayRefs_.callbacks.Forget();
    InputActionWrapper::Dispose();
}

// Counterpart of BW_DECLARE_INPUT_MAP in the header; map, interface and action list have to be the
// same in both.
BW_DEFINE_INPUT_MAP_CALLBACKS(TestControls, TestGameplay, ITestGameplayActions,
                              BW_TEST_CONTROLS_TEST_GAMEPLAY_ACTIONS)

}  // namespace bw
