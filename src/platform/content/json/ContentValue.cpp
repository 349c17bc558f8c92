// ContentValue over the parsed tree: a view is a pointer to one of its nodes.
#include "platform/content/ContentValue.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "platform/content/json/ContentTree.h"

namespace platform {

namespace {

using Node = ContentDocument::Tree::Node;
using Member = ContentDocument::Tree::Member;
using Kind = ContentValue::Kind;
static_assert(sizeof(const Member*) <= sizeof(void*), "a member iterator is kept in MemberIterator's bytes");

const Node& N(const void* node) { return *static_cast<const Node*>(node); }

// The bytes are copied out rather than cast, since an unsigned char array need not be aligned for
// a pointer nor be read as one.
const Member* At(const unsigned char* bytes) {
    const Member* m;
    std::memcpy(static_cast<void*>(&m), bytes, sizeof m);
    return m;
}

void Keep(unsigned char* bytes, const Member* m) { std::memcpy(bytes, static_cast<const void*>(&m), sizeof m); }

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Absent: return "nothing";
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "?";
}

// Readers ask for the kind first; one that does not gets an exception the loaders turn into a
// message.
[[noreturn]] void WrongKind(const char* wanted, Kind got) {
    throw std::logic_error(std::string("expected ") + wanted + ", got " + KindName(got));
}

// A number as another arithmetic type, booleans as 0 and 1, as the readers have always had it.
template <class T>
T As(const Node* n, Kind kind) {
    // The kind says which union member was written, so it must be the node's own. Null, strings
    // and containers end in the exception.
    switch (kind) {
        case Kind::Bool: return static_cast<T>(n->boolean);
        case Kind::Integer: return static_cast<T>(n->integer);
        case Kind::Unsigned: return static_cast<T>(n->whole);
        case Kind::Float: return static_cast<T>(n->number);
        default: WrongKind("a number", kind);
    }
}

// A string written as a JSON string: quote, backslash and control characters escaped, UTF-8 as
// it is.
void WriteString(const std::string& s, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        // Unsigned, because where char is signed the bytes of longer UTF-8 characters would be
        // negative and pass the test for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

template <class T>
void WriteWhole(T v, std::string& out) {
    // The longest 64-bit values take 20 characters (-9223372036854775808, 18446744073709551615),
    // so the conversion can't run out of room. It writes no terminator, hence the append up to
    // result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

// Recursion is bounded by the parser's nesting bound.
void Write(const Node& n, std::string& out) {
    switch (n.kind) {
        case Kind::Absent: break;
        case Kind::Null: out += "null"; break;
        case Kind::Bool: out += n.boolean ? "true" : "false"; break;
        case Kind::Integer: WriteWhole(n.integer, out); break;
        case Kind::Unsigned: WriteWhole(n.whole, out); break;
        case Kind::Float: out += ContentValue::NumberText(n.number); break;
        case Kind::String: WriteString(*n.string, out); break;
        case Kind::Array:
            out += '[';
            for (uint32_t i = 0; i < n.size; ++i) {
                if (i) out += ',';
                Write(n.elements[i], out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            // Members come out in the tree's order, sorted by name, not in that of the source:
            // {"b":1,"a":2} is written as {"a":2,"b":1}.
            for (uint32_t i = 0; i < n.size; ++i) {
                if (i) out += ',';
                WriteString(n.members[i].key, out);
                out += ':';
                Write(n.members[i].value, out);
            }
            out += '}';
            break;
    }
}

}  // namespace

// The view borrows the node and copies its kind, so it must not outlive the tree. Moving the
// document leaves the tree where it is, and views stay good.
ContentValue ContentValue::Of(const void* node) {
    ContentValue v;
    if (!node) return v;
    v.node_ = node;
    v.kind_ = N(node).kind;
    return v;
}

// Stricter than the number readers: 0 and 1 don't pass for booleans here, though booleans pass for
// numbers there.
bool ContentValue::Bool() const {
    if (kind_ != Kind::Bool) WrongKind("a boolean", kind_);
    return N(node_).boolean;
}
// Whole numbers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
double ContentValue::Number() const { return As<double>(&N(node_), kind_); }
// Drops a fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
long long ContentValue::Integer() const { return As<long long>(&N(node_), kind_); }
// A negative whole number wraps modulo 2^64: -1 reads as 18446744073709551615.
unsigned long long ContentValue::Unsigned() const { return As<unsigned long long>(&N(node_), kind_); }
// The reference is to the tree's own string and lasts as long as the tree does.
const std::string& ContentValue::String() const {
    if (kind_ != Kind::String) WrongKind("a string", kind_);
    return *N(node_).string;
}

// Counts children only: a string gives 0, not its length.
size_t ContentValue::size() const { return IsArray() || IsObject() ? N(node_).size : 0; }

ContentValue ContentValue::operator[](size_t i) const {
    // A wrong kind or an index past the end gives a default view rather than an exception.
    if (!IsArray() || i >= N(node_).size) return {};
    return Of(&N(node_).elements[i]);
}

ContentValue ContentValue::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    // A binary search over the names in byte order, ending as soon as it meets the name.
    const Node& n = N(node_);
    // The name, if there, lies in [low, high). With a, b, c and key "c": mid 1 is "b", so low
    // becomes 2, and mid 2 matches.
    size_t low = 0, high = n.size;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        const std::string& name = n.members[mid].key;
        const size_t common = std::min(name.size(), key.size());
        // Must order names as the parser sorted them, by unsigned bytes and then by length, so
        // "ab" comes before "abc". With no common bytes memcmp is skipped, as an empty view may
        // hold a null pointer.
        int order = common ? std::memcmp(name.data(), key.data(), common) : 0;
        if (order == 0) order = name.size() < key.size() ? -1 : name.size() > key.size() ? 1 : 0;
        if (order == 0) return Of(&n.members[mid].value);
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return {};
}

std::string ContentValue::Text() const {
    std::string out;
    // A view without a node gives empty text, unlike a JSON null, which gives "null".
    if (node_) Write(N(node_), out);
    return out;
}

// The library writes digits that read back as the same double and keeps a whole one recognisable
// as a float: 1.0 gives "1.0", not "1".
std::string ContentValue::NumberText(double number) { return nlohmann::json(number).dump(); }

const std::string& ContentValue::MemberIterator::key() const { return At(at_)->key; }
ContentValue ContentValue::MemberIterator::value() const { return Of(&At(at_)->value); }
// An object's members are one contiguous run, so the next is one pointer step on. Nothing checks
// for the end here.
ContentValue::MemberIterator& ContentValue::MemberIterator::operator++() {
    Keep(at_, At(at_) + 1);
    return *this;
}

// For anything but an object, begin and end both return a default iterator; for an empty object
// both hold the same pointer.
ContentValue::MemberIterator ContentValue::begin() const {
    MemberIterator it;
    if (IsObject()) Keep(it.at_, N(node_).members);
    return it;
}

ContentValue::MemberIterator ContentValue::end() const {
    MemberIterator it;
    // One past the last member: a mark to compare with, whose key and value must not be read.
    if (IsObject()) Keep(it.at_, N(node_).members + N(node_).size);
    return it;
}

}  // namespace platform
