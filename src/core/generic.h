#pragma once
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace bw {

class CustomAiObject;  // AI data asset of the input subsystem

/// Shared utilities every subsystem uses: tolerances, geometry, hierarchy searches, files, word lists,
/// copies. Every operation is a pure function of its arguments except where it names a log line.
namespace Generic {

// --- Numeric tolerances: what the game counts as equal for angles, settings and keyframe times.

/// |a - b| < 0.0001 in single precision.
bool FloatEquals(float a, float b);
/// |a - b| < 0.004999999888241291: the single-precision 0.005 widened, not the double 0.005.
bool DoubleEquals(double a, double b);
bool DoubleIsGreaterThan(double greater, double smaller);
/// 0 when DoubleEquals, else -1/1 by ordinary comparison (NaN sorts below every number).
int CompareDouble(double x, double y);
/// |dot(q1, q2)| >= 1 - precision.
bool IsQuaternionApproximate(const engine::Quaternion& q1, const engine::Quaternion& q2, float precision);
/// (game time now - lastMessageTime) < time scale * timeout: the timeout counts real seconds in slow motion.
bool IsConnectionAlive(float lastMessageTime, float timeout);

// --- Angles and geometry (degrees).

/// Each component above 180 becomes component - 360.
engine::Vector3 ConvertToNegativeAndPositiveRotation(engine::Vector3 euler);
/// Symmetric limits -x..x, -y..y, -z..z; an absent limit leaves its axis unclamped.
engine::Vector3 ClampRotation(engine::Vector3 euler, std::optional<float> x, std::optional<float> y,
                              std::optional<float> z);
/// Components above 180 are re-expressed once, then each axis with both bounds is clamped.
engine::Vector3 ClampRotation(engine::Vector3 euler, std::optional<float> xMin, std::optional<float> xMax,
                              std::optional<float> yMin, std::optional<float> yMax, std::optional<float> zMin,
                              std::optional<float> zMax);
/// 1 when targetDir lies on the up-side of cross(fwd, targetDir), -1 on the other, 0 on the line.
float AngleDir(engine::Vector3 fwd, engine::Vector3 targetDir, engine::Vector3 up);
/// Dot of the unit direction point1 -> point2 with point1's forward; 0 when the positions coincide.
float GetDirectionDotProductBetweenTwoTransforms(const engine::Transform& point1,
                                                 const engine::Transform& point2);
/// Where the line through a and b crosses the plane dot(normal, p) + distance = 0.
engine::Vector3 PointOnPlaneBetweenTwoPoints(engine::Vector3 planeNormal, float planeDistance,
                                             engine::Vector3 a, engine::Vector3 b);
/// Closest points of two lines (or segments with useLineSegments); false for parallel lines, all results
/// zero.
bool ClosestPointsOnTwoLines(engine::Vector3& closest1, engine::Vector3& closest2, engine::Vector3 linePoint1,
                             engine::Vector3 lineVec1, engine::Vector3 linePoint2, engine::Vector3 lineVec2,
                             bool useLineSegments);
bool ClosestPointsOnTwoLines(engine::Vector3& closest1, engine::Vector3& closest2, float& positionOnLine1,
                             float& positionOnLine2, engine::Vector3 linePoint1, engine::Vector3 lineVec1,
                             engine::Vector3 linePoint2, engine::Vector3 lineVec2, bool useLineSegments);
/// Rectangles as (x, y, width, height) in their parent's space; true when their interiors overlap.
bool rectOverlaps(const engine::Rect& r1, const engine::Rect& r2);

// --- Hierarchy searches: children in sibling order, depth first, a child before its own children;
// inactive objects included; names compare exactly.

/// The first descendant named childName whose parent is named parentName (when parentName is not empty).
engine::GameObject* FindChildObject(const engine::Transform* parent, std::string_view childName,
                                    std::string_view parentName = {});
/// A direct child whose lower-case name contains childName in lower case, else the exact search below it.
engine::GameObject* FindChildObjectWithNameContains(const engine::Transform* parent,
                                                    std::string_view childName);
/// The object itself or its nearest ancestor named exactly name.
engine::GameObject* GetParentWithName(engine::GameObject* object, std::string_view name);
/// The object itself or its nearest ancestor whose name without "_" has no lower-case letter (a bone).
engine::GameObject* GetParentWithUpperCaseName(engine::GameObject* object);

/// Every descendant (not the object itself) carrying a T.
template <class T>
std::vector<engine::GameObject*> FindChildObjectsWithComponent(const engine::GameObject* object);
/// Every T of the descendants (not the object itself), depth first.
template <class T>
std::vector<T*> FindComponentsInChildObjects(const engine::GameObject* object);
/// The object itself or its nearest ancestor carrying a T.
template <class T>
engine::GameObject* GetParentWithComponent(engine::GameObject* object);

// --- Files and texts. Never throw: reading gives "" and writing false, both logged.

/// The whole file, or "" when it is missing or unreadable.
std::string LoadJsonFromFile(const std::filesystem::path& path);
/// Replaces the file through a temporary file in the same folder; false (logged as an error) on failure.
bool SaveJsonToFile(const std::filesystem::path& path, std::string_view json);
void DeleteFile(const std::filesystem::path& path);
/// folder/filename + "_0.json", "_1.json", ...: the first that does not exist. filename is made one safe
/// file-name component first (SafeFileNameComponent).
std::filesystem::path GetUniqueFilePath(const std::filesystem::path& folderPath, std::string_view filename);
/// Copies the file to GetUniqueFilePath(its folder, its stem); nullopt when path is empty or not a file.
std::optional<std::filesystem::path> CreateBackupForMovesetFile(const std::filesystem::path& path);
/// Turns user or peer text into one file-name component that stays inside its folder: "/", "\", "%",
/// control characters and a leading "." are percent-encoded (so names differing only there stay distinct),
/// invalid UTF-8 bytes too; a long result is cut and keeps a hash of the whole text; empty text gives "_".
std::string SafeFileNameComponent(std::string_view text);

/// True for bytes beginning with the PNG or JPEG (FF D8 FF E0 / E1) signature; otherwise logs
/// "Selected file is not a supported image type".
bool CheckBytesAreAcceptableImage(std::span<const uint8_t> bytes);
/// A new texture decoded from a PNG or JPEG file; null when the file is missing, not an accepted image or
/// cannot be decoded.
std::shared_ptr<engine::Texture2D> GetImageFromPath(const std::filesystem::path& path);
/// Writes the texture PNG-encoded (through a temporary file); false, logged as an error, when that fails.
bool SaveTexture2DToFileAsPNG(const std::filesystem::path& path, const engine::Texture2D& texture);
/// Reads the render texture's whole area into a 24-bit RGB texture and writes it PNG-encoded; the active
/// render target is cleared afterwards.
void SaveRenderTexture(engine::RenderTexture& rt, const std::filesystem::path& path);
/// The texture itself when neither side exceeds maxSize; else a new texture with each side clamped to maxSize
/// on its own (the aspect ratio is not kept). Scaled on the CPU, so it works without a GPU; a failure is
/// logged and gives the input texture.
std::shared_ptr<engine::Texture2D> ResizeTexture2D(const std::shared_ptr<engine::Texture2D>& texture,
                                                   int maxSize);
/// The custom player texture as JPEG within 150000 bytes where the quality ladder allows (see below).
std::optional<std::vector<uint8_t>> Texture2DToJpgEncodedByteArray(const engine::Texture2D& texture);
/// The JPEG quality ladder of the custom player texture: qualities 90, 80, ... 20 until a result fits
/// maxBytes; the quality-20 result even when still too long; nullopt when every encoding failed. An encoder
/// that throws ends the ladder with the last result produced (logged).
std::optional<std::vector<uint8_t>> EncodeWithJpgQualityLadder(
    const std::function<std::optional<std::vector<uint8_t>>(int quality)>& encode, size_t maxBytes);

// --- Other operations.

/// Parses an editor number field ("," counts as "."), rounds to 2 decimals (ties to even) and gives the text
/// to show: value with two decimals when more than two characters follow the last "."; false when not a
/// number.
bool ConvertToRoundedFloat(std::string_view textValue, float& value, std::string& newText);
/// Looks up each non-blank word as a text key and joins them with "txt_separator_and"/"txt_separator_comma".
std::string GetLocalizedList(const std::vector<std::string>& words);

/// Adds the AI controller a seat's AI data selects to object, through CoreServices::aiControllers; without
/// one nothing is added and null is returned (logged).
engine::Component* AddPlayerInputManagerAi(engine::GameObject& object, const CustomAiObject* aiData);

/// A new random identity as 36 characters: lower-case hex digits in groups 8-4-4-4-12.
std::string NewGuid();

/// An independent copy of the whole record graph; members a record marks as not copied come back empty.
/// Records with owned children provide `T DeepCopy() const`; plain records are copied as they are.
template <class T>
std::shared_ptr<T> DeepClone(const std::shared_ptr<T>& obj) {
    if (!obj) return nullptr;
    if constexpr (requires(const T& t) {
                      { t.DeepCopy() } -> std::convertible_to<T>;
                  })
        return std::make_shared<T>(obj->DeepCopy());
    else
        return std::make_shared<T>(*obj);
}
template <class T>
T DeepClone(const T& obj) {
    if constexpr (requires(const T& t) {
                      { t.DeepCopy() } -> std::convertible_to<T>;
                  })
        return obj.DeepCopy();
    else
        return obj;
}

// --- template definitions

template <class T>
std::vector<engine::GameObject*> FindChildObjectsWithComponent(const engine::GameObject* object) {
    std::vector<engine::GameObject*> out;
    if (!object) return out;
    object->VisitHierarchy(true, [&](const engine::GameObject* g) {
        if (g != object && g->GetComponent<T>()) out.push_back(const_cast<engine::GameObject*>(g));
        return true;
    });
    return out;
}

template <class T>
std::vector<T*> FindComponentsInChildObjects(const engine::GameObject* object) {
    std::vector<T*> out;
    if (!object) return out;
    object->VisitHierarchy(true, [&](const engine::GameObject* g) {
        if (g != object)
            for (T* t : g->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
engine::GameObject* GetParentWithComponent(engine::GameObject* object) {
    for (engine::GameObject* g = object; g; g = g->ParentObject())
        if (g->GetComponent<T>()) return g;
    return nullptr;
}

}  // namespace Generic
}  // namespace bw
