// The editor's timeline: its dot pool, redraw, current time, keyframe selection and keyframe drag.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "src/core/generic.h"
#include "src/editor/command_invoker.h"
#include "src/editor/editor_text.h"
#include "src/editor/keyframe_commands.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/timeline_layout.h"
#include "src/movesets/move_set.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/tooltip_manager.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"

namespace bw {

using BasicUI::UISettings;
using Utils::UIHelpers;

using engine::Vector2;

namespace {

// Dots and lines are parked here, far left of their anchor, instead of being deactivated, so
// hiding and showing one is only a change of position.
constexpr Vector2 kHidden{-1000, 0};

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::RectTransform>() : nullptr;
}

// The anchor is the left middle of the parent, so an x of 0 is the row's left edge. The line takes
// no raycasts, otherwise it would cover the dots beneath it for the pointer.
engine::GameObject* CreateLine(const char* name, engine::Transform* parent, engine::Color color) {
    engine::GameObject* line = engine::GameObject::Create(name, parent);
    auto* rect = line->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    rect->sizeDelta = {1, TimelineLayout::kRowHeight};
    auto* image = line->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return line;
}

}  // namespace

void MoveDot::UpdatePosition() const {
    if (rectTransform) rectTransform->anchoredPosition = {positionX, positionY};
}

// Letting go of the keyframe matters: a pooled dot that kept its shared pointer would hold a
// deleted keyframe alive.
void MoveDot::Disable() {
    SingleMove = nullptr;
    if (rectTransform) rectTransform->anchoredPosition = kHidden;
    // Out of sight is not out of reach: pooled dots would cost every pointer raycast.
    if (dotImage) dotImage->raycastTarget = false;
}

// Only the raycast comes back. The dot stays at kHidden until the caller gives it a position and
// calls UpdatePosition.
void MoveDot::Enable() {
    if (dotImage) dotImage->raycastTarget = true;
}

// Read from the screen on each call, so a redraw after a resize spreads the keyframes over the new
// width.
float MoveSetEditor::TimelineWidth() const {
    return float(engine::Screen::width()) - TimelineLayout::kPanelInset;
}

// Builds the row once, from the outside in: row, joint panel, the two lines, then the dots. The
// joint panel has to exist before the pool is filled, because CreateNewMoveDot parents each dot to
// it. Without a moves panel nothing is built, and the null checks in the redraw methods cover that
// case.
void MoveSetEditor::InitMoveDot() {
    engine::GameObject* panel = timeLineMovesPanel.get();
    if (!panel) return;
    // The row comes from the field if it is set, else from a child with the known name, and is
    // created only when both are missing.
    engine::GameObject* row = timeLineRowPanel.get();
    if (!row)
        if (engine::Transform* found = panel->transform()->Find("TimeLineMovePanel1"))
            row = found->gameObject();
    if (!row) {
        row = engine::GameObject::Create("TimeLineMovePanel1", panel->transform());
        auto* rect = row->AddComponent<engine::RectTransform>();
        // Top left of the moves panel, so the dots' x counts from the row's left edge.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->anchoredPosition = {-10, 0};
        row->AddComponent<engine::Image>()->color = UISettings::BasicSubPanelColor();
    }
    row->transform()->SetLocalScale(engine::Vector3::one);
    timeLineRowPanel = engine::Ref<engine::GameObject>(row);
    timeLineRowRectTransform = engine::Ref<engine::RectTransform>(RectOf(timeLineRowPanel));

    engine::GameObject* joints = engine::GameObject::Create("timeLineJointPanel", row->transform());
    auto* jointsRect = joints->AddComponent<engine::RectTransform>();
    jointsRect->anchorMin = jointsRect->anchorMax = jointsRect->pivot = {0, 1};
    jointsRect->anchoredPosition = {0, 0};
    timeLineJointPanel = engine::Ref<engine::GameObject>(joints);
    timeLineJointRectTransform = engine::Ref<engine::RectTransform>(jointsRect);

    timeLineIndicatorPanel =
        engine::Ref<engine::GameObject>(CreateLine("timeLineIndicator", row->transform(), {1, 0, 0, 1}));
    timeLineRectTransform = engine::Ref<engine::RectTransform>(RectOf(timeLineIndicatorPanel));
    timeLinePlayMoveIndicatorPanel = engine::Ref<engine::GameObject>(
        CreateLine("timeLinePlayMoveIndicator", row->transform(), {0, 1, 0, 1}));
    timeLinePlayMoveRectTransform =
        engine::Ref<engine::RectTransform>(RectOf(timeLinePlayMoveIndicatorPanel));
    // Places the new play line at once; with nothing playing it would otherwise rest at the row's
    // left edge.
    UpdateTimelinePlayMoveIndicator();

    if (engine::Transform* parent = panel->transform()->parent())
        timeLineHolderRectTransform =
            engine::Ref<engine::RectTransform>(parent->gameObject()->GetComponent<engine::RectTransform>());
    moveDots.reserve(kDotCapacity);
    pool_moveDot.reserve(kDotCapacity);
    // The pool starts with kDotPoolStart hidden dots and is no upper limit: GetMoveDotFromPool
    // makes another when it runs dry.
    for (int i = 0; i < kDotPoolStart; ++i) pool_moveDot.push_back(CreateNewMoveDot());
}

MoveDot MoveSetEditor::CreateNewMoveDot() {
    MoveDot dot;
    // The two counts are joined as text: the first fill gives moveDot00, moveDot01 and so on, and
    // a dot made with 40 shown and the pool empty is moveDot400.
    dot.Name = "moveDot" + std::to_string(moveDots.size()) + std::to_string(pool_moveDot.size());
    engine::GameObject* object =
        engine::GameObject::Create(dot.Name, timeLineJointPanel ? timeLineJointPanel->transform() : nullptr);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->sizeDelta = {10, 10};
    dot.rectTransform = engine::Ref<engine::RectTransform>(rect);
    dot.tooltipItem = engine::Ref<TooltipItem>(object->AddComponent<TooltipItem>());
    dot.dotImage = engine::Ref<engine::Image>(object->AddComponent<engine::Image>());
    dot.Disable();
    return dot;
}

// The dot comes back enabled but still hidden and without a keyframe. The caller must fill it in
// and put it in moveDots, since ClearTimeLine returns only the dots it finds there.
MoveDot MoveSetEditor::GetMoveDotFromPool() {
    MoveDot dot;
    if (pool_moveDot.empty()) {
        dot = CreateNewMoveDot();
    } else {
        dot = std::move(pool_moveDot.back());
        pool_moveDot.pop_back();
    }
    dot.Enable();
    return dot;
}

void MoveSetEditor::ReturnMoveDotToPool(MoveDot dot) {
    dot.Disable();
    pool_moveDot.push_back(std::move(dot));
}

// Dots go back last first and are taken from the pool's end, so a redraw hands them out in the
// same order. Shown dots A, B, C are pushed as C, B, A, and the next three requests yield A, B, C
// again.
void MoveSetEditor::ClearTimeLine() {
    while (!moveDots.empty()) {
        MoveDot dot = std::move(moveDots.back());
        moveDots.pop_back();
        ReturnMoveDotToPool(std::move(dot));
    }
}

// Redraws everything from the current move, slider time and selection, so whoever changes one of
// these calls this afterwards. All shown dots return to the pool first; pointers or iterators into
// moveDots do not survive the call.
void MoveSetEditor::UpdateTimeLineMoves() {
    ClearTimeLine();
    const float screenWidth = float(engine::Screen::width());
    const float rowWidth = screenWidth - TimelineLayout::kRowInset, width = TimelineWidth();
    if (timeLineRowRectTransform)
        timeLineRowRectTransform->sizeDelta = {rowWidth, TimelineLayout::kRowHeight};
    if (timeLineJointRectTransform)
        timeLineJointRectTransform->sizeDelta = {width, TimelineLayout::kRowHeight};
    float height = TimelineLayout::kRowHeight;

    if (selectedMove) {
        // A null joint list tells the layout that no filter applies.
        const bool filter = TimelineLayout::FilterApplies(selectedJointTypes.size(), jointFilterItems.size());
        const TimelineLayout::Result layout = TimelineLayout::Layout(
            selectedMove->jointMoveList, selectedMove->duration, width,
            filter ? &selectedJointTypes : nullptr, selectedSingleMove.get(), selectedJointMoves);
        for (const TimelineLayout::Dot& placed : layout.dots) {
            MoveDot dot = GetMoveDotFromPool();
            dot.SetPosition(placed.x, placed.y);
            dot.UpdatePosition();
            if (dot.dotImage) dot.dotImage->color = placed.color;
            // The layout refers to keyframes by index into the jointMoveList it was given, so that
            // list must not change between the layout and this loop. The tooltip below reads the
            // joint through this pointer and has to come after it.
            dot.SingleMove = selectedMove->jointMoveList[placed.keyframe];
            if (dot.tooltipItem)
                dot.tooltipItem->text = EnumExtensions::GetDescription(dot.SingleMove->joint);
            moveDots.push_back(std::move(dot));
        }
        height = layout.height;
        const float now = timeLineSlider ? timeLineSlider->value() : 0.0f;
        if (timeLineRectTransform) {
            timeLineRectTransform->anchoredPosition = {
                TimelineLayout::CurrentTimeLineX(now, selectedMove->duration, width), 0};
            timeLineRectTransform->sizeDelta = {1, height};
        }
    } else if (timeLineRectTransform) {
        timeLineRectTransform->anchoredPosition = kHidden;
    }
    // The holder gets only the height beyond the first row: with rows of 30, a layout 90 high
    // gives 60, and a single row or no move gives 0.
    if (timeLineHolderRectTransform)
        timeLineHolderRectTransform->sizeDelta = {0, height - TimelineLayout::kRowHeight};
    if (timeLineRowRectTransform) timeLineRowRectTransform->sizeDelta = {rowWidth, height};
    if (timeLineJointRectTransform) timeLineJointRectTransform->sizeDelta = {width, height};
    UpdateHandStateUI();
    UpdateAnimation();
}

// Shows the line only while the selected move plays. The width is the one the last redraw gave the
// joint panel, so the line runs on the same scale as the dots; TimelineWidth stands in when there
// is no panel.
void MoveSetEditor::UpdateTimelinePlayMoveIndicator() {
    engine::RectTransform* line = timeLinePlayMoveRectTransform.get();
    if (!line) return;
    if (!playingSelectedMove || !selectedMove) {
        line->anchoredPosition = kHidden;
        return;
    }
    const double elapsed = engine::Time::time() - double(movePlayStarted);
    const float width =
        timeLineJointRectTransform ? timeLineJointRectTransform->sizeDelta.x : TimelineWidth();
    line->anchoredPosition = {TimelineLayout::PlayLineX(elapsed, selectedMove->duration, width), 0};
    line->sizeDelta = {1, TimelineLayout::kRowHeight};
}

float MoveSetEditor::GetTimelineMousePercentage() const {
    return TimelineLayout::PointerFraction(PointerPosition().x, float(engine::Screen::width()));
}

void MoveSetEditor::CalculateCurrentTimeFromMousePosition() {
    if (!selectedMove) return;
    // A negative or non-finite duration counts as 0. An infinite one would otherwise turn a
    // pointer fraction of 0 into NaN.
    const double duration =
        std::isfinite(selectedMove->duration) ? std::max(0.0f, selectedMove->duration) : 0.0;
    // A pointer halfway along a move of duration 3 gives 1.5 before rounding. The result goes on
    // as text, so a dragged time follows the same path as a typed one.
    const double t = RoundKeyframeTime(double(GetTimelineMousePercentage()) * duration);
    CurrentTimeChanged(EditorText::Decimal(float(t)), false);
}

// Takes a time as text. Text that does not convert changes nothing. A new time within the move
// sets the slider and drops the selection and the temporary keyframes, which belonged to the old
// time. forceValueSet does the same even when the time is unchanged, which SetSelectedSingleMove
// relies on.
void MoveSetEditor::CurrentTimeChanged(const std::string& textValue, bool forceValueSet) {
    if (!selectedMove) return;
    try {
        float value = 0;
        std::string shown;
        if (!Generic::ConvertToRoundedFloat(textValue, value, shown)) return;
        engine::Slider* slider = timeLineSlider.get();
        const float current = slider ? slider->value() : 0.0f;
        if (!Generic::DoubleEquals(value, current)) SwapTwoHandedRig(false);
        if (value <= selectedMove->duration) {
            if (value != current || forceValueSet) {
                // The slider comes first, because clearing the selection redraws the timeline and
                // the current-time line is placed from the slider's value.
                if (slider) slider->SetValueWithoutNotify(value);
                SetSelectedSingleMove(nullptr);
                ClearTempSingleMoves();
            }
        } else {
            // Past the end of the move the slider keeps its value: with a duration of 2, entering
            // 3 clears the selection but does not move the slider.
            SetSelectedSingleMove(nullptr);
            ClearTempSingleMoves();
        }
        // Writing only a differing text also ends any loop: if setting the field leads back here,
        // the second pass finds the text equal.
        if (MoveCurrentTimeField && MoveCurrentTimeField->text() != shown)
            MoveCurrentTimeField->SetText(shown);
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("Current time: ") + e.what());
    }
}

// Unlike CurrentTimeChanged this keeps the selection and the temporary keyframes. The field's text
// is read back from the slider so that both agree; without a slider the time is shown unrounded.
void MoveSetEditor::SetCurrentTime(float time) {
    engine::Slider* slider = timeLineSlider.get();
    if (slider) slider->SetValueWithoutNotify(float(RoundKeyframeTime(time)));
    if (MoveCurrentTimeField)
        MoveCurrentTimeField->SetTextWithoutNotify(EditorText::Decimal(slider ? slider->value() : time));
    UpdateTimeLineMoves();
}

// Brings the field in line after the slider has moved. The field's old text serves as the memory
// of the last time: if the rounded value reads the same, the selection and temporary keyframes
// stay.
void MoveSetEditor::UpdateCurrentTime() {
    engine::Slider* slider = timeLineSlider.get();
    if (!slider) return;
    slider->SetValueWithoutNotify(float(RoundKeyframeTime(slider->value())));
    const std::string text = EditorText::Decimal(slider->value());
    if (MoveCurrentTimeField && MoveCurrentTimeField->text() != text) {
        MoveCurrentTimeField->SetTextWithoutNotify(text.empty() ? "招式" : text);
        SetSelectedSingleMove(nullptr);
        SwapTwoHandedRig(false);
        ClearTempSingleMoves();
    }
}

// ---- Selection
// ----------------------------------------------------------------------------------------------

void MoveSetEditor::SetSelectedSingleMove(const std::shared_ptr<JointMove>& keyframe) {
    // Selecting a keyframe also moves the current time to it. The nested call comes back here with
    // null, which takes the other branch, so the recursion ends after one level.
    if (keyframe) {
        // Moving the time clears the old selection first.
        const std::shared_ptr<JointMove> kept = keyframe;
        // The argument may be a reference to selectedSingleMove itself, which this call can set to
        // null; from here on only kept is used.
        CurrentTimeChanged(EditorText::Decimal(kept->executionTime), true);
        selectedSingleMove = kept;
        SelectJointOfKeyframe(*kept);
    } else {
        selectedSingleMove = nullptr;
    }
    tempSingleMove = nullptr;
    selectedJointMoves.clear();
    UpdateTimeLineMoves();
}

// The selection is one main keyframe plus a list of others that never repeats it. With main A and
// others B, C: toggling A makes B the main one and leaves C; toggling C leaves A and B; toggling a
// new D makes D the main one and appends A to the others. The current time does not move.
void MoveSetEditor::ToggleSelectedSingleMove(const std::shared_ptr<JointMove>& keyframe) {
    if (!keyframe) return;
    if (keyframe == selectedSingleMove) {
        if (selectedJointMoves.empty()) {
            selectedSingleMove = nullptr;
        } else {
            selectedSingleMove = selectedJointMoves.front();
            selectedJointMoves.erase(selectedJointMoves.begin());
        }
    } else if (auto it = std::find(selectedJointMoves.begin(), selectedJointMoves.end(), keyframe);
               it != selectedJointMoves.end()) {
        selectedJointMoves.erase(it);
    } else {
        if (selectedSingleMove) selectedJointMoves.push_back(selectedSingleMove);
        selectedSingleMove = keyframe;
    }
    UpdateTimeLineMoves();
}

// Makes the keyframe the main one without deselecting the rest: main A with others B, C and a swap
// to C gives main C with others B, A. Null or the present main keyframe only causes a redraw.
void MoveSetEditor::SwapDelectedSingleMove(const std::shared_ptr<JointMove>& keyframe) {
    if (keyframe && keyframe != selectedSingleMove) {
        if (selectedSingleMove) selectedJointMoves.push_back(selectedSingleMove);
        selectedJointMoves.erase(std::remove(selectedJointMoves.begin(), selectedJointMoves.end(), keyframe),
                                 selectedJointMoves.end());
        selectedSingleMove = keyframe;
    }
    UpdateTimeLineMoves();
}

// An existing main keyframe stays the main one, unlike in ToggleSelectedSingleMove. There is no
// redraw here, so that a caller can add many and redraw once.
void MoveSetEditor::AddSingleMoveToSelection(const std::shared_ptr<JointMove>& keyframe) {
    if (!keyframe || JointMoveAlreadySelected(keyframe)) return;
    if (!selectedSingleMove)
        selectedSingleMove = keyframe;
    else
        selectedJointMoves.push_back(keyframe);
}

// Changes the selection only; the dots keep their old look until the next UpdateTimeLineMoves.
void MoveSetEditor::ClearSelectedSingleMoves() {
    selectedJointMoves.clear();
    selectedSingleMove = nullptr;
}

// The null check comes first because a null keyframe would equal an empty selectedSingleMove and
// count as selected.
bool MoveSetEditor::JointMoveAlreadySelected(const std::shared_ptr<JointMove>& keyframe) const {
    return keyframe &&
           (keyframe == selectedSingleMove || std::find(selectedJointMoves.begin(), selectedJointMoves.end(),
                                                        keyframe) != selectedJointMoves.end());
}

// Adds the dots inside the dragged rectangle to the selection and removes none.
void MoveSetEditor::AddAreaToSelection() {
    if (!selectionStart) return;
    const engine::Rect area = UIHelpers::GetScreenRect(*selectionStart, PointerPosition());
    const float h = float(engine::Screen::height());
    for (const MoveDot& dot : moveDots) {
        if (!dot.rectTransform) continue;
        const Vector2 p = dot.rectTransform->screenRect().center();
        // Dot positions count y from the bottom of the screen and the area counts it from the top:
        // at a height of 1080, a centre at 200 becomes 880.
        const float guiY = h - p.y;
        // The dot's centre decides, and the edges do not count, so a rectangle without width or
        // height selects nothing.
        if (area.xMin() < p.x && p.x < area.xMax() && area.yMin() < guiY && guiY < area.yMax())
            AddSingleMoveToSelection(dot.SingleMove);
    }
    // The redraw waits until after the loop, since it empties and refills the moveDots being
    // walked.
    UpdateTimeLineMoves();
}

// dragKeyframesCommand lasts from one step to the next, so a whole drag shares it until
// HandleKeyFrameDragEnd.
void MoveSetEditor::DragKeyframesStep() {
    KeyframeDrag::Step(dragKeyframesCommand, selectedStance, selectedMove, selectedSingleMove,
                       selectedJointMoves, GetTimelineMousePercentage());
}

// The command is dropped even when no move is selected any more, so the next drag cannot continue
// an old one.
void MoveSetEditor::HandleKeyFrameDragEnd() {
    if (selectedMove) KeyframeDrag::End(dragKeyframesCommand, *selectedMove);
    dragKeyframesCommand.reset();
}

void MoveSetEditor::DisplayTimeLineInputs(bool visible) {
    if (timeLineInputHolder) timeLineInputHolder->SetActive(visible);
}

}  // namespace bw
