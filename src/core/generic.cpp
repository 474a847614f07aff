/*
 * Implements shared helpers as free functions: tolerant comparison, rotation and line geometry,
 * hierarchy searches by name, JSON files, image checks and text handling. The file functions build
 * on each other: a backup asks GetUniqueFilePath for its target, which cleans the name through
 * SafeFileNameComponent, which in turn relies on the UTF-8 check and the hash. The functions keep
 * no shared state apart from NewGuid's per-thread generator. Some read outside services, namely
 * the engine clock, the localized texts and the registered AI controller factory, so the factory
 * has to be registered before a controller can be added.
 */
#include "src/core/generic.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/core/core_services.h"
#include "src/core/localization_helpers.h"

namespace bw::Generic {

using engine::Vector3;

bool FloatEquals(float a, float b) {
    return std::fabs(a - b) < 0.0001f;
}

bool DoubleEquals(double a, double b) {
    return std::fabs(a - b) < double(0.005f);
}

bool DoubleIsGreaterThan(double greater, double smaller) {
    return greater > smaller && !DoubleEquals(greater, smaller);
}

int CompareDouble(double x, double y) {
    if (DoubleEquals(x, y)) return 0;
    if (x < y) return -1;
    if (x > y) return 1;
    // Reached for equal infinities: their difference is NaN, so DoubleEquals says false although
    // the values are the same. Past this line at least one operand is NaN.
    if (x == y) return 0;
    bool xNaN = std::isnan(x), yNaN = std::isnan(y);
    if (xNaN && yNaN) return 0;
    return xNaN ? -1 : 1;
}

// The absolute value is needed because q and -q describe the same rotation but have a dot product
// of opposite sign. Both inputs are expected to have unit length.
bool IsQuaternionApproximate(const engine::Quaternion& q1, const engine::Quaternion& q2, float precision) {
    return std::fabs(engine::Quaternion::Dot(q1, q2)) >= 1.0f - precision;
}

bool IsConnectionAlive(float lastMessageTime, float timeout) {
    // Game time runs slower in slow motion, so the limit shrinks with it: at time scale 0.5 a
    // timeout of 10 allows 5 game seconds, which last 10 real ones.
    return (float(engine::Time::time()) - lastMessageTime) < engine::Time::timeScale() * timeout;
}

// Subtracts one turn at most: 270 becomes -90 and 180 stays 180, but 600 only comes down to 240.
// Negative components pass unchanged.
Vector3 ConvertToNegativeAndPositiveRotation(Vector3 euler) {
    if (euler.x > 180.0f) euler.x -= 360.0f;
    if (euler.y > 180.0f) euler.y -= 360.0f;
    if (euler.z > 180.0f) euler.z -= 360.0f;
    return euler;
}

Vector3 ClampRotation(Vector3 euler, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    auto lo = [](std::optional<float> v) { return v ? std::optional<float>(-*v) : std::nullopt; };
    return ClampRotation(euler, lo(x), x, lo(y), y, lo(z), z);
}

Vector3 ClampRotation(Vector3 euler, std::optional<float> xMin, std::optional<float> xMax,
                      std::optional<float> yMin, std::optional<float> yMax, std::optional<float> zMin,
                      std::optional<float> zMax) {
    // Has to come before the clamp. With limits -30..30, an angle of 350 becomes -10 and is kept;
    // clamped directly it would jump to 30. Axes without limits are re-expressed too.
    euler = ConvertToNegativeAndPositiveRotation(euler);
    auto clamp = [](float v, std::optional<float> mn, std::optional<float> mx) {
        if (!mn || !mx) return v;
        if (v < *mn) return *mn;
        if (v > *mx) return *mx;
        return v;
    };
    return {clamp(euler.x, xMin, xMax), clamp(euler.y, yMin, yMax), clamp(euler.z, zMin, zMax)};
}

float AngleDir(Vector3 fwd, Vector3 targetDir, Vector3 up) {
    // The scalar triple product; only its sign is used, so the vectors need not be normalised.
    float s = Vector3::Dot(Vector3::Cross(fwd, targetDir), up);
    if (s > 0.0f) return 1.0f;
    if (s < 0.0f) return -1.0f;
    return 0.0f;
}

float GetDirectionDotProductBetweenTwoTransforms(const engine::Transform& point1,
                                                 const engine::Transform& point2) {
    Vector3 d = point2.position() - point1.position();
    // Points closer than 0.00001 get a zero direction, which avoids dividing by a length near zero
    // and makes the result 0.
    Vector3 dir = d.magnitude() > 0.00001f ? d / d.magnitude() : Vector3::zero;
    return Vector3::Dot(dir, point1.forward());
}

Vector3 PointOnPlaneBetweenTwoPoints(Vector3 planeNormal, float planeDistance, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float length = ab.magnitude();
    Vector3 d = length > 0.00001f ? ab / length : Vector3::zero;
    // The plane's point nearest the origin, which holds only for a unit-length normal.
    Vector3 q = planeNormal * -planeDistance;
    // Distance from a along the unit direction d, not limited to the stretch between a and b. With
    // normal (0,1,0), planeDistance -2, a at the origin and b = (0,5,0), q is (0,2,0) and t is 2,
    // giving (0,2,0). The line must not run parallel to the plane, as the divisor is then 0.
    float t = (Vector3::Dot(q, planeNormal) - Vector3::Dot(a, planeNormal)) / Vector3::Dot(d, planeNormal);
    return a + d * t;
}

bool ClosestPointsOnTwoLines(Vector3& closest1, Vector3& closest2, Vector3 linePoint1, Vector3 lineVec1,
                             Vector3 linePoint2, Vector3 lineVec2, bool useLineSegments) {
    float s, t;
    return ClosestPointsOnTwoLines(closest1, closest2, s, t, linePoint1, lineVec1, linePoint2, lineVec2,
                                   useLineSegments);
}

bool ClosestPointsOnTwoLines(Vector3& closest1, Vector3& closest2, float& positionOnLine1,
                             float& positionOnLine2, Vector3 linePoint1, Vector3 lineVec1, Vector3 linePoint2,
                             Vector3 lineVec2, bool useLineSegments) {
    // The results are cleared before the parallel test, so a false return never leaves old values
    // in them.
    closest1 = Vector3::zero;
    closest2 = Vector3::zero;
    positionOnLine1 = 0.0f;
    positionOnLine2 = 0.0f;
    float a = Vector3::Dot(lineVec1, lineVec1);
    float e = Vector3::Dot(lineVec2, lineVec2);
    float b = Vector3::Dot(lineVec1, lineVec2);
    // Zero when the directions are parallel or when either vector has zero length. The comparison
    // is exact, so nearly parallel lines still go on to the division.
    float d = a * e - b * b;
    if (d == 0.0f) return false;
    Vector3 r = linePoint1 - linePoint2;
    float c = Vector3::Dot(lineVec1, r);
    float f = Vector3::Dot(lineVec2, r);
    float s = (b * f - c * e) / d;
    float t = (a * f - b * c) / d;
    if (useLineSegments) {
        s = std::clamp(s, 0.0f, 1.0f);
        t = std::clamp(t, 0.0f, 1.0f);
    }
    closest1 = linePoint1 + lineVec1 * s;
    closest2 = linePoint2 + lineVec2 * t;
    positionOnLine1 = s;
    positionOnLine2 = t;
    return true;
}

bool rectOverlaps(const engine::Rect& r1, const engine::Rect& r2) {
    return r1.Overlaps(r2);
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The parentName test applies to the immediate parent at each level, not to the transform the
// search began from. An empty parentName accepts any parent.
engine::GameObject* FindDescendant(const engine::Transform* parent, std::string_view childName,
                                   std::string_view parentName) {
    if (!parent) return nullptr;
    for (engine::Transform* child : parent->children()) {
        engine::GameObject* go = child->gameObject();
        if (go->name() == childName && (parentName.empty() || parent->gameObject()->name() == parentName))
            return go;
        if (engine::GameObject* found = FindDescendant(child, childName, parentName)) return found;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* FindChildObject(const engine::Transform* parent, std::string_view childName,
                                    std::string_view parentName) {
    return FindDescendant(parent, childName, parentName);
}

engine::GameObject* FindChildObjectWithNameContains(const engine::Transform* parent,
                                                    std::string_view childName) {
    if (!parent) return nullptr;
    std::string needle = Lower(childName);
    for (engine::Transform* child : parent->children()) {
        if (Lower(child->gameObject()->name()).find(needle) != std::string::npos) return child->gameObject();
        // A child's whole subtree is searched before its next sibling, so an exact match deep
        // under the first child wins over a partial match on the second. An empty childName
        // already matches the first child above.
        if (engine::GameObject* found = FindDescendant(child, childName, {})) return found;
    }
    return nullptr;
}

engine::GameObject* GetParentWithName(engine::GameObject* object, std::string_view name) {
    for (engine::GameObject* g = object; g; g = g->ParentObject())
        if (g->name() == name) return g;
    return nullptr;
}

engine::GameObject* GetParentWithUpperCaseName(engine::GameObject* object) {
    for (engine::GameObject* g = object; g; g = g->ParentObject()) {
        const std::string& n = g->name();
        // HAND_L qualifies and Hand_L does not. A name with no letters at all, even an empty one,
        // qualifies as well.
        if (std::none_of(n.begin(), n.end(), [](unsigned char c) { return c != '_' && std::islower(c); }))
            return g;
    }
    return nullptr;
}

std::string LoadJsonFromFile(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file is an ordinary case and returns without a log line; only a failed read is
    // logged. Callers get "" for both, and for an empty file.
    if (!std::filesystem::exists(path, ec)) return std::string();
    std::string why;
    std::optional<std::string> text = engine::Files::ReadText(path, &why);
    if (!text) {
        engine::Log::Warning("Could not read " + path.string() + " (" + why + ")");
        return std::string();
    }
    return std::move(*text);
}

bool SaveJsonToFile(const std::filesystem::path& path, std::string_view json) {
    if (engine::Files::WriteAtomic(path, json)) return true;
    engine::Log::Error("Could not write " + path.string());
    return false;
}

void DeleteFile(const std::filesystem::path& path) {
    if (path.empty()) return;
    // With an error code the filesystem calls report failure here instead of throwing. The code is
    // not passed on, so the caller is not told when the file stays in place.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
}

// Only looks for a free name and does not reserve it: a second call before the file is created
// returns the same path. The count starts at 0 each time, so gaps left by deleted files are filled
// first.
std::filesystem::path GetUniqueFilePath(const std::filesystem::path& folderPath, std::string_view filename) {
    std::string safe = SafeFileNameComponent(filename);
    for (long long i = 0;; ++i) {
        std::filesystem::path candidate = folderPath / (safe + "_" + std::to_string(i) + ".json");
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) return candidate;
    }
}

std::optional<std::filesystem::path> CreateBackupForMovesetFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // For sets/Fight.json the first backup is sets/Fight_0.json and the next sets/Fight_1.json.
    // The ending is .json whatever the source's extension was.
    std::filesystem::path target = GetUniqueFilePath(path.parent_path(), path.stem().string());
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text || !engine::Files::WriteAtomic(target, *text)) {
        engine::Log::Error("Could not back up " + path.string());
        return std::nullopt;
    }
    return target;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the byte does not start one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    unsigned char c = s[i];
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this check also keeps the loop below
    // within bounds.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It rejects
    // overlong forms; C0 AF, for instance, decodes to 0x2F, which is below 0x80. Surrogates and
    // values above 0x10FFFF are refused as well.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Gives the same value for the same bytes on every run, so a long text keeps leading to the same
// file name. Changing either constant would change those names. The multiplication wraps at 64
// bits by design of unsigned arithmetic.
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string SafeFileNameComponent(std::string_view text) {
    // Room for "MoveSet_", "_<n>.json", ".bad" and ".tmp" within the usual 255-byte name limit.
    constexpr size_t kMaxBytes = 150;
    constexpr size_t kCutBytes = 120;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // n is 0 for an invalid byte. That byte is then encoded alone and the scan moves on by
        // one, so valid text after it is still recognised.
        size_t n = Utf8SequenceLength(text, i);
        // "%" itself is encoded so that the text "%2F" cannot end up equal to an encoded "/". For
        // example, "../a%b" becomes "%2E.%2Fa%25b"; only the first dot is encoded.
        bool encode =
            n == 0 || c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' || (i == 0 && c == '.');
        if (encode) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (out.empty()) return "_";
    if (out.size() > kMaxBytes) {
        // Steps back while the cut would land on a continuation byte, so no UTF-8 character is
        // split. The result is at most 120 bytes plus "~" and 16 hash digits, 137 in all. The hash
        // covers the original text, which separates names that share their first 120 bytes.
        size_t cut = kCutBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
        out = out.substr(0, cut) + "~" + hash;
    }
    return out;
}

// Looks only at the first four bytes, so true does not promise that the rest decodes. Shorter
// input is rejected.
bool CheckBytesAreAcceptableImage(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4) {
        bool png = bytes[0] == 0x89 && bytes[1] == 0x50 && bytes[2] == 0x4E && bytes[3] == 0x47;
        bool jpg = bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF &&
                   (bytes[3] == 0xE0 || bytes[3] == 0xE1);
        if (png || jpg) return true;
    }
    engine::Log::Info("Selected file is not a supported image type");
    return false;
}

std::optional<std::vector<uint8_t>> EncodeWithJpgQualityLadder(
    const std::function<std::optional<std::vector<uint8_t>>(int quality)>& encode, size_t maxBytes) {
    std::optional<std::vector<uint8_t>> result;
    try {
        int quality = 90;
        result = encode(quality);
        // Makes at most eight attempts. A missing result counts as too large and moves on to the
        // next quality.
        while ((!result || result->size() > maxBytes) && quality - 10 >= 20) {
            quality -= 10;
            std::optional<std::vector<uint8_t>> next = encode(quality);
            // A failed step keeps the earlier, larger result. With a limit of 150000: 400000 bytes
            // at 90, failure at 80 and 140000 at 70 returns the 70 version; had all later steps
            // failed, the 400000 bytes would be returned.
            if (next) result = std::move(next);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("JPEG encoding failed: ") + e.what());
    }
    return result;
}

bool ConvertToRoundedFloat(std::string_view textValue, float& value, std::string& newText) {
    // Defaults for every failing return: value is 0 and the field keeps the text as typed.
    value = 0.0f;
    newText = std::string(textValue);
    std::string text(textValue);
    std::replace(text.begin(), text.end(), ',', '.');

    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string number = text.substr(begin, end - begin);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading "+". The
    // digit-or-dot test after it then refuses a second sign, as in "--5", and words such as "inf"
    // and "nan".
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.erase(0, 1);
    }
    if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.'))
        return false;
    double parsed = 0.0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // The whole trimmed text must be consumed, so "5kg" fails, and so does "1,234.5", which has
    // become "1.234.5". Numbers too large for a float, such as 1e39, fail too.
    if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(float(parsed)))
        return false;
    if (negative) parsed = -parsed;

    // "1,237" parses as 1.237, scales to about 123.7, rounds to 124 and gives 1.24.
    value = float(std::nearbyint(double(float(parsed)) * 100.0) / 100.0);
    // Measured on the untrimmed text, so trailing spaces count as characters. Without a separator
    // the whole text is measured: "25" stays as typed, while "250" becomes "250.00".
    size_t dot = text.rfind('.');
    std::string_view after =
        dot == std::string::npos ? std::string_view(text) : std::string_view(text).substr(dot + 1);
    if (after.size() > 2) {
        // Large enough for any finite float: the biggest has 39 digits before the point.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", double(value));
        newText = buf;
    }
    return true;
}

std::string GetLocalizedList(const std::vector<std::string>& words) {
    std::vector<std::string> texts;
    for (const std::string& w : words) {
        // An empty word counts as blank too, since all_of is true for an empty range. Blanks are
        // dropped before joining so that the "and" lands before the last word really shown.
        bool blank = std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isspace(c); });
        if (!blank) texts.push_back(LocalizationHelpers::LocalizedText(w));
    }
    std::string result;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i == 0) {
            result = texts[0];
        } else {
            const char* key = i == texts.size() - 1 ? "txt_separator_and" : "txt_separator_comma";
            // The text joined so far becomes the first argument of the next separator text. For A,
            // B, C the comma text receives A and B, then the "and" text receives that result and
            // C. Two words use only the "and" text; one word is returned alone.
            result = LocalizationHelpers::LocalizedText(key, {result, texts[i]});
        }
    }
    return result;
}

engine::Component* AddPlayerInputManagerAi(engine::GameObject& object, const CustomAiObject* aiData) {
    IAiControllerFactory* factory = CoreServices::aiControllers.get();
    if (!factory) {
        engine::Log::Warning("No AI controller is registered; " + object.name() + " gets none");
        return nullptr;
    }
    return factory->AddAiController(object, aiData);
}

std::string NewGuid() {
    // One generator per thread, seeded on the thread's first call, so concurrent calls need no
    // lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    uint64_t hi = rng(), lo = rng();
    // Fixes the top digit of the third group at 4. The next line sets the top two bits of lo to
    // 10, so the fourth group begins with 8, 9, a or b. The other 122 bits stay random.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // 32 digits, 4 hyphens and the terminating null.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32),
                  unsigned((hi >> 16) & 0xFFFF), unsigned(hi & 0xFFFF), unsigned(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

}  // namespace bw::Generic
