#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/core/settings_records.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace bw {

/// One entry of the ban-list editor: address, name and the type's display text; the editor wires the
/// remove button.
class BanListItemRow : public engine::Component {
public:
    engine::Ref<engine::Text> addressText, nameText, typeText;
    engine::Ref<engine::Button> removeButton;
    std::shared_ptr<BanItem> banItem;

    void SetBanItem(std::shared_ptr<BanItem> newBanItem);
};

}  // namespace bw
