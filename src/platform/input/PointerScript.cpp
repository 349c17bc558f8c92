#include "platform/input/PointerScript.h"

#include <fstream>
#include <sstream>

#include "platform/input/Input.h"

namespace platform {

bool PointerScript::Parse(const std::string& text, std::string& error) {
    steps_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        Step s{};
        std::string verb;
        try {
            size_t used = 0;
            s.time = std::stod(first, &used);
            if (used != first.size() || s.time < 0) throw std::invalid_argument("time");
        } catch (const std::exception&) {
            error = "line " + std::to_string(number) + ": expected a time in seconds";
            return false;
        }
        ls >> verb;
        if (verb == "press") {
            s.kind = Step::Kind::Press;
        } else if (verb == "release") {
            s.kind = Step::Kind::Release;
        } else if (verb == "move") {
            s.kind = Step::Kind::Move;
            if (!(ls >> s.position.x >> s.position.y)) {
                error = "line " + std::to_string(number) + ": move needs X Y";
                return false;
            }
        } else if (verb == "tap") {
            s.kind = Step::Kind::Tap;
            if (!(ls >> s.control)) {
                error = "line " + std::to_string(number) + ": tap needs a control";
                return false;
            }
        } else {
            error = "line " + std::to_string(number) + ": unknown action \"" + verb + "\"";
            return false;
        }
        std::string extra;
        if (ls >> extra) {
            error = "line " + std::to_string(number) + ": unexpected \"" + extra + "\"";
            return false;
        }
        if (!steps_.empty() && s.time < steps_.back().time) {
            error = "line " + std::to_string(number) + ": times must not go back";
            return false;
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

bool PointerScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Parse(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void PointerScript::Apply(const Step& s) {
    switch (s.kind) {
        case Step::Kind::Press: Input::Press(); break;
        case Step::Kind::Release: Input::Release(); break;
        case Step::Kind::Move: Input::Move(s.position); break;
        case Step::Kind::Tap: break;
    }
}

}  // namespace platform
