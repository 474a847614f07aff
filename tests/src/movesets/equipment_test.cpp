/*
 * Pins down the equipment catalogue, the records that refer to it by number, their protocol
 * buffers form and the rules that decide which pieces a fighter may wear together. The catalogue
 * tests hold a fresh list and the lookup by number against the same expected values, so the two
 * sources cannot drift apart. The record tests build their input with Item and pass it through
 * comparison, serialising or list verification. The last test is the one that needs a running
 * engine, because networked settings live in a component.
 */
#include <gtest/gtest.h>

#include <limits>

#include <set>
#include <string>

#include "src/movesets/equipped_equipment.h"
#include "src/movesets/equipped_equipment_proto.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set_helpers.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

// Records store plain ints, not enums, so both enum arguments are cast here. Other tests write
// numbers such as -1 or 77 straight into the field to get records no enum value would give.
EquippedEquipment Item(EquipmentType type, EquipmentPosition position, float startHold = 0.0f,
                       int holdType = 0) {
    EquippedEquipment e;
    e.equipmentTypeInt = int(type);
    e.positionInt = int(position);
    e.equipmentStartHoldPosition = startHold;
    e.equipmentStartHoldTypeInt = holdType;
    return e;
}

TEST(EquipmentCatalogue, ThirtyEntriesInTheirOrder) {
    std::vector<EquipmentTypeItem> items = EquipmentTypeItem::GetEquipmentTypeItems();
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(items.front().equipmentType, EquipmentType::Dagger);
    EXPECT_EQ(items.front().equipmentPoints, 3);
    EXPECT_EQ(items.back().equipmentType, EquipmentType::SteelSlab);
    EXPECT_EQ(items.back().equipmentPoints, 100);
    // One entry per kind, each with at least one position, left positions first.
    std::set<EquipmentType> kinds;
    // The set drops repeats, so 30 kinds out of 30 entries means that no kind is listed twice.
    for (const EquipmentTypeItem& i : items) {
        kinds.insert(i.equipmentType);
        ASSERT_FALSE(i.equipmentPositions.empty());
    }
    EXPECT_EQ(kinds.size(), 30u);
    const EquipmentTypeItem* rerebrace = EquipmentTypeItem::Find(int(EquipmentType::Rerebrace));
    ASSERT_TRUE(rerebrace);
    EXPECT_EQ(rerebrace->equipmentPositions,
              (std::vector<EquipmentPosition>{EquipmentPosition::BicepLeft, EquipmentPosition::BicepRight}));
    EXPECT_EQ(rerebrace->equipmentPoints, 6);

    // Each call builds a new list.
    items[0].equipmentPoints = 99;
    // Entry 0 is Dagger. The local copy now holds 99 points and no positions, yet the next two
    // calls must still give 3 points and two hands.
    items[0].equipmentPositions.clear();
    EXPECT_EQ(EquipmentTypeItem::GetEquipmentTypeItems()[0].equipmentPoints, 3);
    EXPECT_EQ(EquipmentTypeItem::GetEquipmentTypeItems()[0].equipmentPositions.size(), 2u);

    // A default item is not a catalogue entry: it names Spear but carries 5 points, where the
    // catalogue gives Spear 24.
    EquipmentTypeItem bare;
    EXPECT_EQ(bare.equipmentPoints, 5);
    EXPECT_EQ(bare.equipmentType, EquipmentType::Spear);
    EXPECT_TRUE(bare.equipmentPositions.empty());
}

TEST(EquipmentCatalogue, EveryEntryHasItsPositionsAndPoints) {
    using T = EquipmentType;
    using P = EquipmentPosition;
    // Vector comparison is order-sensitive, so an entry that listed the right hand first would
    // fail.
    const std::vector<P> hands = {P::HandLeft, P::HandRight};
    struct Entry {
        T type;
        std::vector<P> positions;
        int points;
    };
    // Pairs list the left position first, though BicepRight and ArmRight are numbered before their twins.
    const Entry expected[] = {
        {T::Dagger, hands, 3},
        {T::Katar, hands, 4},
        {T::Gladius, hands, 6},
        {T::ShortSword, hands, 9},
        {T::Kilij, hands, 9},
        {T::Rapier, hands, 14},
        {T::Katana, hands, 14},
        {T::Longsword, hands, 15},
        {T::Claymore, hands, 20},
        {T::Zweihander, hands, 29},
        {T::BeardedAxe, hands, 4},
        {T::Bardiche, hands, 14},
        {T::DaneAxe, hands, 15},
        {T::Twinblade, hands, 15},
        {T::Naginata, hands, 19},
        {T::Spear, hands, 24},
        {T::Halberd, hands, 26},
        {T::Shield, hands, 20},
        {T::Scutum, hands, 24},
        {T::NasalSpangenhelm, {P::Helmet}, 9},
        {T::KettleHelmet, {P::Helmet}, 11},
        {T::GreatHelmet, {P::Helmet}, 15},
        {T::Cuisses, {P::ThighLeft, P::ThighRight}, 6},
        {T::Greaves, {P::LegLeft, P::LegRight}, 4},
        {T::Vambrace, {P::ArmLeft, P::ArmRight}, 4},
        {T::Rerebrace, {P::BicepLeft, P::BicepRight}, 6},
        {T::Cuirass, {P::Chest}, 9},
        {T::Plackart, {P::Stomach}, 8},
        {T::Faulds, {P::Hip}, 7},
        {T::SteelSlab, hands, 100},
    };
    const std::vector<EquipmentTypeItem> items = EquipmentTypeItem::GetEquipmentTypeItems();
    // Must be fatal: the loop indexes expected by the size of items and would read past the array
    // if the catalogue had grown.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        const Entry& want = expected[i];
        // Adds the entry's place, counted from 1, and its kind to any failure in this pass, as the
        // checks alone would not say which row broke.
        SCOPED_TRACE(std::to_string(i + 1) + " " + EnumName(want.type));
        EXPECT_EQ(items[i].equipmentType, want.type);
        EXPECT_EQ(items[i].equipmentPositions, want.positions);
        EXPECT_EQ(items[i].equipmentPoints, want.points);
        // The shared catalogue and the lookup by number agree with the fresh list.
        const EquipmentTypeItem* found = EquipmentTypeItem::Find(int(want.type));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->equipmentPositions, want.positions);
        EXPECT_EQ(found->equipmentPoints, want.points);
    }
}

TEST(EquippedEquipment, CatalogueEntryThroughTheNumber) {
    struct Case {
        int type;
        bool found;
        int points;
    };
    // The numbers are not places in the list: 5 leads to the entry worth 100 points, which stands
    // last there. -1 and -2 fall below the range and 30 above it, and each gives an empty result,
    // not an error.
    const Case cases[] = {{-1, false, 0}, {30, false, 0}, {-2, false, 0},
                          {23, true, 24}, {0, true, 24},  {5, true, 100}};
    for (const Case& c : cases) {
        EquippedEquipment e;
        e.equipmentTypeInt = c.type;
        auto entry = e.equipment();
        EXPECT_EQ(bool(entry), c.found) << c.type;
        if (entry) {
            EXPECT_EQ(entry->equipmentPoints, c.points) << c.type;
        }
    }
    EquippedEquipment e;
    // Clearing the entry is stored as -1, one of the numbers that the cases above show to have no
    // entry.
    e.SetEquipment(std::nullopt);
    EXPECT_EQ(e.equipmentTypeInt, -1);
    e.SetEquipment(*EquipmentTypeItem::Find(int(EquipmentType::Faulds)));
    EXPECT_EQ(e.equipmentTypeInt, 13);
    // A kept entry is what the read gives, even when changed by its owner.
    EquipmentTypeItem custom = *EquipmentTypeItem::Find(int(EquipmentType::Faulds));
    // The catalogue gives Faulds 7 points, so reading back 1 proves that the entry handed to
    // SetEquipment wins over a new lookup of number 13.
    custom.equipmentPoints = 1;
    e.SetEquipment(custom);
    EXPECT_EQ(e.equipment()->equipmentPoints, 1);
}

TEST(EquippedEquipment, EqualsWithinTheFloatTolerance) {
    EquippedEquipment a = Item(EquipmentType::Spear, EquipmentPosition::HandRight, 0.2f);
    // A difference of 0.00005 still counts as equal and 0.001 does not, so the tolerance lies
    // between them. The three checks after that change position, hold type and kind one at a time,
    // so each field is shown to matter by itself.
    EXPECT_TRUE(a.Equals(Item(EquipmentType::Spear, EquipmentPosition::HandRight, 0.20005f)));
    EXPECT_FALSE(a.Equals(Item(EquipmentType::Spear, EquipmentPosition::HandRight, 0.201f)));
    EXPECT_FALSE(a.Equals(Item(EquipmentType::Spear, EquipmentPosition::HandLeft, 0.2f)));
    EXPECT_FALSE(a.Equals(Item(EquipmentType::Spear, EquipmentPosition::HandRight, 0.2f, 1)));
    EXPECT_FALSE(a.Equals(Item(EquipmentType::Halberd, EquipmentPosition::HandRight, 0.2f)));
}

TEST(EquippedEquipment, ProtocolBuffersFormUsesTags1To4) {
    EquippedEquipment e = Item(EquipmentType::Halberd, EquipmentPosition::HandRight, 0.182558f, 1);
    std::string bytes = EquippedEquipmentProto::Serialize(e);
    // tag 1 varint 1, tag 2 varint 17, tag 3 varint 1, tag 4 fixed32.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes.substr(0, 7), std::string("\x08\x01\x10\x11\x18\x01\x25", 7));
    auto back = EquippedEquipmentProto::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(e));
    // Stricter than Equals, which allows a small difference: a fixed32 field carries the float's
    // bits, so nothing may be lost.
    EXPECT_EQ(back->equipmentStartHoldPosition, 0.182558f);
    // Zero values are left out, as in the file form.
    EXPECT_EQ(EquippedEquipmentProto::Serialize(EquippedEquipment()), "");
    // Each 0xFF byte has its continuation bit set, so the first tag never ends and parsing has to
    // fail.
    EXPECT_FALSE(EquippedEquipmentProto::Parse("\xFF\xFF\xFF"));
}

TEST(EquippedEquipment, ProtocolBuffersFormRefusesNonFiniteStartHolds) {
    // Each value goes through Serialize first, so Parse is the one that must turn it down.
    for (float hold : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        EquippedEquipment e = Item(EquipmentType::Halberd, EquipmentPosition::HandRight, hold, 1);
        EXPECT_FALSE(EquippedEquipmentProto::Parse(EquippedEquipmentProto::Serialize(e))) << hold;
    }
    // The largest finite float still passes, which shows that the refusal concerns non-finite
    // values and not large ones.
    EquippedEquipment largest =
        Item(EquipmentType::Halberd, EquipmentPosition::HandRight, std::numeric_limits<float>::max(), 1);
    EXPECT_TRUE(EquippedEquipmentProto::Parse(EquippedEquipmentProto::Serialize(largest)));
}

TEST(EquippedEquipment, VerifiedListKeepsAllowedPositionsFirstComeFirstServed) {
    // Dagger comes first and takes the right hand, Shield wants the same hand and is dropped, and
    // Cuirass may sit on the chest alone, so one of three remains.
    std::vector<EquippedEquipment> list = {
        Item(EquipmentType::Dagger, EquipmentPosition::HandRight),
        Item(EquipmentType::Shield, EquipmentPosition::HandRight),
        Item(EquipmentType::Cuirass, EquipmentPosition::HandLeft),
    };
    auto kept = MoveSetHelpers::VerifyEquippedEquipmentList(list);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].equipmentTypeInt, int(EquipmentType::Dagger));

    EquippedEquipment none;
    none.equipmentTypeInt = -1;
    EquippedEquipment unknown;
    unknown.equipmentTypeInt = 77;
    // The numbers -1 and 77 have no entry and drop out. Greaves may appear twice, once for each
    // leg, but the second left one finds its place taken. That leaves Chest, LegLeft and LegRight
    // in their input order.
    list = {none,
            unknown,
            Item(EquipmentType::Cuirass, EquipmentPosition::Chest),
            Item(EquipmentType::Greaves, EquipmentPosition::LegLeft),
            Item(EquipmentType::Greaves, EquipmentPosition::LegRight),
            Item(EquipmentType::Greaves, EquipmentPosition::LegLeft)};
    kept = MoveSetHelpers::VerifyEquippedEquipmentList(list);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].position(), EquipmentPosition::Chest);
    EXPECT_EQ(kept[2].position(), EquipmentPosition::LegRight);

    auto clone = MoveClassHelpers::CloneEquipmentList(kept);
    ASSERT_EQ(clone.size(), 3u);
    EXPECT_TRUE(clone[1].Equals(kept[1]));
    EXPECT_TRUE(MoveClassHelpers::CloneEquipmentList({}).empty());
}

class EquipmentDisabledTest : public bwtest::EngineTest {};

TEST_F(EquipmentDisabledTest, OnlyWhileANetworkedClientRunsWithTheKindDisabled) {
    EquipmentTypeItem spear = *EquipmentTypeItem::Find(int(EquipmentType::Spear));
    // Without networked settings in the slot nothing counts as disabled.
    EXPECT_FALSE(spear.IsDisabled());
    // Adding the component has to run its Awake, which fills the slot that IsDisabled depends on.
    // The same spear object then changes its answer, so the state is looked up on each call and
    // not kept in the item.
    auto* net = engine::GameObject::Create("NetSettings")->AddComponent<bwtest::FakeNetworkMatchSettings>();
    net->disabled = {EquipmentType::Spear};
    EXPECT_TRUE(spear.IsDisabled());
    EXPECT_FALSE(EquipmentTypeItem::Find(int(EquipmentType::Dagger))->IsDisabled());
    // The list still names Spear here; the inactive client alone turns the answer back.
    net->clientActive = false;
    EXPECT_FALSE(spear.IsDisabled());
}

}  // namespace
}  // namespace bw
