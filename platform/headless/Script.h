#pragma once
// Input scripts for the headless runner: JSON lines, each with "t" (seconds since start,
// non-decreasing) and one action:
//   {"t":1,"call":"Name.Operation","arg":true}   a bindable operation, as a button calls it
//   {"t":1,"key":"W","down":true}                 Left Right Up Down W A S D Space Escape
//   {"t":1,"pointer":"Object","down":true}        press / release on an interface element
//   {"t":1,"tap":"Object"}                        press, and release the next frame
//   {"t":1,"tapAt":[x,y]}                         the same at a point (reference pixels, 1024 x 576)
//   {"t":1,"axis":"Horizontal","value":-1}
//   {"t":1,"accel":[x,y,z]}
//   {"t":1,"load":N}                              load the scene with build index N
//   {"t":1,"screenshot":"FILE.png"}               write the frame to a PNG file
//   {"t":1,"driveTo":"Object"}                    the bot drives there by road (or "driveTo":[x, z])
//   {"t":1,"stopAt":"Object"}                     the same, and stops on it (or "stopAt":[x, z])
//   {"t":1,"hold":"Button","for":10}              the bot holds a button once it shows, until it hides
//                                                 or the vehicle is let go ("for": at most)

#include <string>
#include <vector>

#include "platform/core/BindArg.h"
#include "platform/core/Input.h"
#include "platform/core/RegularFile.h"
#include "platform/values/Vector3.h"

namespace tk {

/// Latest moment a script action or a run may name, in seconds: ten hours of play.
inline constexpr double kMaxScriptSeconds = 36000;
/// Largest accelerometer component a script may give, in g.
inline constexpr float kMaxAccel = 100;
/// Farthest a tapAt point may lie outside the reference screen, in reference pixels.
inline constexpr float kMaxPointerCoordinate = 100000;
/// Highest build index a script may load (the build list's own bound).
inline constexpr int kMaxBuildIndex = 1000;

struct ScriptAction {
    enum class Kind { Call, Key, Pointer, Tap, Axis, Accel, Load, Screenshot, DriveTo, StopAt, Hold, TapAt };
    Kind kind = Kind::Call;
    double t = 0;
    int line = 0;
    std::string target; ///< call: object or type name; pointer / tap / hold / driveTo / stopAt: object
                        ///< name ("" for a point); axis: axis name; screenshot: the file
    std::string op;     ///< call: operation
    BindArg arg;        ///< call: optional argument
    Key key = Key::W;
    bool down = false;
    float value = 0;
    Vector3 accel;
    int load = 0;
    bool hasPoint = false; ///< driveTo / stopAt: `point` instead of an object
    Vector2 point;         ///< driveTo / stopAt: world x, z; tapAt: reference pixels
    double holdFor = -1;   ///< hold: seconds at most, < 0 for no limit
};

struct Script {
    std::string file;
    std::vector<ScriptAction> actions;
    [[nodiscard]] double lastTime() const { return actions.empty() ? 0 : actions.back().t; }
};

/// Parses script text; on the first bad line returns false with "file:line: reason".
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
/// True for a path that names a .png file (any case), as screenshots take.
bool IsPngPath(const std::string& path);
/// One action as a script line (no newline), read back by ParseScript as the same action.
std::string FormatScriptAction(const ScriptAction& a);
/// Reads and parses a script file; a path that is not a readable regular file is an error.
bool LoadScript(const std::string& path, Script& out, std::string& error);

/// Longest line a script file may have, in bytes.
inline constexpr size_t kMaxScriptLineBytes = 64 * 1024;

/// Reads a script file a line at a time, checking each line as ParseScript does, so that a script of
/// any length takes the memory of one line (at most kMaxScriptLineBytes).
class ScriptReader {
public:
    /// False with "file: cannot open the script (why)" when `path` is not a readable regular file.
    bool Open(const std::string& path, std::string& error);
    /// The next action; false at the end, or with "file:line: reason" in `error` on a bad line.
    bool Next(ScriptAction& out, std::string& error);

private:
    LineReader m_lines;
    std::string m_file;
    int m_line = 0;
    double m_last = 0;
};

/// Reads and checks the whole script at `path` without keeping it: the time of its last action and
/// its screenshot actions. False with the first problem in `error`.
bool ScanScript(const std::string& path, double& lastTime, std::vector<ScriptAction>& screenshots,
                std::string& error);

} // namespace tk
