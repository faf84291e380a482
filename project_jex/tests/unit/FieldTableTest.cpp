/*
 * Checks that a field table, the list of fields a class declares once, serialises an object
 * exactly as a property tree built over the same fields. Gadget declares the fields, handTree()
 * repeats their names, flags and order by hand, and fill() gives them values that differ from the
 * defaults. The parameterised test writes one gadget both ways, compares the bytes, reads them
 * into two new gadgets and compares values(). A field added to Gadget therefore has to be added in
 * all of these places. The remaining tests cover the sharing of tables between objects and the
 * tree as a live view of its object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "core/FieldTable.h"
#include "core/Packet.h"
#include "core/PropertyBYTE.h"
#include "core/PropertyBool.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDWORD.h"
#include "core/PropertyDouble.h"
#include "core/PropertyFloat.h"
#include "core/PropertyInt.h"
#include "core/PropertyUColor.h"
#include "core/PropertyUString.h"
#include "support/EngineScope.h"
#include "support/PacketBytes.h"

namespace {

// An object with a field of every plain kind, a group that network packets
// leave out, one-direction fields and a field only some objects carry.
class Gadget : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void declareFields(FieldTable& table) override {
        // The base fields come first, as in handTree(). The order of these calls is the order of
        // the bytes in a packet.
        JexBase::declareFields(table);
        table.add("byte", 0, byte);
        table.add("flag", 0, flag);
        table.add("count", Property::UNSIGNED, count);
        table.add("word", 0, word);
        // The flag is given to the group and covers both fields up to endGroup().
        table.beginGroup("local", Property::SKIP_IN_PACKET_FLAG_1);
        table.add("real", 0, real);
        table.add("half", Property::HALF_FLOAT, half);
        table.endGroup();
        table.add("precise", 0, precise);
        table.add("text", 0, text);
        table.add("colour", 0, colour);
        table.add("sent", Property::WRITE_ONLY, sent);
        table.add("received", Property::READ_ONLY, received);
        // One table serves all gadgets, so whether this field exists must be asked of each object.
        // A null address means the object lacks it, and the packet then holds nothing for it, just
        // as handTree() leaves the node out.
        table.addLocated<int32_t>("extra", 0, [](JexBase* object) -> void* {
            auto* gadget = static_cast<Gadget*>(object);
            return gadget->bHasExtra ? &gadget->extra : nullptr;
        });
    }

    // Gathers the declared fields, including the inherited ones, for a single comparison. The
    // colour is packed into one word, one byte per channel, so that a plain == covers it.
    auto values() const {
        const uint32_t colourWord = (uint32_t(colour.a) << 24) | (uint32_t(colour.r) << 16) |
                                    (uint32_t(colour.g) << 8) | colour.b;
        return std::make_tuple(objectUID, state, timeInState, stateLeft, stateGoto, byte, flag,
                               count, word, real, half, precise, text, colourWord, sent, received,
                               extra);
    }

    uint8_t byte = 0;
    bool flag = false;
    int32_t count = 0;
    uint32_t word = 0;
    float real = 0.0f;
    float half = 0.0f;
    double precise = 0.0;
    UString text;
    UColor colour;
    int32_t sent = 0;
    int32_t received = 0;
    // Not a declared field, so it does not travel in the packet. The reader must set it to the
    // writer's value before reading, or the two would disagree about the layout.
    bool bHasExtra = false;
    int32_t extra = 0;
};
JEX_REGISTER_CLASS_HASHED(Gadget, JexBase, Creation::SENT);

// A subclass without a descriptor of its own that declares one field more.
class PlainGadget : public Gadget {
public:
    void declareFields(FieldTable& table) override {
        // The inherited fields go first, which makes the new field the last one in the table.
        Gadget::declareFields(table);
        table.add("more", 0, more);
    }
    int32_t more = 0;
};

// The gadget's declaration written out as a property tree by hand.
std::unique_ptr<PropertyContainer> handTree(Gadget& g) {
    // Each property keeps the address of a field of g, so the tree must not be used after the
    // object is gone.
    auto root = std::make_unique<PropertyContainer>("root", 0);
    // The plain numbers here and in the StateBase group are flags that have to agree with those
    // JexBase declares for the same fields.
    root->addLast(new PropertyInt("objectUID", 3, &g.objectUID));
    auto* stateMachine = new PropertyContainer("StateBase", 0);
    stateMachine->addLast(new PropertyInt("state", 0, &g.state));
    stateMachine->addLast(new PropertyDouble("timeInState", 4, &g.timeInState));
    stateMachine->addLast(new PropertyDouble("stateLeft", 1, &g.stateLeft));
    stateMachine->addLast(new PropertyInt("stateGoto", 1, &g.stateGoto));
    root->addLast(stateMachine);
    root->addLast(new PropertyBYTE("byte", 0, &g.byte));
    root->addLast(new PropertyBool("flag", 0, &g.flag));
    root->addLast(new PropertyInt("count", Property::UNSIGNED, &g.count));
    root->addLast(new PropertyDWORD("word", 0, &g.word));
    auto* local = new PropertyContainer("local", Property::SKIP_IN_PACKET_FLAG_1);
    local->addLast(new PropertyFloat("real", 0, &g.real));
    local->addLast(new PropertyFloat("half", Property::HALF_FLOAT, &g.half));
    root->addLast(local);
    root->addLast(new PropertyDouble("precise", 0, &g.precise));
    root->addLast(new PropertyUString("text", 0, &g.text));
    root->addLast(new PropertyUColor("colour", 0, &g.colour));
    root->addLast(new PropertyInt("sent", Property::WRITE_ONLY, &g.sent));
    root->addLast(new PropertyInt("received", Property::READ_ONLY, &g.received));
    // Decided once, while the tree is built, so bHasExtra has to be set before this function is
    // called.
    if (g.bHasExtra) root->addLast(new PropertyInt("extra", 0, &g.extra));
    return root;
}

void fill(Gadget& g) {
    g.objectUID = 77;
    g.setState(3, 0.0);
    g.timeInState = 1.5;
    g.setState(4, 2.5);
    g.byte = 200;
    g.flag = true;
    // A negative value in a field flagged as unsigned: its 32 bits are 0xFFFFFFFE, and both ways
    // of writing must treat them alike.
    g.count = -2;
    g.word = 0xA1B2C3D4u;
    g.real = 0.1f;
    // A half float holds -3.5 exactly, so the narrowing loses nothing; a value like 0.1 would come
    // back changed.
    g.half = -3.5f;
    g.precise = 1234.5;
    g.text = "gadget";
    g.colour = UColor(1, 2, 3, 4);
    g.sent = 9;
    g.received = 10;
    // Set even when bHasExtra is false, so the source holds a value that must then stay out of the
    // packet.
    g.extra = 600;
}

struct Direction {
    const char* name;
    int flags;
    // Applied to the writer and to both readers.
    bool bHasExtra;
};

class FieldTableTest : public testing::TestWithParam<Direction> {
protected:
    EngineScope engine;
};

// The table and a tree declared by hand agree byte for byte in both
// directions, for every packet kind, with and without the located field.
TEST_P(FieldTableTest, WalksFieldsAsTheirPropertyTreeWould) {
    const Direction d = GetParam();
    Gadget source;
    fill(source);
    source.bHasExtra = d.bHasExtra;
    Packet byTable(d.flags, 256), byTree(d.flags, 256);
    source.fieldTable().serialize(&source, byTable);
    handTree(source)->serialize(byTree);
    // Stops the test on a difference, since reading back two unlike packets would tell nothing
    // more.
    ASSERT_EQ(bytesOf(byTree), bytesOf(byTable));

    // Fields that a packet leaves out keep their defaults here. That is why the two readers are
    // compared with each other and not with the source: a one-direction field, for example, need
    // not come back as it was.
    Gadget readByTable, readByTree;
    readByTable.bHasExtra = readByTree.bHasExtra = d.bHasExtra;
    byTable.rewindToRead();
    byTree.rewindToRead();
    readByTable.fieldTable().serialize(&readByTable, byTable);
    handTree(readByTree)->serialize(byTree);
    EXPECT_FALSE(byTable.failed());
    EXPECT_EQ(readByTree.values(), readByTable.values());
}

INSTANTIATE_TEST_SUITE_P(
    Packets, FieldTableTest,
    testing::Values(Direction{"Plain", 0, true}, Direction{"Network", Packet::NETWORK, true},
                    Direction{"LocalWithoutExtra", Packet::LOCAL, false},
                    Direction{"NetworkByHash", Packet::NETWORK | Packet::CLASS_BY_HASH, false}),
    [](const testing::TestParamInfo<Direction>& info) { return info.param.name; });

// Tables are kept per class descriptor and dynamic type together. With the descriptor alone as
// key, the subclass would be handed Gadget's table and lose its field "more".
TEST(FieldTable, IsDeclaredOncePerClassAndDynamicType) {
    EngineScope engine;
    Gadget first, second;
    PlainGadget plain;
    const FieldTable& table = first.fieldTable();
    EXPECT_EQ(&table, &second.fieldTable());
    // The subclass shares Gadget's descriptor but not its declaration.
    ASSERT_EQ(plain.getClass(), first.getClass());
    const FieldTable& plainTable = plain.fieldTable();
    EXPECT_NE(&table, &plainTable);
    EXPECT_EQ(table.fields().size() + 1, plainTable.fields().size());
    EXPECT_STREQ("more", plainTable.fields().back().name);
    // Asked again after the subclass has made its table, to show that neither replaced the other.
    EXPECT_EQ(&table, &first.fieldTable());
    EXPECT_EQ(&plainTable, &plain.fieldTable());
}

TEST(FieldTable, TreeIsAViewOfTheObjectsOwnFields) {
    EngineScope engine;
    Gadget gadget;
    fill(gadget);
    // Has to come before the tree is built, otherwise the tree would end with "received".
    gadget.bHasExtra = true;
    std::unique_ptr<PropertyContainer> tree = gadget.buildPropertyTree();
    std::vector<UString> names;
    // Follows the top level only: "real" and "half" are children of "local" and do not show up
    // here.
    for (BasicLink* node = tree->_firstChild; node; node = node->_next) {
        names.push_back(static_cast<Property*>(node)->name);
    }
    EXPECT_EQ(
        (std::vector<UString>{"objectUID", "StateBase", "byte", "flag", "count", "word", "local",
                              "precise", "text", "colour", "sent", "received", "extra"}),
        names);
    // Editing through the view changes the object itself.
    static_cast<Property*>(tree->_lastChild)->fromString("-5");
    // The last child is "extra", so the parsed text has replaced the 600 that fill() stored.
    EXPECT_EQ(-5, gadget.extra);
}

}  // namespace
