// The JSON parser behind ContentDocument: the one place that sees the JSON library.
#include "platform/content/ContentDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/content/Reflect.h"

namespace platform {

using Json = nlohmann::json;

struct ContentDocument::Tree {
    Json root;
};

namespace {

// Builds the document from the parser's events (the parser itself does not recurse), refusing
// nesting beyond the bound, and keeps the path being read so that a fault can name the object
// (by the "name" fields seen so far) and the field.
class DocumentBuilder {
public:
    DocumentBuilder(const std::string& label, std::string_view text) : label_(label), text_(text) {}

    Json& document() { return root_; }

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
    bool string(Json::string_t& v) {
        if (!frames_.empty() && !frames_.back().array && frames_.back().key == "name") frames_.back().name = v;
        if (!frames_.empty() && !frames_.back().array && frames_.back().key == "type") frames_.back().type = v;
        return Put(Json(std::move(v)));
    }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object(), false); }
    bool start_array(std::size_t) { return Open(Json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        f.key = k;
        f.slot = &(*f.value)[k];
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) {
        if (e.id == 406)  // a number beyond a double
            Fail("number out of range at line " + std::to_string(LineAt(position)) + ": " + token);
        Fail(std::string("does not parse: ") + e.what());
    }

private:
    struct Frame {
        bool array = false;
        size_t count = 0;  // elements so far (arrays)
        std::string key;   // key being read (objects)
        std::string name;  // the object's "name", once read
        std::string type;  // the object's "type", once read (a component)
        Json* value = nullptr;
        Json* slot = nullptr;
    };

    Json* Place(Json&& v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.array) {
            f.value->push_back(std::move(v));
            ++f.count;
            return &f.value->back();
        }
        *f.slot = std::move(v);
        return f.slot;
    }
    bool Put(Json&& v) {
        Place(std::move(v));
        return true;
    }
    bool Open(Json&& v, bool array) {
        if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth))
            Fail("nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        Json* at = Place(std::move(v));
        frames_.push_back({array, 0, "", "", "", at, nullptr});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }

    // Whether frame `i` is the list of an object's components and the element being read in it
    // has said its type: the field then goes by the component, as the loader's messages do.
    bool ComponentAt(size_t i) const {
        return i >= 1 && i + 1 < frames_.size() && frames_[i].array && frames_[i - 1].key == "components" &&
               !frames_[i + 1].array && !frames_[i + 1].type.empty();
    }

    // The object is the chain of names seen; the field is the path below the innermost of them.
    [[noreturn]] void Fail(const std::string& message) const {
        std::string object, field;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (!f.name.empty()) {
                object += (object.empty() ? "" : "/") + f.name;
                field.clear();
            }
            if (i + 1 < frames_.size() && ComponentAt(i + 1)) continue;  // "components" gives way to the type
            if (ComponentAt(i)) {
                field += (field.empty() ? "" : ".") + frames_[i + 1].type;
            } else if (f.array) {
                const bool inner = i + 1 == frames_.size();
                field += detail::IndexField(inner ? f.count : f.count - 1);
            } else if (!f.key.empty()) {
                field += (field.empty() ? "" : ".") + f.key;
            }
        }
        throw ContentError(label_, object, field, message);
    }
    size_t LineAt(size_t position) const {
        const std::string_view before = text_.substr(0, std::min(position, text_.size()));
        return 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    }

    const std::string& label_;
    std::string_view text_;
    Json root_;
    std::vector<Frame> frames_;
};

}  // namespace

Json ParseContent(const std::string& label, std::string_view text) {
    DocumentBuilder builder(label, text);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return std::move(builder.document());
}

ContentDocument ContentDocument::Parse(const std::string& label, std::string_view text) {
    DocumentBuilder builder(label, text);
    Json::sax_parse(text.begin(), text.end(), &builder);
    ContentDocument doc;
    doc.tree_->root = std::move(builder.document());
    return doc;
}

ContentDocument::ContentDocument() : tree_(std::make_unique<Tree>()) {}
ContentDocument::ContentDocument(ContentDocument&&) noexcept = default;
ContentDocument& ContentDocument::operator=(ContentDocument&&) noexcept = default;
ContentDocument::~ContentDocument() = default;

ContentValue ContentDocument::root() const { return tree_ ? ContentValue::Of(&tree_->root) : ContentValue(); }

}  // namespace platform
