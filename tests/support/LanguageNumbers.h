#pragma once

// The index of each language in the language tables.
constexpr int ENGLISH = 0;
constexpr int FRENCH = 1;
constexpr int GERMAN = 2;
constexpr int ITALIAN = 3;
constexpr int SPANISH = 4;
constexpr int JAPANESE = 5;
constexpr int KOREAN = 6;
