/*
 * Carries a content fault both as one readable message and as separate parts, so a handler can
 * print what() or look at the file, object and field.
 */
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Content that is wrong: names the file, the object and the field.
class ContentError : public std::runtime_error {
public:
    // The base is initialised before the members, so Format reads the strings before they are
    // moved from.
    ContentError(std::string file, std::string object, std::string field, std::string message)
        : std::runtime_error(Format(file, object, field, message)),
          file_(std::move(file)),
          object_(std::move(object)),
          field_(std::move(field)) {}
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }

private:
    static std::string Format(const std::string& file, const std::string& object, const std::string& field,
                              const std::string& message) {
        // Empty parts are left out: "a.json", "", "tag", "bad" give a.json: field "tag": bad.
        std::string s = file;
        if (!object.empty()) s += ": object \"" + object + "\"";
        if (!field.empty()) s += ": field \"" + field + "\"";
        return s + ": " + message;
    }
    std::string file_, object_, field_;
};

}  // namespace platform
