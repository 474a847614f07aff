/*
 * Copies a ban record into a row's labels, skipping any label that is not set.
 */
#include "src/ui/ban_list_item_row.h"

#include "engine/ui/text.h"
#include "src/ui/enum_extensions.h"

namespace bw {

void BanListItemRow::SetBanItem(std::shared_ptr<BanItem> newBanItem) {
    banItem = std::move(newBanItem);
    // A null item is still stored, but the labels keep their previous texts.
    if (!banItem) return;
    if (engine::Text* t = addressText.get()) t->text = banItem->address;
    if (engine::Text* t = nameText.get()) t->text = banItem->name;
    if (engine::Text* t = typeText.get()) t->text = EnumExtensions::GetDescription(banItem->type);
}

}  // namespace bw
