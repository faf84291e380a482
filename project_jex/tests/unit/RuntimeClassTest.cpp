/*
 * Tests the run-time class registry: the name hash, names made from a hash, the sorted index, the
 * parent chain and creation through factories. LocalRegistry gives a test its own manager, so it
 * can register chosen names, even duplicates, without touching the process-wide one. The last
 * tests use that shared manager, filled by the registration macros. With either, buildIndex() has
 * to run before classAt() finds a class, while findByHash() works without it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BasicLink.h"
#include "core/RuntimeClass.h"
#include "core/RuntimeClassManager.h"

namespace {

// Registered with the process-wide registry, one per registration form.
class TestShip : public BasicLink {
    JEX_DECLARE_CLASS()
};
// Keeps the plain name, and the hash is computed from it.
JEX_REGISTER_CLASS_BY_NAME(TestShip, "TestShip", BasicLink, Creation::SENT);

class TestMine : public TestShip {
    JEX_DECLARE_CLASS()
};
// Gives the hash directly, and the name becomes "_0000abcd", made from it.
JEX_REGISTER_CLASS_BY_HASH(TestMine, 0x0000abcdu, TestShip, Creation::SENT);

class TestBeacon : public BasicLink {
    JEX_DECLARE_CLASS()
};
// Hashes the class name and keeps just the hashed form as its name. Creation::NONE leaves it
// without a factory, so create() returns null.
JEX_REGISTER_CLASS_HASHED(TestBeacon, BasicLink, Creation::NONE);

// ---- name hash -------------------------------------------------------------

struct NameHashCase {
    std::string name;
    uint32_t hash;
};

class NameHashTest : public testing::TestWithParam<NameHashCase> {};

TEST_P(NameHashTest, ThirtyThreeTimesPlusSignedByte) {
    // Each step multiplies by 33 and adds the next byte. For "RPC": 82, then 82 * 33 + 80 = 2786,
    // then 2786 * 33 + 67 = 92005. Bytes count as signed, so "\xFF" adds -1 and gives 0xFFFFFFFF,
    // and "\x80" subtracts 128.
    EXPECT_EQ(GetParam().hash, RuntimeClass::nameHash(GetParam().name.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Names, NameHashTest,
                         testing::Values(NameHashCase{"", 0u}, NameHashCase{"RPC", 92005u},
                                         NameHashCase{"A", 65u}, NameHashCase{"\xFF", 0xFFFFFFFFu},
                                         NameHashCase{"A\x80", 65u * 33u - 128u},
                                         // Long enough to wrap around 32 bits.
                                         NameHashCase{"ContextAutoConfigure", 3555190752u}));

struct HashedNameCase {
    uint32_t hash;
    std::string name;
};

class HashedNameTest : public testing::TestWithParam<HashedNameCase> {};

TEST_P(HashedNameTest, UnderscoreAndEightLowerCaseHexDigits) {
    // Short values are padded with zeros to eight digits, so 0xabcd becomes "_0000abcd" and 0
    // becomes "_00000000".
    EXPECT_EQ(GetParam().name, RuntimeClass::hashedName(GetParam().hash).str());
}

INSTANTIATE_TEST_SUITE_P(Hashes, HashedNameTest,
                         testing::Values(HashedNameCase{0x0000abcdu, "_0000abcd"},
                                         HashedNameCase{0x04790976u, "_04790976"},
                                         HashedNameCase{0xcfad751bu, "_cfad751b"},
                                         HashedNameCase{0u, "_00000000"}));

// ---- a registry of its own -------------------------------------------------

class LocalRegistry {
public:
    RuntimeClass* add(const char* name, RuntimeClass* parent = nullptr) {
        return addHashed(RuntimeClass::nameHash(name), name, parent);
    }
    RuntimeClass* addHashed(uint32_t hash, const char* name, RuntimeClass* parent = nullptr) {
        // The constructor enters the class in the manager it is given, which holds plain pointers;
        // this vector is what owns the objects.
        classes.push_back(
            std::make_unique<RuntimeClass>(hash, name, parent, Creation::NONE, nullptr, &manager));
        return classes.back().get();
    }
    std::vector<std::string> sortedNames() {
        // Rebuilt on each call, which the test for building twice relies on.
        manager.buildIndex();
        std::vector<std::string> names;
        for (RuntimeClass* c : manager.classArray) names.push_back(c->name.str());
        return names;
    }

    RuntimeClassManager manager;
    // Declared after the manager, so the classes are destroyed while it still exists.
    std::vector<std::unique_ptr<RuntimeClass>> classes;
};

struct SortCase {
    std::vector<std::string> registered;
    std::vector<std::string> sorted;
};

class SortTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortTest, IndexFollowsPlainByteOrder) {
    LocalRegistry registry;
    for (const std::string& name : GetParam().registered) registry.add(name.c_str());
    EXPECT_EQ(GetParam().sorted, registry.sortedNames());
    EXPECT_FALSE(registry.manager.bBadClasses);
    for (size_t i = 0; i < registry.manager.classArray.size(); ++i) {
        // A class's index is its position in the sorted array, so it depends on the set of names
        // and not on the order of registration.
        EXPECT_EQ(static_cast<int>(i), registry.manager.classArray[i]->index);
    }
}

// In byte order '_' (95) comes after the capitals and before the small letters, so "Zeta" (90)
// precedes "_0000abcd". Digits come before letters, and a name precedes a longer one that starts
// with it.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    testing::Values(SortCase{{"_0000abcd", "Zeta"}, {"Zeta", "_0000abcd"}},
                    SortCase{{"QuadX", "Quad"}, {"Quad", "QuadX"}},
                    SortCase{{"_a0000000", "_0a000000"}, {"_0a000000", "_a0000000"}},
                    // Bytes compare unsigned: a high byte sorts after every letter.
                    SortCase{{"\xE9t", "zeta", "Alpha"}, {"Alpha", "zeta", "\xE9t"}},
                    SortCase{{"Camera", "BasicLink", "RPC", "JexBase"},
                             {"BasicLink", "Camera", "JexBase", "RPC"}}));

class DuplicateTest : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(DuplicateTest, SameNameTwiceMarksBadClassesWherever) {
    LocalRegistry registry;
    for (const std::string& name : GetParam()) registry.add(name.c_str());
    registry.manager.buildIndex();
    // A duplicate does not stop the build but sets this flag, whether the equal names were
    // registered side by side or far apart.
    EXPECT_TRUE(registry.manager.bBadClasses);
}

INSTANTIATE_TEST_SUITE_P(Positions, DuplicateTest,
                         testing::Values(std::vector<std::string>{"Quad", "Quad"},
                                         std::vector<std::string>{"Quad", "Zeta", "A", "Quad"},
                                         std::vector<std::string>{"A", "Zeta", "Zeta", "B"},
                                         std::vector<std::string>{"_0000abcd", "B", "_0000abcd"}));

TEST(RuntimeClassManagerTest, BuildingTwiceGivesTheSameIndex) {
    LocalRegistry registry;
    registry.add("Zeta");
    registry.add("Alpha");
    std::vector<std::string> first = registry.sortedNames();
    EXPECT_EQ(first, registry.sortedNames());
    EXPECT_FALSE(registry.manager.bBadClasses);
}

TEST(RuntimeClassManagerTest, FindByHashPrefersTheLastRegistration) {
    LocalRegistry registry;
    RuntimeClass* older = registry.addHashed(0x1234u, "_00001234");
    registry.add("Other");
    // Registering a hash a second time is accepted, and the lookup then gives the newer class
    // without an index having been built.
    RuntimeClass* newer = registry.addHashed(0x1234u, "_00001234");
    EXPECT_EQ(newer, registry.manager.findByHash(0x1234u));
    EXPECT_NE(older, newer);
    EXPECT_EQ(nullptr, registry.manager.findByHash(0x9999u));
}

TEST(RuntimeClassManagerTest, IndexIsCheckedAndUnsetUntilBuilt) {
    LocalRegistry registry;
    RuntimeClass* a = registry.add("A");
    registry.add("B");
    EXPECT_EQ(-1, a->index);
    // Before the build even 0 is out of range, although two classes are registered.
    EXPECT_EQ(nullptr, registry.manager.classAt(0));
    registry.manager.buildIndex();
    EXPECT_EQ(a, registry.manager.classAt(0));
    // With two classes the valid indexes are 0 and 1. The low 32 bits of 1 << 40 are zero, so
    // cutting the value down to an int before the range check would wrongly give class A.
    for (int64_t outside : {int64_t{-1}, int64_t{2}, int64_t{1} << 40}) {
        EXPECT_EQ(nullptr, registry.manager.classAt(outside)) << outside;
    }
}

TEST(RuntimeClassTest, KindOfWalksTheParents) {
    LocalRegistry registry;
    RuntimeClass* basicLink = registry.add("BasicLink");
    RuntimeClass* jexBase = registry.add("JexBase", basicLink);
    RuntimeClass* camera = registry.add("Camera", jexBase);
    RuntimeClass* rpc = registry.add("RPC");

    EXPECT_TRUE(camera->isKindOf(camera));
    EXPECT_TRUE(camera->isKindOf(jexBase));
    EXPECT_TRUE(camera->isKindOf(basicLink));
    EXPECT_FALSE(camera->isKindOf(rpc));
    // The walk goes from child to parent, so a parent is not of its child's kind.
    EXPECT_FALSE(jexBase->isKindOf(camera));
    EXPECT_TRUE(rpc->isKindOf(rpc));
    EXPECT_FALSE(rpc->isKindOf(basicLink));
}

TEST(RuntimeClassTest, RootRegisteredAsItsOwnParentHasNone) {
    // The null parent is what ends the walk up the chain; a class stored as its own parent would
    // keep it going round.
    EXPECT_EQ(nullptr, BasicLink::classInfo.parent);
    EXPECT_EQ(&BasicLink::classInfo, TestShip::classInfo.parent);
}

// ---- the process-wide registry ---------------------------------------------

class GlobalRegistryTest : public testing::Test {
protected:
    // Runs once for each suite that uses this fixture, including the derived one below. Building
    // again is harmless, since it gives the same index.
    static void SetUpTestSuite() { RuntimeClassManager::getInstance()->buildIndex(); }
    RuntimeClassManager* manager = RuntimeClassManager::getInstance();
};

struct RegisteredCase {
    // A pointer, so that the index is read when the test runs, after the build, and not when the
    // table of cases is made.
    RuntimeClass* runtimeClass;
    std::string name;
    uint32_t hash;
};

class RegistrationFormTest : public GlobalRegistryTest,
                             public testing::WithParamInterface<RegisteredCase> {};

TEST_P(RegistrationFormTest, RegisteredUnderItsNameAndHash) {
    const RegisteredCase& c = GetParam();
    EXPECT_EQ(c.name, c.runtimeClass->name.str());
    EXPECT_EQ(c.hash, c.runtimeClass->hash);
    EXPECT_EQ(c.runtimeClass, manager->findByHash(c.hash));
    EXPECT_EQ(c.runtimeClass, manager->classAt(c.runtimeClass->index));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RegistrationFormTest,
    testing::Values(
        RegisteredCase{&BasicLink::classInfo, "BasicLink", RuntimeClass::nameHash("BasicLink")},
        RegisteredCase{&TestShip::classInfo, "TestShip", RuntimeClass::nameHash("TestShip")},
        RegisteredCase{&TestMine::classInfo, "_0000abcd", 0x0000abcdu},
        RegisteredCase{&TestBeacon::classInfo,
                       RuntimeClass::hashedName(RuntimeClass::nameHash("TestBeacon")).str(),
                       RuntimeClass::nameHash("TestBeacon")}));

TEST_F(GlobalRegistryTest, IndexIsSortedAndUnique) {
    ASSERT_FALSE(manager->classArray.empty());
    EXPECT_FALSE(manager->bBadClasses);
    for (size_t i = 1; i < manager->classArray.size(); ++i) {
        // Strictly less, so this checks the order and rules out equal names at once.
        EXPECT_LT(manager->classArray[i - 1]->name, manager->classArray[i]->name);
    }
    // 'T' comes before '_', so the plain name sorts ahead of the hashed one.
    EXPECT_LT(TestShip::classInfo.index, TestMine::classInfo.index);
}

TEST_F(GlobalRegistryTest, CreatesByIndexAndByHash) {
    for (RuntimeClass* wanted : {&TestShip::classInfo, &TestMine::classInfo}) {
        // create() hands over a new object, which the unique_ptr deletes through its BasicLink
        // base.
        std::unique_ptr<BasicLink> byIndex(
            static_cast<BasicLink*>(manager->classAt(wanted->index)->create()));
        std::unique_ptr<BasicLink> byHash(
            static_cast<BasicLink*>(manager->findByHash(wanted->hash)->create()));
        ASSERT_NE(nullptr, byIndex);
        ASSERT_NE(nullptr, byHash);
        // The object reports its own class, which tells a TestMine from the TestShip it derives
        // from.
        EXPECT_EQ(wanted, byIndex->getClass()) << wanted->name.c_str();
        EXPECT_EQ(wanted, byHash->getClass()) << wanted->name.c_str();
    }
}

TEST_F(GlobalRegistryTest, ClassWithoutFactoryCreatesNothing) {
    EXPECT_EQ(nullptr, TestBeacon::classInfo.create());
}

}  // namespace
