/*
 * Turns the command line into an Options in one pass from left to right. Each branch fetches its
 * value, checks it in a local or through a parser, and the first problem ends the parse with a
 * message in error. Limits that involve two options are tested after the loop, so the order in
 * which they were given does not matter. Repeating an option that takes a value replaces the
 * earlier one, except for --screenshot and --push-message, which collect entries.
 */
#include "app/Options.h"

#include <cmath>
#include <cstring>

#include "platform/ads/AdSettings.h"
#include "platform/compat/CharConv.h"
#include "platform/device/Clock.h"

namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    // The number must fill the whole string: for "60fps" the parse stops at the "f", short of end,
    // and the result is false.
    const char* end = s.data() + s.size();
    auto r = platform::FromChars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// A time in seconds: a plain decimal number from 0 to kMaxSeconds (no nan, inf or hex).
bool ParseSeconds(const std::string& s, double& out) {
    return ParseNumber(s, out) && std::isfinite(out) && out >= 0 && out <= Options::kMaxSeconds;
}

}  // namespace

const char* Options::Usage() {
    return "usage: tolvane [--headless] [--data-dir DIR] [--seed N] [--fps N] [--frames N | --seconds S]\n"
           "               [--scene NAME] [--script FILE] [--autoplay[=center|edge|short|long|random]]\n"
           "               [--levels N] [--trace] [--screenshot T:PATH] [--ads SPEC]\n"
           "               [--window WxH] [--safe-area TOP,BOTTOM,LEFT,RIGHT]\n"
           "               [--now \"YYYY-MM-DD HH:MM:SS\"] [--push-message SENDER]\n";
}

// The caller must pass an empty error, because the branches read a non-empty one as a message
// already written. After a false return o may be partly filled and should not be used.
bool Options::Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like, so "--data-dir --trace" makes "--trace"
        // the directory. Advancing i here keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--trace") {
            o.trace = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--seed") {
            unsigned long long n = 0;
            // Two failures meet here: a missing value has already set its message, which is kept,
            // while a bad number finds error empty and sets its own. The comma expression assigns
            // the text and yields false. The other numeric options follow the same pattern.
            if (!value(v) || !ParseNumber(v, n))
                return error.empty() ? (error = "--seed needs a whole number", false) : false;
            o.seed = n;
        } else if (arg == "--fps") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n <= 0 || n > 1000)
                return error.empty() ? (error = "--fps needs a number from 1 to 1000", false) : false;
            o.fps = n;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return error.empty() ? (error = "--frames needs a whole number", false) : false;
            o.frames = n;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v) || !ParseSeconds(v, s))
                return error.empty() ? (error = "--seconds needs a number of seconds from 0 to 10000000", false)
                                     : false;
            o.seconds = s;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return false;
        } else if (arg == "--ads") {
            // Parsed only to check the text; the result is dropped and o.ads keeps the string.
            platform::AdSettings ads;
            if (!value(o.ads)) return false;
            if (!platform::ParseAdSpec(o.ads, ads, error)) return error = "--ads: " + error, false;
        } else if (arg == "--script") {
            if (!value(o.script)) return false;
        } else if (arg == "--autoplay" || arg.rfind("--autoplay=", 0) == 0) {
            o.autoplay = true;
            // "--autoplay" has 10 characters, so a longer argument has the "=" at index 10 and its
            // mode from index 11. "--autoplay=" gives an empty mode, which is refused, and the
            // bare form leaves the mode as it was.
            if (arg.size() > 10) {
                o.autoplayMode = arg.substr(11);
                if (o.autoplayMode != "center" && o.autoplayMode != "edge" && o.autoplayMode != "short" &&
                    o.autoplayMode != "long" && o.autoplayMode != "random") {
                    error = "unknown autoplay mode \"" + o.autoplayMode + "\"";
                    return false;
                }
            }
        } else if (arg == "--levels") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n <= 0)
                return error.empty() ? (error = "--levels needs a positive whole number", false) : false;
            o.levels = n;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            // Splitting at the first colon lets the path contain more of them: "2.5:a:b.png" gives
            // 2.5 and "a:b.png". An empty path, as in "3:", is refused.
            auto colon = v.find(':');
            double t = 0;
            if (colon == std::string::npos || !ParseSeconds(v.substr(0, colon), t) || colon + 1 >= v.size()) {
                error = "--screenshot needs T:PATH, T in seconds from 0 to 10000000";
                return false;
            }
            o.screenshots.push_back({t, v.substr(colon + 1)});
        } else if (arg == "--window") {
            // A missing value becomes npos, so the checks below stop before any substr. "800x600"
            // splits at index 3; "800x600x2" fails because "600x2" is not a whole number.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192)
                return error.empty() ? (error = "--window needs WIDTHxHEIGHT, each from 64 to 8192", false) : false;
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (arg == "--safe-area") {
            float edge[4] = {};
            bool ok = value(v);
            size_t from = 0;
            for (int k = 0; ok && k < 4; ++k) {
                // The first three edges end at a comma and the fourth at the end of the string, so
                // a fifth value leaves a comma in the last piece and fails. For "44,34,0,0" the
                // pieces end at 2, 5, 7 and 9.
                const size_t comma = k < 3 ? v.find(',', from) : v.size();
                ok = comma != std::string::npos && ParseNumber(v.substr(from, comma - from), edge[k]) &&
                     std::isfinite(edge[k]) && edge[k] >= 0 && edge[k] <= 8192;
                // With no comma found this wraps round to 0, which does no harm since ok is
                // already false and ends the loop.
                from = comma + 1;
            }
            if (!ok)
                return error.empty()
                           ? (error = "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in points, each from 0 to 8192", false)
                           : false;
            o.safeTop = edge[0];
            o.safeBottom = edge[1];
            o.safeLeft = edge[2];
            o.safeRight = edge[3];
        } else if (arg == "--now") {
            // emplace makes the object the parser fills, so o.now holds a value even when the text
            // is refused.
            if (!value(v) || !platform::ParseNowOption(v, o.now.emplace(), error)) return false;
        } else if (arg == "--push-message") {
            if (!value(o.pushMessages.emplace_back())) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // What is left inside the edges must be a screen (the default window is 540 x 960).
    const float w = o.windowWidth ? static_cast<float>(o.windowWidth) : 540.f;
    const float h = o.windowHeight ? static_cast<float>(o.windowHeight) : 960.f;
    // Opposite edges are added together, and exactly half still passes: in the default window left
    // plus right may reach 270 and top plus bottom 480.
    if (o.safeLeft + o.safeRight > w * 0.5f || o.safeTop + o.safeBottom > h * 0.5f) {
        error = "--safe-area leaves less than half of the window inside it";
        return false;
    }
    // Tests whether each was given, not its value, so "--frames 0 --seconds 5" is refused too.
    if (o.frames && o.seconds) {
        error = "--frames and --seconds both say how long to run; give one";
        return false;
    }
    return true;
}
