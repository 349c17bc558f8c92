// The JSON parser behind ContentDocument: strict JSON, read in one pass without recursion into
// the flat tree of ContentTree.h.
#include "platform/content/ContentDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentParse.h"
#include "platform/content/Reflect.h"
#include "platform/content/json/ContentTree.h"

namespace platform {

namespace {

using Tree = ContentDocument::Tree;
using Node = Tree::Node;
using Member = Tree::Member;
using Kind = ContentValue::Kind;

// Bytes a string takes as they are: printable ASCII but the quote and the backslash. The rest
// (escapes, control characters, the bytes of longer UTF-8 characters) are checked one by one.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = c != '"' && c != '\\';
    return t;
}();

// Whether none of eight bytes ends a plain run (see kPlain), all at once.
bool Plain8(const char* at) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    uint64_t w;
    std::memcpy(&w, at, 8);
    const uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
    const uint64_t stop =
        ((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | w;
    return (stop & kHigh) == 0;
}

// The first eight bytes of a name as a number that orders as the bytes do (shorter names padded
// with zeros): most names differ there.
uint64_t Prefix(std::string_view key) {
    uint64_t p = 0;
    const size_t n = std::min<size_t>(key.size(), 8);
    for (size_t i = 0; i < n; ++i) p |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * i);
    return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

Node Scalar(Kind kind) {
    Node n{};
    n.kind = kind;
    return n;
}

Node Indexed(Kind kind, size_t at, size_t size = 0) {
    Node n{};
    n.at = static_cast<uint32_t>(at);
    n.size = static_cast<uint32_t>(size);
    n.kind = kind;
    return n;
}

// Reads the text into the tree, refusing nesting beyond the bound, and keeps the path being read
// so that a fault can name the object (by the "name" fields seen so far) and the field.
class Parser {
public:
    Parser(const std::string& label, std::string_view text, Tree& tree)
        : label_(label), text_(text), p_(text.data()), end_(text.data() + text.size()), tree_(tree) {
        // Content runs at about one member in 40 bytes and one element in 20; growing past
        // that only costs a move.
        tree_.elements.reserve(text.size() / 20 + 4);
        tree_.members.reserve(text.size() / 40 + 4);
        tree_.strings.reserve(text.size() / 40 + 4);
        frames_.reserve(16);
        elements_.reserve(64);
        members_.reserve(64);
    }

    void Run();

private:
    struct Frame {
        bool array = false;
        size_t count = 0;      // elements so far, the one being read included (arrays)
        std::string_view key;  // key being read (objects)
        std::string name;      // the object's "name", once read
        std::string type;      // the object's "type", once read (a component)
        size_t first = 0;      // where its children start among the pending ones
    };
    // A member read but not yet placed: its object is still open.
    struct Pending {
        std::string_view key;
        uint64_t prefix;
        Node value;
    };
    static bool Before(const Pending& a, const Pending& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.key < b.key;
    }

    Frame& Top() { return frames_[depth_ - 1]; }

    void Open(bool array);
    void CloseArray();
    void CloseObject();
    // Places a value in the container being read; `counted` when an array counted it as it
    // opened.
    void Place(const Node& v, bool counted);

    std::string_view ReadString();
    void ReadEscaped(const char* start);
    void ReadEscape();
    void ReadUtf8();
    Node ReadNumber();
    double ReadDouble(const char* from, const char* to) const;
    void ReadLiteral(const char* word);
    void SkipSpace() {
        while (p_ != end_) {
            if (*p_ == ' ') {
                // Indentation comes in long runs of spaces: eight at a time.
                uint64_t eight;
                while (end_ - p_ >= 8 && (std::memcpy(&eight, p_, 8), eight == 0x2020202020202020ull)) p_ += 8;
                while (p_ != end_ && *p_ == ' ') ++p_;
            } else if (IsSpace(*p_)) {
                ++p_;
            } else {
                break;
            }
        }
    }

    // Whether frame `i` is the list of an object's components and the element being read in it
    // has said its type: the field then goes by the component, as the loader's messages do.
    bool ComponentAt(size_t i) const {
        return i >= 1 && i + 1 < depth_ && frames_[i].array && frames_[i - 1].key == "components" &&
               !frames_[i + 1].array && !frames_[i + 1].type.empty();
    }
    // The object is the chain of names seen; the field is the path below the innermost of them.
    [[noreturn]] void Fail(const std::string& message) const;
    // A syntax fault at the byte being read.
    [[noreturn]] void Expected(const char* what) const;
    [[noreturn]] void Refuse(const char* what) const;
    size_t LineAt(const char* at) const { return 1 + static_cast<size_t>(std::count(text_.data(), at, '\n')); }

    const std::string& label_;
    std::string_view text_;
    const char* p_;
    const char* end_;
    Tree& tree_;
    std::vector<Frame> frames_;  // the first depth_ are open
    size_t depth_ = 0;
    std::vector<Node> elements_;           // elements of the open arrays, innermost last
    std::vector<Pending> members_;         // members of the open objects, innermost last
    std::forward_list<std::string> keys_;  // names that had escapes, decoded (kept in place)
    std::string decoded_;                  // the string being decoded
    bool escaped_ = false;                 // whether the last string read is in decoded_
};

void Parser::Run() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    enum class Next { Value, Key, After };
    Next next = Next::Value;
    for (;;) {
        switch (next) {
            case Next::Value: {
                SkipSpace();
                if (p_ == end_) Expected("a value");
                switch (*p_) {
                    case '{':
                        Open(false);
                        ++p_;
                        SkipSpace();
                        if (p_ != end_ && *p_ == '}') {
                            ++p_;
                            CloseObject();
                            next = Next::After;
                        } else {
                            next = Next::Key;
                        }
                        continue;
                    case '[':
                        Open(true);
                        ++p_;
                        SkipSpace();
                        if (p_ != end_ && *p_ == ']') {
                            ++p_;
                            CloseArray();
                            next = Next::After;
                        }
                        continue;
                    case '"': {
                        const std::string_view s = ReadString();
                        if (depth_ > 0 && !Top().array) {
                            Frame& f = Top();
                            if (f.key == "name") f.name = s;
                            if (f.key == "type") f.type = s;
                        }
                        Place(Indexed(Kind::String, tree_.strings.size()), false);
                        tree_.strings.emplace_back(s);
                        break;
                    }
                    case 't':
                    case 'f': {
                        const bool yes = *p_ == 't';
                        ReadLiteral(yes ? "true" : "false");
                        Node v = Scalar(Kind::Bool);
                        v.boolean = yes;
                        Place(v, false);
                        break;
                    }
                    case 'n':
                        ReadLiteral("null");
                        Place(Scalar(Kind::Null), false);
                        break;
                    default:
                        if (*p_ != '-' && !IsDigit(*p_)) Expected("a value");
                        Place(ReadNumber(), false);
                        break;
                }
                next = Next::After;
                continue;
            }
            case Next::Key: {
                if (p_ == end_ || *p_ != '"') Expected("a member's name in quotes");
                std::string_view key = ReadString();
                if (escaped_) key = keys_.emplace_front(key);
                Top().key = key;
                members_.push_back({key, Prefix(key), Scalar(Kind::Null)});
                SkipSpace();
                if (p_ == end_ || *p_ != ':') Expected("':' after a member's name");
                ++p_;
                next = Next::Value;
                continue;
            }
            case Next::After: {
                SkipSpace();
                if (depth_ == 0) {
                    if (p_ != end_) Expected("the end of the text");
                    return;
                }
                const bool array = Top().array;
                if (p_ != end_ && *p_ == ',') {
                    ++p_;
                    if (!array) SkipSpace();
                    next = array ? Next::Value : Next::Key;
                } else if (p_ != end_ && *p_ == (array ? ']' : '}')) {
                    ++p_;
                    if (array)
                        CloseArray();
                    else
                        CloseObject();
                } else {
                    Expected(array ? "',' or ']'" : "',' or '}'");
                }
                continue;
            }
        }
    }
}

void Parser::Open(bool array) {
    if (depth_ >= static_cast<size_t>(kMaxJsonDepth))
        Fail("nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (depth_ > 0 && Top().array) ++Top().count;
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& f = frames_[depth_++];
    f.array = array;
    f.count = 0;
    f.key = {};
    f.name.clear();
    f.type.clear();
    f.first = array ? elements_.size() : members_.size();
}

void Parser::Place(const Node& v, bool counted) {
    if (depth_ == 0) {
        tree_.root = v;
        return;
    }
    Frame& f = Top();
    if (f.array) {
        elements_.push_back(v);
        if (!counted) ++f.count;
    } else {
        members_.back().value = v;
    }
}

void Parser::CloseArray() {
    const size_t first = Top().first;
    const size_t at = tree_.elements.size();
    tree_.elements.insert(tree_.elements.end(), elements_.begin() + static_cast<std::ptrdiff_t>(first),
                          elements_.end());
    const size_t size = elements_.size() - first;
    elements_.resize(first);
    --depth_;
    Place(Indexed(Kind::Array, at, size), true);
}

void Parser::CloseObject() {
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(Top().first);
    const auto last = members_.end();
    // Objects are small: an insertion sort (stable, so that the last of equal names is last).
    if (last - first <= 32) {
        for (auto i = first + 1; i < last; ++i) {
            if (!Before(*i, *(i - 1))) continue;
            const Pending moving = *i;
            auto j = i;
            for (; j != first && Before(moving, *(j - 1)); --j) *j = *(j - 1);
            *j = moving;
        }
    } else {
        std::stable_sort(first, last, Before);
    }
    const size_t at = tree_.members.size();
    for (auto i = first; i != last; ++i) {
        if (i + 1 != last && (i + 1)->prefix == i->prefix && (i + 1)->key == i->key) continue;  // the last one wins
        tree_.members.push_back({std::string(i->key), i->value});
    }
    members_.erase(first, last);
    --depth_;
    Place(Indexed(Kind::Object, at, tree_.members.size() - at), true);
}

// The string at p_ (its opening quote). Unless it had escapes (escaped_), the view is of the
// text itself; else it lasts until the next string is read.
std::string_view Parser::ReadString() {
    const char* start = p_ + 1;
    const char* q = start;
    while (end_ - q >= 8 && Plain8(q)) q += 8;
    while (q != end_ && kPlain[static_cast<unsigned char>(*q)]) ++q;
    escaped_ = q == end_ || *q != '"';
    if (!escaped_) {
        p_ = q + 1;
        return {start, static_cast<size_t>(q - start)};
    }
    p_ = q;
    ReadEscaped(start);
    return decoded_;
}

// The rest of a string that has escapes or characters beyond ASCII, into decoded_.
void Parser::ReadEscaped(const char* start) {
    decoded_.assign(start, p_);
    for (;;) {
        const char* run = p_;
        while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
        decoded_.append(run, p_);
        if (p_ == end_) Expected("'\"' to end the string");
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return;
        }
        if (c == '\\')
            ReadEscape();
        else if (c < 0x20)
            Refuse("a control character in a string (it must be escaped)");
        else
            ReadUtf8();
    }
}

void Parser::ReadEscape() {
    const auto hex4 = [this]() {
        if (end_ - p_ < 4) Expected("four hexadecimal digits after '\\u'");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_;
            unsigned d = 0;
            if (IsDigit(c))
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                Expected("four hexadecimal digits after '\\u'");
            v = v * 16 + d;
            ++p_;
        }
        return v;
    };
    ++p_;  // the backslash
    if (p_ == end_) Expected("an escape after '\\'");
    const char c = *p_++;
    switch (c) {
        case '"': decoded_ += '"'; return;
        case '\\': decoded_ += '\\'; return;
        case '/': decoded_ += '/'; return;
        case 'b': decoded_ += '\b'; return;
        case 'f': decoded_ += '\f'; return;
        case 'n': decoded_ += '\n'; return;
        case 'r': decoded_ += '\r'; return;
        case 't': decoded_ += '\t'; return;
        case 'u': break;
        default: --p_; Expected("one of \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u after '\\'");
    }
    unsigned code = hex4();
    if (code >= 0xDC00 && code <= 0xDFFF) Refuse("a low surrogate \\u escape with no high one before it");
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Expected("a low surrogate \\u escape after a high one");
        p_ += 2;
        const unsigned low = hex4();
        if (low < 0xDC00 || low > 0xDFFF) Refuse("a high surrogate \\u escape followed by no low one");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
        decoded_ += static_cast<char>(code);
    } else if (code < 0x800) {
        decoded_ += static_cast<char>(0xC0 | (code >> 6));
        decoded_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        decoded_ += static_cast<char>(0xE0 | (code >> 12));
        decoded_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        decoded_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        decoded_ += static_cast<char>(0xF0 | (code >> 18));
        decoded_ += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        decoded_ += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        decoded_ += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One character of two to four bytes, well formed: no overlong forms, no surrogates, nothing
// past U+10FFFF.
void Parser::ReadUtf8() {
    const auto byte = [this](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const unsigned char c = byte(0);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        Refuse("a byte that starts no UTF-8 character");
    }
    if (end_ - p_ < length || byte(1) < low || byte(1) > high) Refuse("a UTF-8 character cut short or ill formed");
    for (int i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) Refuse("a UTF-8 character cut short or ill formed");
    decoded_.append(p_, static_cast<size_t>(length));
    p_ += length;
}

// A number at p_: whole ones as whole numbers (signed when below 0) while they fit, the rest as
// doubles.
Node Parser::ReadNumber() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !IsDigit(*p_)) Expected("a digit");
    const char* digits = p_;
    if (*p_ == '0')
        ++p_;
    else
        while (p_ != end_ && IsDigit(*p_)) ++p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
        whole = false;
        ++p_;
        if (p_ == end_ || !IsDigit(*p_)) Expected("a digit after '.'");
        while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        whole = false;
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !IsDigit(*p_)) Expected("a digit in the exponent");
        while (p_ != end_ && IsDigit(*p_)) ++p_;
    }
    if (whole) {
        unsigned long long v = 0;
        bool fits = true;
        for (const char* d = digits; d != p_ && fits; ++d)
            fits = !__builtin_mul_overflow(v, 10ull, &v) &&
                   !__builtin_add_overflow(v, static_cast<unsigned long long>(*d - '0'), &v);
        if (fits && !negative) {
            Node n = Scalar(Kind::Unsigned);
            n.whole = v;
            return n;
        }
        if (fits && v <= 9223372036854775808ull) {
            Node n = Scalar(Kind::Integer);
            n.integer = v == 9223372036854775808ull ? INT64_MIN : -static_cast<long long>(v);
            return n;
        }
    }
    const double value = ReadDouble(start, p_);
    if (!std::isfinite(value))
        Fail("number out of range at line " + std::to_string(LineAt(p_)) + ": " + std::string(start, p_));
    Node n = Scalar(Kind::Float);
    n.number = value;
    return n;
}

// The nearest double to the number in [from, to), infinite beyond a double's range.
double Parser::ReadDouble(const char* from, const char* to) const {
#if defined(__cpp_lib_to_chars)
    double value = 0;
    const auto [end, error] = std::from_chars(from, to, value);
    if (error == std::errc{} && end == to) return value;
        // Out of range: strtod tells overflow (infinite) from underflow (zero or subnormal).
#endif
    // strtod reads the locale's decimal point.
    std::string copy(from, to);
    if (const char point = *std::localeconv()->decimal_point; point != '.')
        std::replace(copy.begin(), copy.end(), '.', point);
    return std::strtod(copy.c_str(), nullptr);
}

void Parser::ReadLiteral(const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
        Expected(*word == 't' ? "true" : *word == 'f' ? "false" : "null");
    p_ += n;
}

void Parser::Fail(const std::string& message) const {
    std::string object, field;
    for (size_t i = 0; i < depth_; ++i) {
        const Frame& f = frames_[i];
        if (!f.name.empty()) {
            object += (object.empty() ? "" : "/") + f.name;
            field.clear();
        }
        if (i + 1 < depth_ && ComponentAt(i + 1)) continue;  // "components" gives way to the type
        if (ComponentAt(i)) {
            field += (field.empty() ? "" : ".") + frames_[i + 1].type;
        } else if (f.array) {
            const bool inner = i + 1 == depth_;
            field += detail::IndexField(inner ? f.count : f.count - 1);
        } else if (!f.key.empty()) {
            if (!field.empty()) field += '.';
            field += f.key;
        }
    }
    throw ContentError(label_, object, field, message);
}

void Parser::Expected(const char* what) const {
    std::string got;
    if (p_ == end_) {
        got = "the end of the text";
    } else if (*p_ > 0x20 && *p_ < 0x7F) {
        got = std::string("'") + *p_ + "'";
    } else {
        static const char kHex[] = "0123456789abcdef";
        const auto b = static_cast<unsigned char>(*p_);
        got = std::string("byte 0x") + kHex[b >> 4] + kHex[b & 15];
    }
    Refuse((std::string("expected ") + what + ", got " + got).c_str());
}

void Parser::Refuse(const char* what) const {
    const char* lineStart = p_;
    while (lineStart != text_.data() && lineStart[-1] != '\n') --lineStart;
    Fail("does not parse: line " + std::to_string(LineAt(p_)) + ", column " + std::to_string(p_ - lineStart + 1) +
         ": " + what);
}

// Containers and strings were placed by index while the arrays grew; now that they are done,
// they point.
void Point(Tree& tree, Node& n) {
    switch (n.kind) {
        case Kind::String: n.string = &tree.strings[n.at]; break;
        case Kind::Array: n.elements = tree.elements.data() + n.at; break;
        case Kind::Object: n.members = tree.members.data() + n.at; break;
        default: break;
    }
}

}  // namespace

ContentDocument ContentDocument::Parse(const std::string& label, std::string_view text) {
    ContentDocument doc;
    Tree& tree = *doc.tree_;
    Parser(label, text, tree).Run();
    Point(tree, tree.root);
    for (Node& n : tree.elements) Point(tree, n);
    for (Member& m : tree.members) Point(tree, m.value);
    return doc;
}

ContentDocument::ContentDocument() : tree_(std::make_unique<Tree>()) {}
ContentDocument::ContentDocument(ContentDocument&&) noexcept = default;
ContentDocument& ContentDocument::operator=(ContentDocument&&) noexcept = default;
ContentDocument::~ContentDocument() = default;

ContentValue ContentDocument::root() const { return tree_ ? ContentValue::Of(&tree_->root) : ContentValue(); }

}  // namespace platform
