/*
 * Reads a pointer script into a list of timed steps and plays them into Input. Load checks the
 * file and its size and hands the text to Parse, which checks each line and keeps the steps in
 * time order. Feed, in the header, then walks the list once with next_, sending taps to its
 * callback and the other steps to Apply.
 */
#include "platform/input/PointerScript.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/compat/CharConv.h"
#include "platform/input/Input.h"

namespace platform {

namespace {

// A plain decimal number: from_chars takes neither a "0x" prefix nor a leading '+'; nan and
// inf are refused after it.
bool Number(const std::string& word, double& out) {
    // The whole word must be used up: for "12x" the parse stops at the x, so ptr is not end and
    // the word is refused.
    const char* end = word.data() + word.size();
    auto r = FromChars(word.data(), end, out, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

bool Position(const std::string& x, const std::string& y, Vector2& out) {
    double dx = 0, dy = 0;
    // Screen pixels: anything beyond a float's reach is no position.
    if (!Number(x, dx) || !Number(y, dy) || std::fabs(dx) > 1e9 || std::fabs(dy) > 1e9) return false;
    out = Vector2{static_cast<float>(dx), static_cast<float>(dy)};
    return true;
}

}  // namespace

// Starts afresh each time. After a failure the list is empty, so no half-read script can play.
bool PointerScript::Parse(const std::string& text, std::string& error) {
    steps_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a message matches the line in the
        // file.
        ++number;
        std::istringstream ls(line);
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(std::move(w));
        if (words.empty() || words[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            steps_.clear();
            return false;
        };
        Step s{};
        if (!Number(words[0], s.time) || s.time < 0 || s.time > kMaxTime)
            return fail("expected a time in seconds from 0 to 10000000");
        const std::string verb = words.size() > 1 ? words[1] : "";
        // How many words the action accounts for, the time and verb included; words past it are
        // refused below.
        size_t used = 2;
        if (verb == "press" || verb == "release") {
            s.kind = verb == "press" ? Step::Kind::Press : Step::Kind::Release;
            if (words.size() >= 3) {
                if (words.size() < 4 || !Position(words[2], words[3], s.position))
                    return fail(verb + " takes nothing or X Y");
                s.moves = true;
                used = 4;
            }
        } else if (verb == "move") {
            s.kind = Step::Kind::Move;
            if (words.size() < 4 || !Position(words[2], words[3], s.position)) return fail("move needs X Y");
            used = 4;
        } else if (verb == "tap") {
            s.kind = Step::Kind::Tap;
            if (words.size() < 3) return fail("tap needs a control");
            s.control = words[2];
            used = 3;
        } else {
            return fail("unknown action \"" + verb + "\"");
        }
        // "1 press 10 20 30" has five words and used is 4, so "30" is reported.
        if (words.size() > used) return fail("unexpected \"" + words[used] + "\"");
        // Feed stops at the first step that is not due, so a later line with an earlier time would
        // be held back. Equal times are allowed and play in file order.
        if (!steps_.empty() && s.time < steps_.back().time) return fail("times must not go back");
        steps_.push_back(std::move(s));
    }
    return true;
}

// A failure before Parse leaves the steps loaded earlier in place; one inside Parse clears them.
bool PointerScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Read at most one byte past the cap, so a pipe or an endless device is refused too.
    std::string text(static_cast<size_t>(kMaxFileBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() counts as an error: a file shorter than the buffer sets eof and fail, which is
    // the normal case.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    // Cuts the buffer to the bytes read. A file of exactly 16777216 bytes passes; one more byte is
    // refused.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        error = path + ": larger than a script may be (16 MB)";
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void PointerScript::Apply(const Step& s) {
    switch (s.kind) {
        case Step::Kind::Press:
            // The move comes first so that the press lands at the step's own position.
            if (s.moves) Input::Move(s.position);
            Input::Press();
            break;
        case Step::Kind::Release:
            if (s.moves) Input::Move(s.position);
            Input::Release();
            break;
        case Step::Kind::Move: Input::Move(s.position); break;
        // Feed hands taps to its callback and does not send them here.
        case Step::Kind::Tap: break;
    }
}

}  // namespace platform
