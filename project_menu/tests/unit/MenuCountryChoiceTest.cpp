/*
 * Checks the country table, the order in which its rows are shown, and the choice widget that
 * writes the selected country into the settings. Two kinds of index run through the tests: a row
 * of the table and a position in the shown order, with CountryOrder::rowAt turning a position into
 * a row. The widget works on a position through a pointer into the fixture, so a test can set it
 * directly or change it by letter or click. The code and location in the global settings are then
 * compared with the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/MathConstants.h"
#include "language/BuiltinTexts.h"
#include "support/MenuFixture.h"
#include "widgets/CountryOrder.h"
#include "widgets/CountryTable.h"
#include "widgets/MenuCountryChoice.h"

namespace {

// Returning a std::string makes == and < in the tests compare characters; on the table's const
// char* they would compare addresses.
std::string codeAt(int32_t position) {
    return CountryTable::row(CountryOrder::rowAt(position)).code;
}

// Linear search through the shown order; an unknown code gives -1, which rowAt would turn into row
// 0.
int32_t positionOf(const char* code) {
    for (int32_t p = 0; p < CountryTable::COUNT; ++p) {
        if (codeAt(p) == code) return p;
    }
    return -1;
}

TEST(CountryTableTest, HoldsTheCountriesWithTheirNameTexts) {
    ASSERT_EQ(CountryTable::COUNT, 241);
    std::set<std::string> codes;
    for (int32_t i = 0; i < CountryTable::COUNT; ++i) {
        const CountryRow& row = CountryTable::row(i);
        ASSERT_EQ(std::strlen(row.code), 2u) << i;
        // The set drops duplicates, so its size of 241 after the loop proves that no two rows
        // share a code.
        codes.insert(row.code);
        EXPECT_LE(std::fabs(row.latitude), 90.0f) << row.code;
        EXPECT_LE(std::fabs(row.longitude), 180.0f) << row.code;
        // Row 0 stands for no country, and its text identifier does not contain its code "--"; row
        // 1, by contrast, must pair with COUNTRYAF.
        const std::string identifier = i == 0 ? "COUNTRYNONE" : std::string("COUNTRY") + row.code;
        EXPECT_EQ(textIdentifiers[CountryTable::nameText(i)], identifier) << i;
    }
    EXPECT_EQ(codes.size(), 241u);
    const CountryRow& none = CountryTable::row(0);
    EXPECT_STREQ(none.code, "--");
    EXPECT_EQ(none.latitude, 0.0f);
    EXPECT_EQ(none.longitude, 0.0f);
    EXPECT_STREQ(CountryTable::row(1).code, "AF");
    // The comparison is exact, so the f suffix matters: 34.46 as a double differs from the float
    // nearest to it.
    EXPECT_EQ(CountryTable::row(1).latitude, 34.46f);
    EXPECT_EQ(CountryTable::row(82).longitude, 13.41f);
    EXPECT_STREQ(CountryTable::row(240).code, "ZW");
    EXPECT_EQ(CountryTable::row(240).latitude, -16.28f);
    // Out of the table: the nearer end.
    EXPECT_STREQ(CountryTable::row(-5).code, "--");
    EXPECT_STREQ(CountryTable::row(241).code, "ZW");
    EXPECT_EQ(CountryTable::nameText(1000), TEXT_COUNTRYZW);
}

TEST(CountryOrderTest, ShowsNoneFirstThenEveryCodeInByteOrder) {
    EXPECT_EQ(CountryOrder::rowAt(0), 0);
    std::set<int32_t> rows;
    for (int32_t p = 0; p < CountryTable::COUNT; ++p) rows.insert(CountryOrder::rowAt(p));
    EXPECT_EQ(rows.size(), 241u);
    // Starting at 2 makes the first pair positions 1 and 2, which leaves out the "--" entry. The
    // strict comparison also rules out equal neighbours.
    for (int32_t p = 2; p < CountryTable::COUNT; ++p) EXPECT_LT(codeAt(p - 1), codeAt(p)) << p;
    const std::vector<std::string> first = {codeAt(1), codeAt(2), codeAt(3), codeAt(4)};
    // Row 1 of the table is AF, yet position 1 shows AD, so a position must not be used as a row
    // without rowAt.
    EXPECT_EQ(first, (std::vector<std::string>{"AD", "AE", "AF", "AG"}));
    EXPECT_EQ(codeAt(240), "ZW");
    EXPECT_EQ(CountryOrder::rowAt(-1), 0);
    EXPECT_EQ(codeAt(100000), "ZW");
}

class MenuCountryChoiceTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        choice = add(new MenuCountryChoice(0, 0, 0, "Country", "", &position));
        pointer = Vec3(0, 0, 0);
    }

    // The key index is the same for any letter; the choice goes by the typed character.
    void type(char letter) { pressKey(DIK_A, letter); }

    std::string storedCode() const { return std::string(global->_settings.countryCode, 2); }

    Vec3 storedLocation() const {
        const float* l = global->_settings.location;
        return Vec3(l[0], l[1], l[2]);
    }

    int32_t position = 0;
    MenuCountryChoice* choice = nullptr;
};

TEST_F(MenuCountryChoiceTest, IsAWideSliderOverTheWholeOrder) {
    EXPECT_EQ(choice->skin->width, 512.0f);
    EXPECT_EQ(choice->_min, 0);
    EXPECT_EQ(choice->_max, 240);
    EXPECT_EQ(choice->_step, 1);
}

TEST_F(MenuCountryChoiceTest, ALetterStepsThroughTheCodesItBeginsAndWrapsRound) {
    std::vector<std::string> seen;
    // Seven codes begin with F, so the eighth press has to come back to FI. Consuming the
    // activation in each round means that each press must raise it again.
    for (int i = 0; i < 8; ++i) {
        type('f');
        seen.push_back(codeAt(position));
        EXPECT_TRUE(choice->consumeActivated());
        EXPECT_EQ(storedCode(), seen.back());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"FI", "FJ", "FK", "FM", "FO", "FR", "FX", "FI"}));
    type('-');
    EXPECT_EQ(position, 0);
}

TEST_F(MenuCountryChoiceTest, ALetterNoCodeBeginsWithKeepsTheCountryButStoresIt) {
    position = positionOf("DE");
    type('x');
    EXPECT_EQ(codeAt(position), "DE");
    EXPECT_TRUE(choice->consumeActivated());
    EXPECT_EQ(storedCode(), "DE");
    const float pi = kPi;
    // The longitude goes in first. Both angles are in radians: 13.41 degrees gives about 0.234 and
    // 52.5 degrees about 0.916.
    const Vec3 expected = Global::latLongToVector(13.41f / 180.0f * pi, 52.5f / 90.0f * (pi / 2));
    EXPECT_FLOAT_EQ(storedLocation().x, expected.x);
    EXPECT_FLOAT_EQ(storedLocation().y, expected.y);
    EXPECT_FLOAT_EQ(storedLocation().z, expected.z);
}

TEST_F(MenuCountryChoiceTest, NoCountryStoresDashesAndLatitudeZeroLongitudeZero) {
    position = 1;
    // The arrow point lies 24 units inside the frame's edge: half of 512 is 256, and 256 - 24 =
    // 232.
    clickAt(Vec3(-232, 0, 0));
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(choice->consumeActivated());
    EXPECT_EQ(storedCode(), "--");
    EXPECT_NEAR(storedLocation().x, 0.0f, 1e-6f);
    EXPECT_NEAR(storedLocation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(storedLocation().z, -1.0f, 1e-6f);
}

TEST_F(MenuCountryChoiceTest, LettersCountOnlyOverAnEnabledChoice) {
    // No country has this code, so finding it unchanged at the end shows that neither key press
    // stored anything.
    std::memcpy(global->_settings.countryCode, "QQ", 2);
    pointer = Vec3(0, 100, 0);
    type('f');
    choice->bDisabled = true;
    pointer = Vec3(0, 0, 0);
    type('f');
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(choice->consumeActivated());
    EXPECT_EQ(storedCode(), "QQ");
}

// A position read from a damaged record is held to the order where it is
// used: drawn, searched from and stored.
TEST_F(MenuCountryChoiceTest, PositionsOutsideTheOrderAreClampedWhereTheyAreUsed) {
    position = 100000;
    choice->render();
    // The search starts from the last position, ZW, so the next code with A is found by wrapping
    // round to AD at position 1.
    type('a');
    EXPECT_EQ(codeAt(position), "AD");
    position = -7;
    // Raising the flag by hand makes the next frame store the country without a letter or click
    // that would first replace the bad position.
    choice->bActivated = true;
    step();
    EXPECT_EQ(storedCode(), "--");
    choice->render();
}

}  // namespace
