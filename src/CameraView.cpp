/*
 * Turns a camera pose into one line of text and back. parseCameraView() cuts the text at the
 * colons, readPart() checks each part's name and count, and readNumber() each number. The first
 * problem is returned as text and ends the reading; an empty string means success.
 * formatCameraView() writes the same form, while viewOf() and startFromView() take a pose from a
 * camera and give it one.
 */
#include "CameraView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Part {
    const char* name;
    std::size_t count;  // numbers it holds
};
// The order is the order in the text, and parseCameraView() pairs its arrays t, q and p with it by
// index, so order and counts must agree there.
const Part parts[] = {{"target", 3}, {"orientation", 4}, {"position", 3}};
constexpr std::size_t partCount = sizeof(parts) / sizeof(parts[0]);

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // Without a further separator the length is far too large, and substr() cuts it to the
        // rest.
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

// Whether `text` is one finite number and nothing else; it goes into `value`.
bool readNumber(const std::string& text, float& value) {
    // strtof() would skip leading white space, and on empty text its end would match the text's
    // end, passing as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    // Refuses "1.5x", where reading stops at the x, and also "nan", "inf" and overflowing values
    // such as 1e999.
    if (end != text.c_str() + text.size() || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// The numbers of part `part` from `text` ("name=a,b,c"), or the problem with them.
std::string readPart(const std::string& text, const Part& part, float* numbers) {
    const std::string prefix = std::string(part.name) + "=";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return "\"" + text + "\" where " + prefix + "... belongs";
    }
    const std::vector<std::string> pieces = split(text.substr(prefix.size()), ',');
    if (pieces.size() != part.count) {
        return std::string(part.name) + ": " + std::to_string(pieces.size()) + " numbers, " +
               std::to_string(part.count) + " needed";
    }
    for (std::size_t i = 0; i < part.count; ++i) {
        if (!readNumber(pieces[i], numbers[i])) {
            return std::string(part.name) + ": \"" + pieces[i] + "\" is not a number";
        }
    }
    return "";
}

std::string number(float value) {
    char text[32];
    // Nine significant digits are enough to read the same float back.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

}  // namespace

std::string parseCameraView(const std::string& text, CameraView& view) {
    const std::vector<std::string> pieces = split(text, ':');
    if (pieces.size() != partCount) {
        return std::to_string(pieces.size()) + " parts where 3 belong (target=X,Y,Z:orientation=X,Y,Z,W:position=X,Y,Z)";
    }
    // Read into locals, so that `view` stays untouched when a later part fails.
    float t[3], q[4], p[3];
    float* numbers[partCount] = {t, q, p};
    for (std::size_t i = 0; i < partCount; ++i) {
        const std::string problem = readPart(pieces[i], parts[i], numbers[i]);
        if (!problem.empty()) return problem;
    }
    // Summed as double, since squares of large floats would overflow a float. A w of 1.001 with
    // zeros is refused, 1.00005 passes and is stored as read, without normalising.
    const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    // A pose written with nine digits is a unit quaternion to about 1e-7; anything far off is a typo.
    if (std::fabs(length - 1) > 1e-4) {
        return "orientation: length " + number(float(length)) + ", a unit quaternion (length 1) needed";
    }
    view.target = ofVec3f(t[0], t[1], t[2]);
    view.orientation = ofQuaternion(q[0], q[1], q[2], q[3]);
    view.position = ofVec3f(p[0], p[1], p[2]);
    return "";
}

std::string formatCameraView(const CameraView& view) {
    const ofVec3f& t = view.target;
    const ofQuaternion& q = view.orientation;
    const ofVec3f& p = view.position;
    return "target=" + number(t.x) + "," + number(t.y) + "," + number(t.z) + ":orientation=" + number(q.x) + "," +
           number(q.y) + "," + number(q.z) + "," + number(q.w) + ":position=" + number(p.x) + "," + number(p.y) +
           "," + number(p.z);
}

CameraView viewOf(const ofEasyCam& camera) {
    return {camera.getTarget().getPosition(), camera.getOrientationQuat(), camera.getPosition()};
}

void startFromView(ofEasyCam& camera, const CameraView& view) {
    camera.setStartPose(view.target, view.orientation, view.position);
}
