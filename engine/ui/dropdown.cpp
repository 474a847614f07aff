/*
 * Shows the chosen option in a caption and opens a list built by cloning a hidden template, with
 * one toggle per option. The open list and a full-screen blocker sit under the root canvas, so the
 * dropdown tracks and removes them itself. Closing takes two steps: Hide deactivates both objects
 * and marks them, and DestroyHidden later destroys them, normally from LateUpdate. A pick goes
 * through the item's listener, which sets the value and then hides the list.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

void Dropdown::Awake() {
    // Children named Template and Label serve only as fallbacks for references that were not
    // assigned. The template is then switched off, as it exists to be copied.
    Selectable::Awake();
    if (!templateRect)
        if (Transform* t = transform()->Find("Template")) templateRect = t->GetComponent<RectTransform>();
    if (!captionText)
        if (Transform* t = transform()->Find("Label")) captionText = t->GetComponent<Text>();
    if (templateRect) templateRect->gameObject()->SetActive(false);
}

void Dropdown::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    templateRect = map.Remap(templateRect);
    captionText = map.Remap(captionText);
    captionImage = map.Remap(captionImage);
    targetGraphic = map.Remap(targetGraphic);
    // An open list belongs to the source; if the copy kept these references, closing the copy
    // would destroy the source's list.
    list_ = nullptr;
    blocker_ = nullptr;
    hidePending_ = false;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back(std::make_shared<OptionData>(t));
    RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<std::shared_ptr<OptionData>> opts) {
    for (auto& o : opts)
        if (o) options_.push_back(std::move(o));
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // The selection returns to 0 without an onValueChanged event.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // The inner max keeps the upper bound at 0 for an empty list, where size - 1 would be -1. With
    // 5 options, 9 becomes 4.
    v = std::clamp(v, 0, std::max(int(options_.size()) - 1, 0));
    if (v == value_) {
        // The same index can now stand for a different option, so the caption is refreshed anyway.
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // With no options the index 0 is out of range, so o is null and the caption is emptied and its
    // image switched off.
    const OptionData* o = value_ < int(options_.size()) ? options_[size_t(value_)].get() : nullptr;
    if (Text* t = captionText.get()) t->text = o ? o->text : "";
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(o && o->image);
    }
}

void Dropdown::Show() {
    // A list hidden earlier in the same frame still occupies list_; without clearing it first, the
    // check below would refuse to reopen.
    DestroyHidden();
    if (list_ || !IsInteractable() || !isActiveAndEnabled()) return;
    RectTransform* tmpl = templateRect.get();
    if (!tmpl) return;
    Canvas* root = GetComponent<RectTransform>()->rootCanvas();
    // A full-screen blocker under the list closes it on a click outside.
    if (root) {
        GameObject* b = GameObject::Create("Blocker", root->transform());
        auto* brt = b->AddComponent<RectTransform>();
        brt->Stretch();
        // Almost fully transparent: the image is there to receive the click, not to be seen.
        b->AddComponent<Image>()->color = Color(0, 0, 0, 0.001f);
        auto* button = b->AddComponent<Button>();
        // The listener holds a Ref and tests it, since the blocker lives outside the dropdown's
        // own subtree.
        Ref<Dropdown> self(this);
        button->onClick.AddListener([self] {
            if (self) self->Hide();
        });
        blocker_ = b;
    }
    // The template is active only while it is copied, so the list comes out active and the
    // template stays hidden.
    tmpl->gameObject()->SetActive(true);
    GameObject* list = Instantiate(tmpl->gameObject(), transform());
    tmpl->gameObject()->SetActive(false);
    list->SetName("Dropdown List");
    // Above the blocker: under the root canvas, at the template's place on screen.
    auto* lrt = list->GetComponent<RectTransform>();
    Transform* content = list->transform()->Find("Viewport/Content");
    Transform* item = content ? content->Find("Item") : nullptr;
    if (!item) {
        DestroyImmediate(list);
        return;
    }
    auto* itemRt = item->GetComponent<RectTransform>();
    const float itemHeight = itemRt->rect().height;
    auto* contentRt = content->GetComponent<RectTransform>();
    contentRt->sizeDelta.y = itemHeight * float(options_.size());
    // The list shows at most its template's height, anchored under the box.
    lrt->sizeDelta.y = std::min(tmpl->sizeDelta.y, contentRt->sizeDelta.y + 4);
    item->gameObject()->SetActive(false);
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* copy = Instantiate(item->gameObject(), content);
        copy->SetActive(true);
        copy->SetName("Item " + std::to_string(i) + ": " + options_[i]->text);
        auto* crt = copy->GetComponent<RectTransform>();
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        // Anchors and pivot lie on the top edge, so offsets run downwards: with height 20, item 2
        // sits at -40.
        crt->anchoredPosition = {0, -itemHeight * float(i)};
        if (Transform* label = copy->transform()->Find("Item Label"))
            if (auto* t = label->GetComponent<Text>()) t->text = options_[i]->text;
        if (auto* toggle = copy->GetComponent<Toggle>()) {
            // The current option is marked silently and before the listener is added, so building
            // the list does not count as a pick.
            toggle->SetIsOnWithoutNotify(int(i) == value_);
            const int index = int(i);
            toggle->onValueChanged.RemoveAllListeners();
            // The toggle's state is ignored on purpose: clicking the option already chosen
            // switches its toggle off, and that must close the list too.
            toggle->onValueChanged.AddListener([self, index](bool) {
                if (!self) return;
                self->SetValue(index);
                self->Hide();
            });
        }
    }
    if (blocker_) blocker_->transform()->SetAsLastSibling();
    // Moved to the root canvas so nothing clips it; it keeps its place on screen.
    if (root) {
        // Measured before the move, because SetParent with false does not preserve the place on
        // screen. Pixels are then turned into canvas units from the canvas's bottom-left corner:
        // at scale 2, a list at (200, 100) sized 400x300 gets position (100, 50) and size 200x150.
        const Rect r = lrt->screenRect();
        list->transform()->SetParent(root->transform(), false);
        const float s = root->scaleFactor();
        lrt->anchorMin = lrt->anchorMax = {0, 0};
        lrt->pivot = {0, 0};
        lrt->sizeDelta = r.size() / s;
        const Rect area = root->pixelRect();
        lrt->anchoredPosition = Vector2{r.x - area.x, r.y - area.y} / s;
        // Comes after the blocker was made last sibling, which puts the list on top of it and
        // keeps its items clickable.
        list->transform()->SetAsLastSibling();
    }
    list_ = list;
}

void Dropdown::Hide() {
    // Only deactivates, because the call often comes from a listener on one of these very objects.
    // list_ and blocker_ stay set so DestroyHidden can still find them.
    if (GameObject* l = list_.get()) l->SetActive(false);
    if (GameObject* b = blocker_.get()) b->SetActive(false);
    hidePending_ = list_ || blocker_;
}

void Dropdown::DestroyHidden() {
    if (!hidePending_) return;
    hidePending_ = false;
    if (GameObject* l = list_.get()) Destroy(l);
    if (GameObject* b = blocker_.get()) Destroy(b);
    list_ = nullptr;
    blocker_ = nullptr;
}

void Dropdown::LateUpdate() {
    DestroyHidden();
}

void Dropdown::OnDestroy() {
    // No later LateUpdate can be relied on here, so both closing steps run at once; under the root
    // canvas the list would otherwise outlive the dropdown.
    Hide();
    DestroyHidden();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) IsExpanded() ? Hide() : Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

}  // namespace engine
