/*
 * Checks how properties bound to plain variables turn them into text, read them from text and
 * carry them through packets, and how trees of properties are searched and pruned. A property
 * keeps a pointer to its variable, so tests change the variable and look at the property, or the
 * other way round. Tables of cases feed the text tests, and one of them is used again to send the
 * types through a single packet. The container tests write from one set of values and read into
 * another, which shows both what travelled and what kept its default.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/Packet.h"
#include "core/PropertyBYTE.h"
#include "core/PropertyBool.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDWORD.h"
#include "core/PropertyDouble.h"
#include "core/PropertyFloat.h"
#include "core/PropertyInt.h"
#include "core/PropertyPointer.h"
#include "core/PropertyUColor.h"
#include "core/PropertyUString.h"
#include "files/ResourceManager.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"

namespace {

// One variable of every bound type.
struct Values {
    // The defaults matter: a parse case whose text is refused expects the default printed back,
    // such as 7 for the byte.
    uint8_t byte = 7;
    bool flag = false;
    int32_t integer = 5;
    uint32_t word = 1;
    float real = 0.5f;
    double precise = 0.5;
    UString text = "start";
    UColor colour{1, 2, 3, 4};
};

using Make = std::function<Property*(Values&)>;
using Set = std::function<void(Values&)>;

// One bound type with a value and its text. The property that make returns points into the Values
// passed to it, so it must not be used after them, and the caller deletes it.
struct PropertyTextCase {
    const char* name;
    Make make;
    Set set;
    std::string text;
    // False for types whose text is for display only.
    bool bReadsText = true;
};

// The texts fix the formats. A bool prints as one control character. A DWORD is padded to eight
// hex digits, so 0xbeef gives 0000beef. A float shows up to nine significant digits, which exposes
// that 0.1f is really 0.100000001, while the double 0.1 prints short. Whole numbers keep a ".0". A
// colour puts alpha first, then red, green and blue. The order of the float rows also matters to
// the packet test that reuses this table.
const PropertyTextCase kTextCases[] = {
    {"Byte", [](Values& v) { return new PropertyBYTE("b", 0, &v.byte); },
     [](Values& v) { v.byte = 200; }, "200"},
    {"BoolTrue", [](Values& v) { return new PropertyBool("f", 0, &v.flag); },
     [](Values& v) { v.flag = true; }, "\x0e", false},
    {"BoolFalse", [](Values& v) { return new PropertyBool("f", 0, &v.flag); },
     [](Values& v) { v.flag = false; }, "\x0d", false},
    {"Int", [](Values& v) { return new PropertyInt("i", 0, &v.integer); },
     [](Values& v) { v.integer = -42; }, "-42"},
    {"Dword", [](Values& v) { return new PropertyDWORD("w", 0, &v.word); },
     [](Values& v) { v.word = 0xbeef; }, "0000beef"},
    {"FloatTenth", [](Values& v) { return new PropertyFloat("r", 4, &v.real); },
     [](Values& v) { v.real = 0.1f; }, "0.100000001"},
    {"FloatWhole", [](Values& v) { return new PropertyFloat("r", 0, &v.real); },
     [](Values& v) { v.real = 2.0f; }, "2.0"},
    {"FloatNegative", [](Values& v) { return new PropertyFloat("r", 0, &v.real); },
     [](Values& v) { v.real = -0.25f; }, "-0.25"},
    {"DoubleTenth", [](Values& v) { return new PropertyDouble("d", 0, &v.precise); },
     [](Values& v) { v.precise = 0.1; }, "0.1"},
    {"DoubleHundred", [](Values& v) { return new PropertyDouble("d", 0, &v.precise); },
     [](Values& v) { v.precise = 100.0; }, "100.0"},
    {"DoubleHalves", [](Values& v) { return new PropertyDouble("d", 0, &v.precise); },
     [](Values& v) { v.precise = 1.5; }, "1.5"},
    {"Text", [](Values& v) { return new PropertyUString("s", 0, &v.text); },
     [](Values& v) { v.text = "Red Baron"; }, "Red Baron"},
    {"Colour", [](Values& v) { return new PropertyUColor("c", 0, &v.colour); },
     [](Values& v) { v.colour = UColor(0x11, 0x22, 0x33, 0x44); }, "44112233"},
};

class TextTest : public testing::TestWithParam<PropertyTextCase> {
protected:
    EngineScope engine;
};

TEST_P(TextTest, PrintsTheBoundValue) {
    Values v;
    GetParam().set(v);
    Property* p = GetParam().make(v);
    EXPECT_EQ(GetParam().text, p->toString().str());
    delete p;
}

// The property starts from the default value, so the text has to do the changing. A type that does
// not read text must still print what it printed before.
TEST_P(TextTest, ReadsItsOwnTextBack) {
    Values v;
    Property* p = GetParam().make(v);
    std::string before = p->toString().str();
    p->fromString(GetParam().text.c_str());
    EXPECT_EQ(GetParam().bReadsText ? GetParam().text : before, p->toString().str());
    delete p;
}

INSTANTIATE_TEST_SUITE_P(Types, TextTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<PropertyTextCase>& info) {
                             return info.param.name;
                         });

// A text given to a property that holds its default, and what the property prints afterwards.
struct PropertyParseCase {
    const char* name;
    Make make;
    const char* input;
    std::string text;
};

// A byte takes a number too large for it modulo 256, so 300 becomes 300 - 256 = 44. Text that is
// no number leaves the variable alone: the colour 1, 2, 3, 4 still prints as 04010203, alpha
// first.
const PropertyParseCase kPropertyParseCases[] = {
    {"ByteKeepsLowBits", [](Values& v) { return new PropertyBYTE("b", 0, &v.byte); }, "300", "44"},
    {"ByteIgnoresWords", [](Values& v) { return new PropertyBYTE("b", 0, &v.byte); }, "many", "7"},
    {"IntIgnoresWords", [](Values& v) { return new PropertyInt("i", 0, &v.integer); }, "abc", "5"},
    {"DwordReadsAnyCase", [](Values& v) { return new PropertyDWORD("w", 0, &v.word); }, "DeadBeef",
     "deadbeef"},
    {"FloatIgnoresWords", [](Values& v) { return new PropertyFloat("r", 0, &v.real); }, "x", "0.5"},
    {"DoubleIgnoresWords", [](Values& v) { return new PropertyDouble("d", 0, &v.precise); }, "",
     "0.5"},
    {"ColourIgnoresWords", [](Values& v) { return new PropertyUColor("c", 0, &v.colour); }, "zz",
     "04010203"},
    {"TextTakesAnything", [](Values& v) { return new PropertyUString("s", 0, &v.text); }, "", ""},
};

class ParseTest : public testing::TestWithParam<PropertyParseCase> {
protected:
    EngineScope engine;
};

TEST_P(ParseTest, StoresWhatTheTextSays) {
    Values v;
    Property* p = GetParam().make(v);
    p->fromString(GetParam().input);
    EXPECT_EQ(GetParam().text, p->toString().str());
    delete p;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest, testing::ValuesIn(kPropertyParseCases),
                         [](const testing::TestParamInfo<PropertyParseCase>& info) {
                             return info.param.name;
                         });

// Reads the channels themselves, since a wrong order used alike in printing and parsing would pass
// the text tests. The top byte 0x44 is alpha, followed by red 0x11, green 0x22 and blue 0x33.
TEST(ColourText, StoresTheWordsBytesInTheirChannels) {
    EngineScope engine;
    UColor c;
    PropertyUColor p("c", 0, &c);
    p.fromString("44112233");
    EXPECT_EQ(0x11, c.r);
    EXPECT_EQ(0x22, c.g);
    EXPECT_EQ(0x33, c.b);
    EXPECT_EQ(0x44, c.a);
}

// ---- pointer text --------------------------------------------------------------------

std::string hexAddress(const void* p) {
    // The format's width of eight is a minimum: shorter values are padded with zeros and longer
    // ones are not cut.
    char text[32];
    std::snprintf(text, sizeof text, "%08lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

class PointerTextTest : public testing::Test {
protected:
    // The order of the members counts: the engine is built before the object and destroyed after
    // it, and the property needs the address of bound.
    EngineScope engine;
    JexBase target;
    JexBase* bound = &target;
    PropertyPointer property{"obj", 0, &bound, &JexBase::classInfo};
};

TEST_F(PointerTextTest, PrintsAddressOrNull) {
    EXPECT_EQ(hexAddress(&target), property.toString().str());
    bound = nullptr;
    EXPECT_EQ("NULL", property.toString().str());
}

TEST_F(PointerTextTest, ZeroClearsAndLiveAddressesSet) {
    property.fromString("0");
    EXPECT_EQ(nullptr, bound);
    property.fromString(hexAddress(&target).c_str());
    EXPECT_EQ(&target, bound);
}

// An address is accepted only if a live engine object is there. The candidates are a small number,
// the word printed for null, the address of a deleted object, that of a plain struct and a long
// number. Even "NULL" does not read back; clearing takes "0".
TEST_F(PointerTextTest, TextThatNamesNoLiveObjectChangesNothing) {
    auto* gone = new JexBase;
    // Taken while the object still lives, as the pointer may not be used once it is deleted.
    std::string goneAddress = hexAddress(gone);
    delete gone;
    Values unrelated;
    for (std::string text : {std::string("ff"), std::string("NULL"), goneAddress,
                             hexAddress(&unrelated), std::string("12345678abcd")}) {
        property.fromString(text.c_str());
        EXPECT_EQ(&target, bound) << text;
    }
}

// A registered object prints its resource name in place of its address, and the name finds it
// again. The pointer is cleared in between, so the last check can pass only if the lookup worked.
TEST_F(PointerTextTest, ResourcesGoByTheirNames) {
    ResourceManager resources;
    InstalledService installed(engine.engine()._resourceManager, resources);
    resources.addResource("chickenBody:3", &target);
    EXPECT_EQ("chickenBody:3", property.toString().str());
    bound = nullptr;
    property.fromString("chickenBody:3");
    EXPECT_EQ(&target, bound);
}

// ---- containers ------------------------------------------------------------------------

TEST(ContainerText, SaysWhetherItHoldsAnything) {
    EngineScope engine;
    PropertyContainer container("c", 0);
    EXPECT_EQ("(empty)", container.toString().str());
    int value = 0;
    container.addLast(new PropertyInt("v", 0, &value));
    EXPECT_EQ("...", container.toString().str());
    // Text does nothing to a container: its child is still there.
    container.fromString("anything");
    EXPECT_EQ(1, container.countChildren());
}

class ContainerTest : public testing::Test {
protected:
    // A (flags 0), B (flags 1), C (half float, flags 4), in that order.
    PropertyContainer* make(Values& v) {
        auto* c = new PropertyContainer("abc", 0);
        c->addLast(new PropertyInt("A", 0, &v.integer));
        c->addLast(new PropertyDWORD("B", 1, &v.word));
        c->addLast(new PropertyFloat("C", 4, &v.real));
        return c;
    }

    // Writes the container of `from` and reads it into the one of `to`;
    // returns the bytes written.
    int roundTrip(int packetFlags, Values& from, Values& to) {
        Packet packet(packetFlags, 256);
        PropertyContainer* writer = make(from);
        writer->serialize(packet);
        delete writer;
        int length = packet.getLength();
        packet.rewindToRead();
        PropertyContainer* reader = make(to);
        reader->serialize(packet);
        delete reader;
        EXPECT_FALSE(packet.failed());
        EXPECT_TRUE(packet.isAtEnd());
        return length;
    }

    EngineScope engine;
};

// A takes one byte for -3 and C two bytes as a half float, while B is left out and the reader
// keeps its default 1. Between 2 and 4 a half float moves in steps of 1/512, so 3.14159 arrives as
// 1608/512 = 3.140625.
TEST_F(ContainerTest, PacketFlagOneLeavesOutPropertiesWithFlagOne) {
    Values from;
    from.integer = -3;
    from.word = 0xabcdef01;
    from.real = 3.14159f;
    Values to;
    EXPECT_EQ(1 + 2, roundTrip(1, from, to));
    EXPECT_EQ(-3, to.integer);
    EXPECT_EQ(1u, to.word);
    EXPECT_FLOAT_EQ(3.140625f, to.real);
}

// Without packet flag one, B travels too and adds its four bytes between A and C.
TEST_F(ContainerTest, OtherPacketsCarryEveryProperty) {
    Values from;
    from.word = 0xabcdef01;
    Values to;
    EXPECT_EQ(1 + 4 + 2, roundTrip(0, from, to));
    EXPECT_EQ(0xabcdef01u, to.word);
}

// Just one byte is left to write. A is detached, C is dead, and B is left out by its flag. In the
// nested container, inner is left out by the same flag, so only the byte property remains.
TEST_F(ContainerTest, SkipsDeadAndDetachedChildrenAndNestedContainersFollowTheRules) {
    Values from;
    from.integer = 9;
    Values to;
    Packet packet(1, 64);
    PropertyContainer* writer = make(from);
    auto* nested = new PropertyContainer("nested", 0);
    nested->addLast(new PropertyInt("inner", 1, &from.integer));
    nested->addLast(new PropertyBYTE("byte", 0, &from.byte));
    writer->addLast(nested);
    static_cast<Property*>(writer->childAt(0))->bDetached = true;
    static_cast<Property*>(writer->childAt(2))->bDead = true;
    writer->serialize(packet);
    EXPECT_EQ(1, packet.getLength());
    delete writer;
}

// The writer sends writeOnly and always, one byte each. The reader passes over writeOnly, so
// readOnly takes the byte that writeOnly sent, and always takes the next. The bytes happen to
// match in number because each side skips one property.
TEST_F(ContainerTest, DirectionOnlyPropertiesLeaveWriterAndReaderOutOfStep) {
    Values from;
    from.integer = 12;
    from.word = 77;
    Values to;
    Packet packet(0, 64);
    PropertyContainer writer("w", 0);
    writer.addLast(new PropertyInt("writeOnly", Property::WRITE_ONLY, &from.integer));
    writer.addLast(new PropertyInt("readOnly", Property::READ_ONLY, &from.integer));
    writer.addLast(new PropertyInt("always", 0, &from.integer));
    writer.serialize(packet);
    EXPECT_EQ(2, packet.getLength());
    packet.rewindToRead();
    PropertyContainer reader("r", 0);
    int first = 0;
    int second = 0;
    int third = 0;
    reader.addLast(new PropertyInt("writeOnly", Property::WRITE_ONLY, &first));
    reader.addLast(new PropertyInt("readOnly", Property::READ_ONLY, &second));
    reader.addLast(new PropertyInt("always", 0, &third));
    reader.serialize(packet);
    EXPECT_EQ(0, first);
    EXPECT_EQ(12, second);
    EXPECT_EQ(12, third);
}

// Every type through one packet and back.
TEST_F(ContainerTest, EveryTypeSurvivesAPacket) {
    Values from;
    // Rows that share a variable overwrite each other, so the last one wins. The flag and the
    // float are then set again to values that differ from the reader's defaults.
    for (const PropertyTextCase& c : kTextCases) c.set(from);
    from.flag = true;
    from.real = 0.1f;
    Values to;
    to.text = "";
    Packet packet(1, 512);
    PropertyContainer writer("w", 0);
    PropertyContainer reader("r", 0);
    // Rows sharing a variable are each sent. The half float row comes before the two full ones, so
    // the rounded 0.1 it leaves in the reader is overwritten by the exact value. In the opposite
    // order the texts would differ.
    for (const PropertyTextCase& c : kTextCases) {
        writer.addLast(c.make(from));
        reader.addLast(c.make(to));
    }
    auto* unsignedInt = new PropertyInt("u", Property::UNSIGNED, &from.integer);
    // Properties read their variable when they are written, so the signed row added earlier sends
    // 300 as well.
    from.integer = 300;
    writer.addLast(unsignedInt);
    int unsignedTo = 0;
    reader.addLast(new PropertyInt("u", Property::UNSIGNED, &unsignedTo));
    writer.serialize(packet);
    packet.rewindToRead();
    reader.serialize(packet);
    EXPECT_FALSE(packet.failed());
    EXPECT_TRUE(packet.isAtEnd());
    for (BasicLink *w = writer._firstChild, *r = reader._firstChild; w; w = w->_next, r = r->_next)
        EXPECT_EQ(static_cast<Property*>(w)->toString().str(),
                  static_cast<Property*>(r)->toString().str())
            << static_cast<Property*>(w)->name.c_str();
    EXPECT_EQ(300, unsignedTo);
}

// Seven bits go into each byte, lowest first, with the top bit saying that more follow. For 300
// the low seven bits are 0x2C, which gives 0xAC with the top bit, and 300 >> 7 = 2 makes the
// second byte.
TEST_F(ContainerTest, UnsignedIntUsesTheUnsignedEncoding) {
    int value = 300;
    Packet packet(1, 16);
    PropertyInt("u", Property::UNSIGNED, &value).serialize(packet);
    ASSERT_EQ(2, packet.getLength());
    EXPECT_EQ(0xAC, packet.data()[0]);
    EXPECT_EQ(0x02, packet.data()[1]);
}

// B alone needs four bytes, so the two that are left cannot fill the container and the packet has
// to report failure.
TEST_F(ContainerTest, TruncatedPacketFailsWithoutChangingMuch) {
    Values from;
    from.integer = 100000;
    Packet packet(0, 64);
    PropertyContainer* writer = make(from);
    writer->serialize(packet);
    delete writer;
    packet.rewindToRead();
    packet.truncate(2);
    Values to;
    PropertyContainer* reader = make(to);
    reader->serialize(packet);
    delete reader;
    EXPECT_TRUE(packet.failed());
}

// ---- searching and pruning --------------------------------------------------------------

std::vector<std::string> names(const Property& p) {
    // Lists each child before its descendants, which carry the path from p, such as "a/a1". The
    // tests can so compare a whole tree as one list.
    std::vector<std::string> result;
    for (BasicLink* c = p._firstChild; c; c = c->_next) {
        auto* child = static_cast<Property*>(c);
        result.push_back(child->name.c_str());
        for (const std::string& n : names(*child)) result.push_back(child->name.str() + "/" + n);
    }
    return result;
}

class TreeTest : public testing::Test {
protected:
    // root ─┬─ a (0x10) ── a1 (0x10)
    //       ├─ b (0x20) ── b1
    //       └─ c (0x30)
    void SetUp() override {
        a = add(root, "a", 0x10);
        a1 = add(*a, "a1", 0x10);
        b = add(root, "b", 0x20);
        add(*b, "b1", 0);
        c = add(root, "c", 0x30);
    }

    Property* add(Property& parent, const char* name, int flags) {
        auto* p = new PropertyContainer(name, flags);
        parent.addLast(p);
        return p;
    }

    EngineScope engine;
    PropertyContainer root{"root", 0};
    Property* a;
    Property* a1;
    Property* b;
    Property* c;
};

// The flag searched for is 0x10: c has it within 0x30, while b with 0x20 is passed over. Detached
// and dead nodes do not count, so each step rules out the last find and uncovers the next. The
// root itself is looked at last.
TEST_F(TreeTest, FindFlaggedSearchesLastChildFirstAndSubtreesBeforeTheirRoot) {
    EXPECT_EQ(c, root.findFlagged());
    c->bDetached = true;
    EXPECT_EQ(a1, root.findFlagged());
    a1->bDead = true;
    EXPECT_EQ(a, root.findFlagged());
    a->flags = 0;
    EXPECT_EQ(nullptr, root.findFlagged());
    root.flags = 0x10;
    EXPECT_EQ(&root, root.findFlagged());
}

// Sharing the bit is enough: c with 0x30 goes as well as b, and b takes its child b1 along
// although b1 has no flags.
TEST_F(TreeTest, ReleaseByFlagsPrunesAtEveryDepth) {
    root.releaseByFlags(0x20);
    EXPECT_EQ((std::vector<std::string>{"a", "a/a1"}), names(root));
}

// The first call removes a with its child, and c, whose 0x30 contains 0x10. The second shows that
// a child is removed from under a parent that stays.
TEST_F(TreeTest, ReleaseByFlagsReachesNestedChildren) {
    root.releaseByFlags(0x10);
    EXPECT_EQ((std::vector<std::string>{"b", "b/b1"}), names(root));
    add(*b, "b2", 0x40);
    root.releaseByFlags(0x40);
    EXPECT_EQ((std::vector<std::string>{"b", "b/b1"}), names(root));
}

}  // namespace
