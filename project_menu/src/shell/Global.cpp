#include "shell/Global.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Jex.h"
#include "language/Language.h"
#include "shell/ContextManager.h"

Global* GLOBAL = nullptr;

namespace {

const float kPi = 3.141592653589793f;
const float kTwoPi = 6.283185307179586f;

// Angles far beyond any turn would never change by a step of 2pi, and an
// infinite one never ends; both are first brought near the range. Ordinary
// angles keep the step-by-step rounding.
float nearRange(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    if (std::fabs(angle) > 1000.0f * kTwoPi) return std::fmod(angle, kTwoPi);
    return angle;
}

// Into [0, 2pi), one float step at a time.
float wrapPositive(float angle) {
    angle = nearRange(angle);
    while (angle < 0.0f) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

// The current language's separator; "," while no language is chosen yet.
UString thousandsSeparator() {
    const Language* language = JEX ? JEX->_language : nullptr;
    if (!language || language->currentLanguage < 0) return UString(",");
    return UString(language->getText(TEXT_THOUSANDSEPARATOR));
}

}  // namespace

Global::Global() = default;

Global::~Global() {
    delete _contextManager;
    _contextManager = nullptr;
}

void Global::initPreLoader() {
    _contextManager = new ContextManager();
    createMainMenu();
}

float Global::angleDifference(float a, float b) {
    a = wrapPositive(a);
    b = wrapPositive(b);
    if (b > a) {
        const float d = b - a;
        return d < kPi ? d : d - kTwoPi;
    }
    if (b < a) return a - b < kPi ? b - a : b + kTwoPi - a;
    return 0.0f;
}

Vec3 Global::rayToRectEdge(const Vec3& p, float t, float left, float top, float right,
                           float bottom) {
    t = nearRange(t);
    while (t < -kPi) t += kTwoPi;
    while (t > kPi) t -= kTwoPi;
    const double x = p.x;
    const double y = p.y;
    const double topRight = std::atan2(top - y, right - x);
    const double topLeft = std::atan2(top - y, left - x);
    const double bottomLeft = std::atan2(bottom - y, left - x);
    const double bottomRight = std::atan2(bottom - y, right - x);
    float k;
    if (t >= topRight && t < topLeft)
        k = std::fabs(float(top - y) / std::sin(t));
    else if (t >= topLeft || t <= bottomLeft)
        k = std::fabs(float(left - x) / std::cos(t));
    else if (t > bottomLeft && t <= bottomRight)
        k = std::fabs(float(bottom - y) / std::sin(t));
    else
        k = std::fabs(float(right - x) / std::cos(t));
    return Vec3(k * std::cos(t), k * std::sin(t), 0.0f);
}

void Global::vectorToLatLong(const Vec3& v, float& longitude, float& latitude) {
    longitude = float(std::atan2(double(v.z), double(v.x)) + 3.141592653589793 / 2.0);
    if (longitude > kPi)
        longitude -= kTwoPi;
    else if (longitude < -kPi)
        longitude += kTwoPi;
    latitude = float(std::asin(double(v.y)));
}

Vec3 Global::latLongToVector(float longitude, float latitude) {
    return Vec3(0.0f, 0.0f, -1.0f).rotatedYX(-longitude, latitude);
}

uint32_t Global::randomBits() {
    uint32_t value = 0;
    for (int i = 0; i < 32; ++i) value = (value << 1) | uint32_t(rand() % 2);
    return value;
}

UColor Global::randomColor() {
    const int mask = rand() % 6 + 1;
    uint8_t channels[3];
    for (int i = 0; i < 3; ++i) channels[i] = (mask & (1 << i)) ? 255 : uint8_t((rand() % 5) * 32);
    return UColor(channels[0], channels[1], channels[2], 255);
}

UString Global::formatThousands(int32_t number) {
    // Digits are grouped without the sign, which goes in front afterwards.
    const int64_t magnitude = number < 0 ? -int64_t(number) : int64_t(number);
    char digits[24];
    snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    UString text(digits);
    if (text.length() > 3) {
        const UString separator = thousandsSeparator();
        for (size_t o = 3; text.length() > o; o += 3 + separator.length())
            text = text.substr(0, text.length() - o) + separator + text.substr(text.length() - o);
    }
    return number < 0 ? "-" + text : text;
}
