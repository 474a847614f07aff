/*
 * Builds the table of equipment kinds, their allowed mount points and their costs, and answers
 * questions about it. BuildCatalogue is the single source of the data: GetEquipmentTypeItems hands
 * out a fresh list from it, while Catalogue builds one list on first use and shares it. Find
 * searches the shared list, so its results point into storage that stays put until the program
 * ends. AllowsPosition looks only at the entry it is called on, whereas IsDisabled also reads the
 * networked match settings at the moment of the call.
 */
#include "src/movesets/equipment_type_item.h"

#include <algorithm>

#include "src/movesets/movesets_services.h"

namespace bw {
namespace {

// The rows are not in EquipmentType order, so an enum number is not an index here: row 0 is
// Dagger, whose number is 15, while Spear has number 0. Look entries up through Find.
std::vector<EquipmentTypeItem> BuildCatalogue() {
    // Each row gives the kind, the positions it may take and its cost. Two positions mean that
    // either will do for one item. The cost counts per item, so Greaves on both legs are two
    // records of 4 points, 8 in all.
    return {
        EquipmentTypeItem{
            EquipmentType::Dagger, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 3},
        EquipmentTypeItem{
            EquipmentType::Katar, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 4},
        EquipmentTypeItem{
            EquipmentType::Gladius, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 6},
        EquipmentTypeItem{
            EquipmentType::ShortSword, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 9},
        EquipmentTypeItem{
            EquipmentType::Kilij, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 9},
        EquipmentTypeItem{
            EquipmentType::Rapier, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 14},
        EquipmentTypeItem{
            EquipmentType::Katana, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 14},
        EquipmentTypeItem{
            EquipmentType::Longsword, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 15},
        EquipmentTypeItem{
            EquipmentType::Claymore, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 20},
        EquipmentTypeItem{
            EquipmentType::Zweihander, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 29},
        EquipmentTypeItem{
            EquipmentType::BeardedAxe, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 4},
        EquipmentTypeItem{
            EquipmentType::Bardiche, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 14},
        EquipmentTypeItem{
            EquipmentType::DaneAxe, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 15},
        EquipmentTypeItem{
            EquipmentType::Twinblade, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 15},
        EquipmentTypeItem{
            EquipmentType::Naginata, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 19},
        EquipmentTypeItem{
            EquipmentType::Spear, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 24},
        EquipmentTypeItem{
            EquipmentType::Halberd, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 26},
        EquipmentTypeItem{
            EquipmentType::Shield, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 20},
        EquipmentTypeItem{
            EquipmentType::Scutum, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 24},
        EquipmentTypeItem{EquipmentType::NasalSpangenhelm, {EquipmentPosition::Helmet}, 9},
        EquipmentTypeItem{EquipmentType::KettleHelmet, {EquipmentPosition::Helmet}, 11},
        EquipmentTypeItem{EquipmentType::GreatHelmet, {EquipmentPosition::Helmet}, 15},
        EquipmentTypeItem{
            EquipmentType::Cuisses, {EquipmentPosition::ThighLeft, EquipmentPosition::ThighRight}, 6},
        EquipmentTypeItem{
            EquipmentType::Greaves, {EquipmentPosition::LegLeft, EquipmentPosition::LegRight}, 4},
        EquipmentTypeItem{
            EquipmentType::Vambrace, {EquipmentPosition::ArmLeft, EquipmentPosition::ArmRight}, 4},
        EquipmentTypeItem{
            EquipmentType::Rerebrace, {EquipmentPosition::BicepLeft, EquipmentPosition::BicepRight}, 6},
        EquipmentTypeItem{EquipmentType::Cuirass, {EquipmentPosition::Chest}, 9},
        EquipmentTypeItem{EquipmentType::Plackart, {EquipmentPosition::Stomach}, 8},
        EquipmentTypeItem{EquipmentType::Faulds, {EquipmentPosition::Hip}, 7},
        EquipmentTypeItem{
            EquipmentType::SteelSlab, {EquipmentPosition::HandLeft, EquipmentPosition::HandRight}, 100},
    };
}

}  // namespace

std::vector<EquipmentTypeItem> EquipmentTypeItem::GetEquipmentTypeItems() {
    return BuildCatalogue();
}

// The function-local static is built once, on the first call, and C++ makes that first call
// thread-safe. It is const because the pointers from Find lead straight into it.
const std::vector<EquipmentTypeItem>& EquipmentTypeItem::Catalogue() {
    static const std::vector<EquipmentTypeItem> catalogue = BuildCatalogue();
    return catalogue;
}

// Linear search that takes a plain int, so a stored number needs no range check before the call:
// 29 finds Naginata, while -1 or 30 matches no row and gives null.
const EquipmentTypeItem* EquipmentTypeItem::Find(int equipmentTypeInt) {
    for (const EquipmentTypeItem& item : Catalogue())
        if (int(item.equipmentType) == equipmentTypeInt) return &item;
    return nullptr;
}

bool EquipmentTypeItem::AllowsPosition(EquipmentPosition position) const {
    return std::find(equipmentPositions.begin(), equipmentPositions.end(), position) !=
           equipmentPositions.end();
}

// Without settings or an active client the answer is false before the disabled list is even looked
// at.
bool EquipmentTypeItem::IsDisabled() const {
    IGameSettingsManagerMultiplayer* settings = MoveSetServices::gameSettingsMultiplayer.get();
    if (!settings || !settings->IsClientActive()) return false;
    const std::vector<EquipmentType>& disabled = settings->disabledEquipmentTypes();
    return std::find(disabled.begin(), disabled.end(), equipmentType) != disabled.end();
}

}  // namespace bw
