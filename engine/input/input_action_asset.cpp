/*
 * Turns the bindings of an asset into live controls, evaluates them, calls the actions' handlers,
 * and converts the definition to and from JSON. EnsureResolved rebuilds a flat list of sources
 * when bindings are marked dirty or the resolve epoch moves on. Evaluate first settles which
 * shortcuts own a pressed control, then EvaluateAction reads an action's sources and reports
 * changes through Emit; Tick cancels taps held too long. Since a handler may change bindings or
 * destroy the asset, Emit returns whether the asset still lives and a generation count reveals a
 * rebuild.
 */
#include "engine/input/input_action_asset.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/detail/control_path.h"
#include "engine/input/detail/input_state.h"
#include "engine/input/input_system.h"

namespace engine {

using detail::EqualsNoCase;

namespace {

// How the parts of a composite combine. None stands for a plain binding as well as for a composite
// whose name is not known.
enum class CompositeKind { None, OneModifier, TwoModifiers, Vector2 };

CompositeKind CompositeOf(std::string_view path) {
    if (EqualsNoCase(path, "OneModifier")) return CompositeKind::OneModifier;
    if (EqualsNoCase(path, "TwoModifiers")) return CompositeKind::TwoModifiers;
    if (EqualsNoCase(path, "Dpad") || EqualsNoCase(path, "2DVector")) return CompositeKind::Vector2;
    return CompositeKind::None;
}

// The result of reading a source: the processed value, the magnitude by which readings compete,
// and the control behind it. A null control means that nothing could be read, unlike a control at
// rest, which has magnitude 0.
struct Reading {
    Vector2 value;
    float magnitude = 0.0f;
    const InputControl* control = nullptr;
};

// Source treats a suppressed control as absent: it does not count as held, changed or readable.
bool Live(const InputControl* c) {
    return !InputSystem::IsSuppressed(*c);
}

}  // namespace

// One top-level binding as resolved against the devices the asset hears.
struct Source {
    InputAction* action = nullptr;
    CompositeKind composite = CompositeKind::None;
    std::vector<InputControl*> controls;                // single binding: every matched control
    std::vector<std::vector<InputControl*>> modifiers;  // modifier composites: one list per modifier role
    std::vector<InputControl*> bindingParts;            // modifier composites: the "binding" part
    std::vector<InputControl*> up, down, left, right;   // vector composites
    std::vector<detail::Processor> processors;
    bool tap = false;
    double tapDuration = 0.2;

    // From here on the fields are state carried between evaluations, and a rebuild of the sources
    // loses them. This list holds the key controls that a binding with more modifiers has claimed,
    // until they are released.
    std::vector<const InputControl*> consumed;
    // Used by modifier composites: whether the modifiers were held at the moment the binding part
    // was pressed.
    bool armed = false;
    bool tapActive = false;
    double tapStart = 0.0;
    // Remembered from the start of the tap, so that its end is reported with the same control.
    const InputControl* tapControl = nullptr;

    bool IsConsumed(const InputControl* c) const {
        return std::find(consumed.begin(), consumed.end(), c) != consumed.end();
    }
    int ModifierCount() const { return int(modifiers.size()); }
    // Roles combine with "and", controls within a role with "or": a role matched by left and right
    // Ctrl is held by either one. A role without controls can't be held, while a source without
    // roles passes.
    bool ModifiersHeld() const {
        for (auto& role : modifiers) {
            bool any = false;
            for (auto* c : role) any = any || (c->isPressed() && Live(c));
            if (!any) return false;
        }
        return true;
    }
    /// The controls a press of which a shortcut with more modifiers may claim.
    const std::vector<InputControl*>& KeyControls() const {
        // A vector composite gets the empty bindingParts, so it neither claims keys nor loses
        // them: a WASD composite still reads S while Ctrl+S runs.
        return composite == CompositeKind::None ? controls : bindingParts;
    }
    // Visits a control once per list that contains it, so a caller that wants distinct controls
    // has to filter.
    template <class F>
    void ForEachControl(F&& f) const {
        for (auto* c : controls) f(c);
        for (auto& role : modifiers)
            for (auto* c : role) f(c);
        for (auto* list : {&bindingParts, &up, &down, &left, &right})
            for (auto* c : *list) f(c);
    }
    // Modifiers count as well, so letting go of Ctrl alone is enough to have Ctrl+S evaluated
    // again.
    bool Changed(uint64_t serial) const {
        bool changed = false;
        ForEachControl(
            [&](InputControl* c) { changed = changed || (c->changedSerial_ == serial && Live(c)); });
        return changed;
    }
    // Scalars travel in x. Without the vector flag, processors see x alone and y comes out as 0
    // once one has run.
    Vector2 Process(Vector2 v, bool vector) const {
        for (auto& p : processors) v = vector ? p.Apply(v) : Vector2(p.Apply(v.x), 0);
        return v;
    }
    Reading ReadControl(const InputControl* c) const {
        Reading r;
        // Returning with a null control keeps a suppressed or claimed control out of every
        // comparison in Read.
        if (!Live(c) || IsConsumed(c)) return r;
        const bool vector = c->kind() == InputControlKind::Vector2;
        r.value = Process(c->ReadVector2(), vector);
        // Measured after the processors, so a value that a deadzone turned to 0 can't reach the
        // press point either.
        r.magnitude = vector ? r.value.magnitude() : std::fabs(r.value.x);
        r.control = c;
        return r;
    }
    Reading Read() const {
        Reading best;
        if (composite == CompositeKind::None) {
            for (auto* c : controls) {
                Reading r = ReadControl(c);
                // The first readable control is taken even at magnitude 0, so a source at rest
                // still names one. On a tie the earlier control stays.
                if (r.control && (!best.control || r.magnitude > best.magnitude)) best = r;
            }
            return best;
        }
        if (composite == CompositeKind::Vector2) {
            float v[4] = {0, 0, 0, 0};
            // The order up, down, left, right fixes the indices of v used for the direction below.
            const std::vector<InputControl*>* roles[4] = {&up, &down, &left, &right};
            // Starts below 0 so that a control resting at 0 is still recorded as the source of the
            // reading.
            float strongest = -1.0f;
            for (int i = 0; i < 4; ++i)
                for (auto* c : *roles[i]) {
                    if (!Live(c)) continue;
                    v[i] = std::max(v[i], c->ReadValue());
                    if (c->ReadValue() > strongest) {
                        strongest = c->ReadValue();
                        best.control = c;
                    }
                }
            // Opposite directions cancel out. Up and right fully pressed give (1, 1) with length
            // 1.41, which is scaled to about (0.71, 0.71) so that diagonals are no stronger;
            // shorter vectors keep their length.
            Vector2 out(v[3] - v[2], v[0] - v[1]);
            if (out.magnitude() > 1.0f) out = out.normalized();
            best.value = Process(out, true);
            best.magnitude = best.value.magnitude();
            return best;
        }
        // Modifier composites: the binding's value while armed and every modifier is held.
        for (auto* c : bindingParts) {
            if (!Live(c) || IsConsumed(c)) continue;
            // The strongest part is picked by its raw magnitude; the processors run once, on the
            // winner, at the end.
            if (!best.control || c->magnitude() > best.magnitude) {
                best.control = c;
                best.magnitude = c->magnitude();
                best.value = c->ReadVector2();
            }
        }
        // The control is kept while its value drops to zero, so letting go of a modifier reads as
        // a release of this control. The source stays armed meanwhile: pressing the modifier again
        // with the key still down brings the value back.
        if (!armed || !ModifiersHeld()) {
            best.value = Vector2();
            best.magnitude = 0.0f;
        }
        best.value = Process(best.value, false);
        best.magnitude = std::fabs(best.value.x);
        return best;
    }
};

// What EnsureResolved derived from the bindings, good for one resolve epoch.
struct InputActionAsset::Runtime {
    uint64_t epoch = 0;
    // True from the start, so the first use resolves.
    bool dirty = true;
    /// Counts rebuilds: a handler that changes bindings or devices mid-evaluation makes the sources stale.
    uint64_t generation = 0;
    std::vector<Source> sources;
    // Holds positions instead of pointers, because sources is a vector that relocates its elements
    // as it grows.
    std::unordered_map<const InputAction*, std::vector<size_t>> byAction;
};

// ---- construction ----

InputActionAsset::InputActionAsset(std::string name)
    : name_(std::move(name)), runtime_(std::make_unique<Runtime>()), alive_(std::make_shared<bool>(true)) {
    // Registration hands out this object's address, and the destructor takes it back.
    InputSystem::RegisterAsset(this);
}

// This can run inside a handler that Emit called. The token turns false first, and Emit, which
// holds it weakly, then returns false without reading another member.
InputActionAsset::~InputActionAsset() {
    *alive_ = false;
    InputSystem::UnregisterAsset(this);
}

InputActionMap& InputActionAsset::AddActionMap(std::string name, std::string id) {
    // Maps are held by pointer, so a returned reference stays good when more maps are added.
    maps_.push_back(std::make_unique<InputActionMap>(*this, std::move(name), std::move(id)));
    BindingsChanged();
    return *maps_.back();
}

void InputActionAsset::AddControlScheme(InputControlScheme scheme) {
    schemes_.push_back(std::move(scheme));
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (size_t i = 0; i < schemes_.size(); ++i)
        if (EqualsNoCase(schemes_[i].name, name)) return int(i);
    return -1;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (auto& m : maps_)
        if (EqualsNoCase(m->name(), nameOrId) || m->id() == nameOrId) return m.get();
    if (throwIfNotFound)
        throw std::out_of_range("Input definition '" + name_ + "' has no action map '" +
                                std::string(nameOrId) + "'");
    return nullptr;
}

// "Gameplay/Jump" looks in that one map, while a bare "Jump" takes the first match in map order.
// The split is at the first slash, so further slashes belong to the action name. An unknown name
// gives null, or an exception on request.
InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    const auto slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* m = FindActionMap(nameOrId.substr(0, slash)))
            if (InputAction* a = m->FindAction(nameOrId.substr(slash + 1))) return a;
    } else {
        for (auto& m : maps_)
            if (InputAction* a = m->FindAction(nameOrId)) return a;
    }
    if (throwIfNotFound)
        throw std::out_of_range("Input definition '" + name_ + "' has no action '" + std::string(nameOrId) +
                                "'");
    return nullptr;
}

// Finds the first binding that fits the mask. The index returned counts within the action found,
// not within the map, so it suits the index parameters of InputAction. On failure the result is -1
// and action is null.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    for (auto& m : maps_) {
        for (auto& b : m->bindings()) {
            if (!b.Matches(mask)) continue;
            InputAction* a = m->FindAction(b.action);
            // A binding whose action does not exist has no index to return, so the search moves
            // on.
            if (!a) continue;
            const int n = a->bindingCount();
            // Matched by address, since two bindings of one action can have equal contents.
            for (int i = 0; i < n; ++i)
                if (&a->binding(i) == &b) {
                    action = a;
                    return i;
                }
        }
    }
    return -1;
}

// Goes by the owning asset's address, so the same-named action of a clone is not contained.
bool InputActionAsset::Contains(const InputAction& action) const {
    return &action.actionMap().asset() == this;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (auto& m : maps_)
        for (auto& a : m->actions()) out.push_back(a.get());
    return out;
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (auto& m : maps_) out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    return out;
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    bindingMask_ = std::move(mask);
    BindingsChanged();
}

// No value lifts the restriction, while an empty list makes the asset deaf to all devices.
void InputActionAsset::SetDevices(std::optional<std::vector<InputDevice*>> devices) {
    devices_ = std::move(devices);
    BindingsChanged();
}

void InputActionAsset::Enable() {
    for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
    return std::any_of(maps_.begin(), maps_.end(), [](auto& m) { return m->enabled(); });
}

// Only sets a flag, so a run of edits costs a single rebuild at the next EnsureResolved.
void InputActionAsset::BindingsChanged() {
    runtime_->dirty = true;
}

// ---- resolving ----

bool InputActionAsset::HearsDevice(const InputDevice& device) const {
    // The filters apply in order: the device must be added, then a user's pairing decides by
    // itself, and devices_ is consulted only when no user is set. A user id that is not found
    // hears nothing.
    if (!device.added()) return false;
    if (userId_ != 0) {
        auto it = detail::S().users.find(userId_);
        if (it == detail::S().users.end()) return false;
        return std::find(it->second.paired.begin(), it->second.paired.end(), &device) !=
               it->second.paired.end();
    }
    if (devices_) return std::find(devices_->begin(), devices_->end(), &device) != devices_->end();
    return true;
}

// Returns at once while nothing is dirty and the epoch is unchanged. A rebuild invalidates
// references and indices into the sources, and drops running taps, armed shortcuts and claimed
// keys; raising the generation lets loops that are under way notice.
void InputActionAsset::EnsureResolved() {
    Runtime& rt = *runtime_;
    if (!rt.dirty && rt.epoch == InputSystem::resolveEpoch()) return;
    rt.dirty = false;
    rt.epoch = InputSystem::resolveEpoch();
    rt.sources.clear();
    rt.byAction.clear();
    ++rt.generation;
    std::vector<InputDevice*> heard;
    for (InputDevice* d : InputSystem::devices())
        if (HearsDevice(*d)) heard.push_back(d);
    // Appends to out instead of replacing it, so several parts with the same role, or several
    // devices, add up. A path that is empty or unknown adds nothing.
    auto resolve = [&](const InputBinding& b, const InputAction& a, std::vector<InputControl*>& out) {
        const std::string& path = b.effectivePath();
        if (path.empty() || !detail::PathIsKnown(path)) {
            // An empty override disables the binding on purpose.
            if (!(b.overridePath && b.overridePath->empty())) detail::LogUnknownPathOnce(path, a.name());
            return;
        }
        const auto parsed = detail::ControlPath::Parse(path);
        for (InputDevice* d : heard) detail::MatchControls(parsed, *d, out);
    };
    // Tested on plain bindings and on parts but not on the composite entry itself, which
    // AddCompositeBinding creates without groups; a group mask would otherwise throw out the whole
    // composite.
    auto masked = [&](const InputBinding& b) { return bindingMask_ && !b.Matches(*bindingMask_); };
    for (auto& m : maps_) {
        const auto& list = m->bindings();
        for (size_t i = 0; i < list.size(); ++i) {
            const InputBinding& b = list[i];
            if (b.isPartOfComposite) continue;  // read with its composite
            // Null when no action has that name or id; such a binding gets no source.
            InputAction* a = m->FindAction(b.action);
            Source src;
            src.action = a;
            src.processors = detail::ParseProcessors(b.processors);
            if (a) {
                // An action processor that the binding already has applies once.
                for (auto& p : detail::ParseProcessors(a->processors())) {
                    bool dup = false;
                    for (auto& q : src.processors) dup = dup || EqualsNoCase(q.name, p.name);
                    if (!dup) src.processors.push_back(p);
                }
            }
            // Binding and action interactions are joined into one comma-separated list, the
            // binding's first.
            std::string interactions = b.interactions;
            if (a && !a->interactions().empty())
                interactions += (interactions.empty() ? "" : ",") + a->interactions();
            // Each parsed entry switches the source to tap handling, and the duration of the last
            // one stands.
            for (auto& in : detail::ParseInteractions(interactions)) {
                src.tap = true;
                src.tapDuration = in.duration;
            }
            if (b.isComposite) {
                src.composite = CompositeOf(b.path);
                // The source is still created, but with no role to fill it stays without controls.
                if (src.composite == CompositeKind::None) {
                    detail::LogUnknownPathOnce(b.path, a ? a->name() : b.action);
                }
                // Sized by the kind of composite and not by the parts present, so modifiers[0] and
                // modifiers[1] exist below. A role that no part fills stays empty, which keeps
                // ModifiersHeld false and the shortcut silent.
                if (src.composite == CompositeKind::OneModifier) src.modifiers.resize(1);
                if (src.composite == CompositeKind::TwoModifiers) src.modifiers.resize(2);
                for (size_t j = i + 1; j < list.size() && list[j].isPartOfComposite; ++j) {
                    const InputBinding& part = list[j];
                    if (masked(part) || !a) continue;
                    std::vector<InputControl*>* role = nullptr;
                    const std::string& r = part.name;
                    if (src.composite == CompositeKind::Vector2) {
                        role = EqualsNoCase(r, "up")      ? &src.up
                               : EqualsNoCase(r, "down")  ? &src.down
                               : EqualsNoCase(r, "left")  ? &src.left
                               : EqualsNoCase(r, "right") ? &src.right
                                                          : nullptr;
                    } else if (src.composite != CompositeKind::None) {
                        if (EqualsNoCase(r, "binding"))
                            role = &src.bindingParts;
                        else if (EqualsNoCase(r, "modifier") || EqualsNoCase(r, "modifier1"))
                            role = &src.modifiers[0];
                        else if (EqualsNoCase(r, "modifier2") && src.modifiers.size() > 1)
                            role = &src.modifiers[1];
                    }
                    // Parts whose name is not a role of this composite are passed over, such as
                    // "modifier2" under OneModifier.
                    if (role) resolve(part, *a, *role);
                }
            } else {
                if (masked(b) || !a) continue;
                resolve(b, *a, src.controls);
            }
            if (a) {
                // Taken before the push, so it is the position the source is about to get.
                rt.byAction[a].push_back(rt.sources.size());
                rt.sources.push_back(std::move(src));
            }
        }
    }
}

// Resolves first, so it also works before the first evaluation. A control bound more than once is
// listed once, at its first place.
std::vector<const InputControl*> InputActionAsset::ControlsOf(const InputAction& action) {
    EnsureResolved();
    std::vector<const InputControl*> out;
    for (auto& s : runtime_->sources)
        if (s.action == &action)
            s.ForEachControl([&](InputControl* c) {
                if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            });
    return out;
}

// Drops the state without telling the handlers; a cancel has to be emitted beforehand.
void InputActionAsset::ResetSourcesOf(const InputAction& action) {
    for (auto& s : runtime_->sources)
        if (s.action == &action) {
            s.consumed.clear();
            s.armed = false;
            s.tapActive = false;
        }
}

// Enable calls this after setting enabled_ and Disable before clearing it, so the action is
// enabled in both cases. Enable has just put the phase at Waiting, which is why it does not cancel
// here.
void InputActionAsset::ActionEnabledChanged(InputAction& action) {
    EnsureResolved();
    if (action.enabled_ && action.IsInProgress()) {
        // Being disabled: what is in progress cancels.
        Emit(action, InputActionPhase::Canceled, nullptr, Vector2());
    } else if (action.enabled_) {
        // Needed besides the phase when an action has several tap bindings: the one that finishes
        // sets the phase to Waiting while another may still be down.
        bool tapping = false;
        for (auto& s : runtime_->sources) tapping = tapping || (s.action == &action && s.tapActive);
        if (tapping) Emit(action, InputActionPhase::Canceled, nullptr, Vector2());
    }
    ResetSourcesOf(action);
}

// ---- evaluating ----

bool InputActionAsset::Emit(InputAction& a, InputActionPhase phase, const InputControl* control,
                            Vector2 value) {
    // Taken before the handlers run, because alive_ is a member and goes away with the asset.
    std::weak_ptr<bool> alive = alive_;
    // The action is updated before its handlers are called, so they read the new state. Canceled
    // appears only in the context: the stored phase goes straight to Waiting and the stored value
    // to zero.
    a.phase_ = phase == InputActionPhase::Canceled ? InputActionPhase::Waiting : phase;
    a.value_ = phase == InputActionPhase::Canceled ? Vector2() : value;
    // A cancel without a control, as on disabling, leaves the last active control recorded.
    if (control) {
        a.activeControl_ = control;
        a.activeEpoch_ = InputSystem::resolveEpoch();
    }
    if (phase == InputActionPhase::Performed) a.performedUpdate_ = InputSystem::updateCount();
    InputAction::CallbackContext ctx;
    ctx.action = &a;
    ctx.phase = phase;
    ctx.control = control;
    ctx.time = Time::unscaledTime();
    ctx.value = value;
    // A copy: a handler may dispose the asset (and so this event) while it runs.
    Event<const InputAction::CallbackContext&> handlers = phase == InputActionPhase::Started     ? a.started
                                                          : phase == InputActionPhase::Performed ? a.performed
                                                                                                 : a.canceled;
    handlers.Invoke(ctx);
    // Lock fails when the token is gone, and a false token means that the destructor has started.
    // After a false result the caller must touch neither the action nor the asset.
    auto token = alive.lock();
    return token && *token;
}

// Decides which bindings lose a newly pressed key to a shortcut with more modifiers, then which
// shortcuts are armed. It has to run before the actions are evaluated, because reading a source
// consults both results.
void InputActionAsset::UpdateConsumption(uint64_t serial) {
    auto& sources = runtime_->sources;
    // A claim lasts until the key itself goes up. After Ctrl+Z, letting go of Ctrl while Z is
    // still down therefore does not start a plain Z binding.
    for (auto& s : sources)
        std::erase_if(s.consumed,
                      [&](const InputControl* c) { return c->releasedSerial_ == serial || !c->isPressed(); });
    // Among the enabled bindings on a freshly pressed control, the one with the most modifiers held takes it.
    for (auto& s : sources) {
        if (!s.action->enabled()) continue;
        for (InputControl* c : s.KeyControls()) {
            if (c->pressedSerial_ != serial) continue;
            // The largest modifier count among enabled bindings that use this key and have their
            // modifiers held. With Ctrl and Shift down it is 2, so Ctrl+Shift+Z takes the key from
            // Ctrl+Z and Z; with Ctrl alone it is 1 and only Z loses. Bindings that tie for the
            // largest count keep the key.
            int best = 0;
            for (auto& o : sources)
                if (o.action->enabled() && o.ModifierCount() > best && o.ModifiersHeld() &&
                    std::find(o.KeyControls().begin(), o.KeyControls().end(), c) != o.KeyControls().end())
                    best = o.ModifierCount();
            if (best > 0 && s.ModifierCount() < best && !s.IsConsumed(c)) s.consumed.push_back(c);
        }
    }
    for (auto& s : sources) {
        if (s.composite != CompositeKind::OneModifier && s.composite != CompositeKind::TwoModifiers) continue;
        // Several controls may serve as the binding part: a new press of one tests the modifiers
        // again, and the source is disarmed once none is down.
        bool anyPressed = false, pressedNow = false;
        for (auto* c : s.bindingParts) {
            anyPressed = anyPressed || c->isPressed();
            pressedNow = pressedNow || c->pressedSerial_ == serial;
        }
        // Modifiers go down first: Z then Ctrl is not Ctrl+Z.
        if (pressedNow) s.armed = s.ModifiersHeld();
        if (!anyPressed) s.armed = false;
    }
}

// Evaluates one action and emits what changed. False means that a handler destroyed the asset, and
// the caller must stop; an action without sources, without a change or with stale sources gives
// true. With force, the current state is read even if no control changed.
bool InputActionAsset::EvaluateAction(InputAction& a, bool force, uint64_t serial, double now) {
    Runtime& rt = *runtime_;
    const auto found = rt.byAction.find(&a);
    if (found == rt.byAction.end()) return true;
    // A handler that rebuilds the sources makes `stale`, and every emit returns on it before `mine` is read
    // again.
    const std::vector<size_t>& mine = found->second;
    const uint64_t generation = rt.generation;
    bool changed = force;
    for (size_t i : mine) changed = changed || rt.sources[i].Changed(serial);
    if (!changed) return true;

    // After a handler ran: false when the asset died; `stale` when the handler rebuilt the sources.
    bool stale = false;
    // A handler that disabled the action counts as stale too. Going on would write a phase and
    // value over those that Disable has just reset.
    auto emit = [&](InputActionPhase phase, const InputControl* control, Vector2 value) {
        if (!Emit(a, phase, control, value)) return false;
        stale = rt.generation != generation || !a.enabled();
        return true;
    };
    Reading best;
    float actuation = 0.0f;
    bool hasDefault = false;
    for (size_t i : mine) {
        Source& s = rt.sources[i];
        const Reading r = s.Read();
        // Covers tap sources as well, so IsPressed and the press and release queries also work for
        // a tap action.
        actuation = std::max(actuation, r.magnitude);
        if (s.tap) {
            // The change that led here may belong to another source of the same action.
            if (!force && !s.Changed(serial)) continue;
            // Between the release point 0.375 and the press point 0.5 neither branch runs, so a
            // wavering trigger does not start or end the tap.
            if (!s.tapActive && r.magnitude >= InputControl::kPressPoint) {
                s.tapActive = true;
                s.tapStart = now;
                s.tapControl = r.control;
                if (!emit(InputActionPhase::Started, r.control, r.value)) return false;
            } else if (s.tapActive && r.magnitude < InputControl::kReleasePoint) {
                s.tapActive = false;
                // With a duration of 0.2, a release after 0.15 seconds performs. A later one
                // cancels here, unless Tick has already ended the tap.
                const bool quick = now - s.tapStart <= s.tapDuration;
                if (!emit(quick ? InputActionPhase::Performed : InputActionPhase::Canceled, s.tapControl,
                          quick ? Vector2(1, 0) : Vector2()))
                    return false;
                // Emit left the phase at Performed. A tap is over the moment it performs, so
                // without this the action would remain in progress.
                if (!stale) a.phase_ = InputActionPhase::Waiting;
            }
            if (stale) return true;
            continue;
        }
        // Stays false when the action has only tap sources. The switch below would then find no
        // reading and cancel a tap that has just started.
        hasDefault = true;
        if (a.type() == InputActionType::PassThrough) {
            // Every changed control performs with its own value.
            if (s.composite == CompositeKind::None) {
                for (auto* c : s.controls) {
                    if (!(force || c->changedSerial_ == serial) || !Live(c) || s.IsConsumed(c)) continue;
                    const Reading rc = s.ReadControl(c);
                    // The initial check reports actuated controls only, whereas an ordinary change
                    // is reported even when it goes to 0.
                    if (force && rc.magnitude == 0.0f) continue;
                    if (!emit(InputActionPhase::Performed, c, rc.value)) return false;
                    if (stale) return true;
                }
            } else if (force ? r.magnitude > 0.0f : s.Changed(serial)) {
                // A composite performs as a whole with its combined value, not once per part.
                if (!emit(InputActionPhase::Performed, r.control, r.value)) return false;
                if (stale) return true;
            }
            continue;
        }
        // Among bindings, too, the strongest drives the action and the earlier one wins a tie.
        if (r.control && (!best.control || r.magnitude > best.magnitude)) best = r;
    }
    if (!a.enabled()) return true;

    // Pressed with hysteresis, for the "this frame" queries.
    if (!a.pressed_ && actuation >= InputControl::kPressPoint) {
        a.pressed_ = true;
        a.pressedUpdate_ = InputSystem::updateCount();
    } else if (a.pressed_ && actuation < InputControl::kReleasePoint) {
        a.pressed_ = false;
        a.releasedUpdate_ = InputSystem::updateCount();
    }

    // Performed is kept as the phase until the cancel, so a held button or a deflected stick is
    // still in progress here.
    const bool inProgress = a.phase_ == InputActionPhase::Started || a.phase_ == InputActionPhase::Performed;
    if (!hasDefault) return true;
    switch (a.type()) {
        case InputActionType::Button:
            // Started and performed come from the same evaluation. The check between them keeps
            // performed from firing after a started handler has disabled the action or rebuilt the
            // sources.
            if (!inProgress && best.magnitude >= InputControl::kPressPoint) {
                if (!emit(InputActionPhase::Started, best.control, best.value)) return false;
                if (stale) return true;
                if (!emit(InputActionPhase::Performed, best.control, best.value)) return false;
            } else if (inProgress && best.magnitude < InputControl::kReleasePoint) {
                if (!Emit(a, InputActionPhase::Canceled, a.activeControl(), Vector2())) return false;
            } else if (inProgress) {
                // While a button is held its value follows the control without a callback: a
                // trigger going from 0.7 to 0.9 shows in ReadValue only.
                a.value_ = best.value;
            }
            break;
        case InputActionType::Value:
            // No press point here: whatever is left above 0 after the processors starts the
            // action.
            if (best.magnitude > 0.0f) {
                if (!inProgress) {
                    if (!emit(InputActionPhase::Started, best.control, best.value)) return false;
                    if (stale) return true;
                    if (!emit(InputActionPhase::Performed, best.control, best.value)) return false;
                } else if (best.value.x != a.value_.x || best.value.y != a.value_.y) {
                    // Reached when x or y differs at all from the stored value. Moving from (0.5,
                    // 0) to (0.5, 0.1) performs again, while a change on a weaker binding that
                    // leaves the winning value alone does not.
                    if (!Emit(a, InputActionPhase::Performed, best.control, best.value)) return false;
                }
            } else if (inProgress) {
                if (!Emit(a, InputActionPhase::Canceled, a.activeControl(), Vector2())) return false;
            }
            break;
        case InputActionType::PassThrough:
            // Already performed inside the loop over the sources.
            break;
    }
    return true;
}

// Works in two modes: an ordinary pass for the current event serial, or a pass over just those
// actions that still wait for their initial check after being enabled.
void InputActionAsset::Evaluate(bool initialStateOnly) {
    EnsureResolved();
    const uint64_t serial = InputSystem::eventSerial();
    const double now = Time::unscaledTime();
    std::weak_ptr<bool> alive = alive_;
    // Claims follow from fresh presses, so the initial pass leaves them as they are.
    if (!initialStateOnly) UpdateConsumption(serial);
    for (auto& m : maps_) {
        for (auto& ap : m->actions()) {
            InputAction& a = *ap;
            if (!a.enabled()) continue;
            bool force = false;
            if (initialStateOnly) {
                if (!a.pendingInitialCheck_) continue;
                // Cleared before the tests below, so one enabling leads to one initial check at
                // most.
                a.pendingInitialCheck_ = false;
                // Together with the next test this lets through only actions that have
                // initialStateCheck set, whatever their type.
                if (!a.initialStateCheck() && a.type() != InputActionType::PassThrough) continue;
                if (a.type() == InputActionType::PassThrough && !a.initialStateCheck()) continue;
                force = true;
            } else {
                a.pendingInitialCheck_ = false;
            }
            // The asset is gone at this point, so the loop must not go back to its maps.
            if (!EvaluateAction(a, force, serial, now)) return;
            // A handler may have edited bindings; the actions that follow are then read from fresh
            // sources.
            if (runtime_->dirty) EnsureResolved();
        }
    }
}

// Holding a key produces no further change, so a tap that runs out of time has to be found by the
// clock. A tap at exactly its duration is left alone, in line with the test on release. The loop
// ends when the generation moves, since i and s then no longer fit the list.
void InputActionAsset::Tick(double now) {
    Runtime& rt = *runtime_;
    const uint64_t generation = rt.generation;
    for (size_t i = 0; i < rt.sources.size() && rt.generation == generation; ++i) {
        Source& s = rt.sources[i];
        if (!s.tapActive || now - s.tapStart <= s.tapDuration) continue;
        // Cleared before the handlers run, so one that disables the action does not cause a second
        // cancel.
        s.tapActive = false;
        if (!Emit(*s.action, InputActionPhase::Canceled, s.tapControl, Vector2())) return;
    }
}

// ---- JSON ----

namespace {

using Json = nlohmann::json;

// Measures nesting on the raw text, before it is parsed. With a limit of 2, "[[" passes and "[[["
// is refused. Brackets inside strings are ignored, and an escaped quote does not end a string;
// whether brackets pair up is left to the parser.
bool TooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escape = false;
    for (char c : text) {
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '{' || c == '[') {
            if (++depth > limit) return true;
        }
        if (c == '}' || c == ']') --depth;
    }
    return false;
}

// Reads optional fields by type. A missing or null field succeeds and leaves out as it was, so a
// default set beforehand survives; a wrong type fails.
struct Reader {
    std::string error;
    bool Fail(const std::string& where, const std::string& what) {
        // Keeps the first error, so later failures can't hide where the trouble began.
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool String(const Json& obj, const char* key, const std::string& where, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(where + "." + key, "expected a string");
        out = it->get<std::string>();
        return true;
    }
    bool Bool(const Json& obj, const char* key, const std::string& where, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return true;
        if (!it->is_boolean()) return Fail(where + "." + key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // Null means either that the list is absent or that the value is no list. Callers tell the two
    // apart by looking at error afterwards.
    const Json* Array(const Json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        if (!it->is_array()) {
            Fail(where + (where.empty() ? "" : ".") + key, "expected a list");
            return nullptr;
        }
        return &*it;
    }
};

}  // namespace

// Builds the asset step by step and stops at the first problem with a null result, discarding what
// was built. The message names the spot, as in "maps[0].actions[2].name"; error itself may be
// null.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& message) -> std::unique_ptr<InputActionAsset> {
        if (error) *error = message;
        return nullptr;
    };
    if (TooDeep(text, 32)) return fail("the definition nests deeper than 32 levels");
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("the definition is not a JSON object");
    Reader r;
    std::string name;
    // A failure here is not returned at once: it stays in the reader and is picked up by one of
    // the checks further down.
    r.String(root, "name", "", name);
    auto asset = std::make_unique<InputActionAsset>(name);
    if (const Json* maps = r.Array(root, "maps", "")) {
        for (size_t mi = 0; mi < maps->size(); ++mi) {
            const Json& mj = (*maps)[mi];
            const std::string where = "maps[" + std::to_string(mi) + "]";
            if (!mj.is_object()) return fail(where + ": expected an object");
            std::string mapName, mapId;
            if (!r.String(mj, "name", where, mapName) || !r.String(mj, "id", where, mapId))
                return fail(r.error);
            if (mapName.empty()) return fail(where + ".name: a map needs a name");
            // An empty id is replaced by a generated one when the map is constructed; the same
            // holds for actions.
            InputActionMap& map = asset->AddActionMap(mapName, mapId);
            if (const Json* actions = r.Array(mj, "actions", where)) {
                for (size_t ai = 0; ai < actions->size(); ++ai) {
                    const Json& aj = (*actions)[ai];
                    const std::string aw = where + ".actions[" + std::to_string(ai) + "]";
                    if (!aj.is_object()) return fail(aw + ": expected an object");
                    // An action that gives no type is a Value action.
                    std::string an, type = "Value", id;
                    if (!r.String(aj, "name", aw, an) || !r.String(aj, "type", aw, type) ||
                        !r.String(aj, "id", aw, id))
                        return fail(r.error);
                    if (an.empty()) return fail(aw + ".name: an action needs a name");
                    InputActionType t;
                    // Type names are compared with case, unlike the names of maps and actions.
                    if (type == "Value")
                        t = InputActionType::Value;
                    else if (type == "Button")
                        t = InputActionType::Button;
                    else if (type == "PassThrough")
                        t = InputActionType::PassThrough;
                    else
                        return fail(aw + ".type: '" + type + "' is not Button, Value or PassThrough");
                    // The remaining fields are written straight into the new action. Processors
                    // and interactions stay plain text until EnsureResolved parses them.
                    InputAction& a = map.AddAction(an, t, id);
                    if (!r.String(aj, "expectedControlType", aw, a.expectedControlType_) ||
                        !r.String(aj, "processors", aw, a.processors_) ||
                        !r.String(aj, "interactions", aw, a.interactions_) ||
                        !r.Bool(aj, "initialStateCheck", aw, a.initialStateCheck_))
                        return fail(r.error);
                }
            }
            // Catches an "actions" entry that is not a list, which the loop above simply skipped.
            if (!r.error.empty()) return fail(r.error);
            if (const Json* bindings = r.Array(mj, "bindings", where)) {
                for (size_t bi = 0; bi < bindings->size(); ++bi) {
                    const Json& bj = (*bindings)[bi];
                    const std::string bw = where + ".bindings[" + std::to_string(bi) + "]";
                    if (!bj.is_object()) return fail(bw + ": expected an object");
                    // The action named here need not exist: the binding is kept and written back
                    // by ToJson, but gets no source. A missing id stays empty.
                    InputBinding b;
                    if (!r.String(bj, "name", bw, b.name) || !r.String(bj, "id", bw, b.id) ||
                        !r.String(bj, "path", bw, b.path) ||
                        !r.String(bj, "interactions", bw, b.interactions) ||
                        !r.String(bj, "processors", bw, b.processors) ||
                        !r.String(bj, "groups", bw, b.groups) || !r.String(bj, "action", bw, b.action) ||
                        !r.Bool(bj, "isComposite", bw, b.isComposite) ||
                        !r.Bool(bj, "isPartOfComposite", bw, b.isPartOfComposite))
                        return fail(r.error);
                    // Parts are found by walking forward from their composite, so a part may only
                    // follow a composite or another part.
                    if (b.isPartOfComposite &&
                        (map.bindings_.empty() ||
                         !(map.bindings_.back().isComposite || map.bindings_.back().isPartOfComposite)))
                        return fail(bw + ": a composite part must follow its composite");
                    map.bindings_.push_back(std::move(b));
                }
            }
            if (!r.error.empty()) return fail(r.error);
        }
    }
    if (!r.error.empty()) return fail(r.error);
    if (const Json* schemes = r.Array(root, "controlSchemes", "")) {
        for (size_t si = 0; si < schemes->size(); ++si) {
            const Json& sj = (*schemes)[si];
            const std::string sw = "controlSchemes[" + std::to_string(si) + "]";
            if (!sj.is_object()) return fail(sw + ": expected an object");
            InputControlScheme scheme;
            if (!r.String(sj, "name", sw, scheme.name) ||
                !r.String(sj, "bindingGroup", sw, scheme.bindingGroup))
                return fail(r.error);
            if (const Json* devices = r.Array(sj, "devices", sw)) {
                for (size_t di = 0; di < devices->size(); ++di) {
                    const Json& dj = (*devices)[di];
                    const std::string dw = sw + ".devices[" + std::to_string(di) + "]";
                    if (!dj.is_object()) return fail(dw + ": expected an object");
                    InputControlScheme::DeviceRequirement d;
                    if (!r.String(dj, "devicePath", dw, d.devicePath) ||
                        !r.Bool(dj, "isOptional", dw, d.isOptional) || !r.Bool(dj, "isOR", dw, d.isOR))
                        return fail(r.error);
                    scheme.devices.push_back(std::move(d));
                }
            }
            if (!r.error.empty()) return fail(r.error);
            asset->AddControlScheme(std::move(scheme));
        }
    }
    if (!r.error.empty()) return fail(r.error);
    // Bindings went directly into the maps' lists without a notice of their own; this one covers
    // them all.
    asset->BindingsChanged();
    return asset;
}

// Writes the keys that FromJson reads, and ordered_json keeps them in the order they are set here.
// Mask, device restriction, user and enabled state are not part of the output.
nlohmann::ordered_json InputActionAsset::ToJsonValue() const {
    using OJ = nlohmann::ordered_json;
    OJ root = OJ::object();
    root["name"] = name_;
    OJ maps = OJ::array();
    for (auto& m : maps_) {
        OJ mj = OJ::object();
        mj["name"] = m->name();
        mj["id"] = m->id();
        OJ actions = OJ::array();
        for (auto& a : m->actions()) {
            OJ aj = OJ::object();
            aj["name"] = a->name();
            aj["type"] = InputActionTypeName(a->type());
            aj["id"] = a->id();
            aj["expectedControlType"] = a->expectedControlType();
            aj["processors"] = a->processors();
            aj["interactions"] = a->interactions();
            aj["initialStateCheck"] = a->initialStateCheck();
            actions.push_back(std::move(aj));
        }
        mj["actions"] = std::move(actions);
        OJ bindings = OJ::array();
        for (auto& b : m->bindings()) {
            OJ bj = OJ::object();
            bj["name"] = b.name;
            bj["id"] = b.id;
            // The authored path. An override is not written, which is why Clone carries overrides
            // over by itself.
            bj["path"] = b.path;
            bj["interactions"] = b.interactions;
            bj["processors"] = b.processors;
            bj["groups"] = b.groups;
            bj["action"] = b.action;
            bj["isComposite"] = b.isComposite;
            bj["isPartOfComposite"] = b.isPartOfComposite;
            bindings.push_back(std::move(bj));
        }
        mj["bindings"] = std::move(bindings);
        maps.push_back(std::move(mj));
    }
    root["maps"] = std::move(maps);
    OJ schemes = OJ::array();
    for (auto& s : schemes_) {
        OJ sj = OJ::object();
        sj["name"] = s.name;
        sj["bindingGroup"] = s.bindingGroup;
        OJ devices = OJ::array();
        for (auto& d : s.devices) {
            OJ dj = OJ::object();
            dj["devicePath"] = d.devicePath;
            dj["isOptional"] = d.isOptional;
            dj["isOR"] = d.isOR;
            devices.push_back(std::move(dj));
        }
        sj["devices"] = std::move(devices);
        schemes.push_back(std::move(sj));
    }
    root["controlSchemes"] = std::move(schemes);
    return root;
}

// A negative indent gives compact output on one line.
std::string InputActionAsset::ToJson(int indent) const {
    return ToJsonValue().dump(indent);
}

// Copies by way of JSON, then adds the path overrides and the binding mask that JSON leaves out.
// Ids stay the same. Device restriction and user are not carried over, and the new actions start
// disabled and without handlers.
std::unique_ptr<InputActionAsset> InputActionAsset::Clone() const {
    std::string error;
    auto copy = FromJson(ToJson(-1), &error);
    // Possible when the asset was built in code with something that FromJson refuses, such as a
    // map without a name.
    if (!copy) throw std::runtime_error("Input definition '" + name_ + "' could not be copied: " + error);
    // Pairing by position works because the round trip keeps the order and number of maps and
    // bindings.
    for (size_t m = 0; m < maps_.size(); ++m)
        for (size_t b = 0; b < maps_[m]->bindings_.size(); ++b)
            copy->maps_[m]->bindings_[b].overridePath = maps_[m]->bindings_[b].overridePath;
    copy->bindingMask_ = bindingMask_;
    copy->BindingsChanged();
    return copy;
}

}  // namespace engine
