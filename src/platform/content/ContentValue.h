#pragma once
// One value of a parsed content file, as the readers see it: a view as cheap to copy as a
// pointer into a ContentDocument, which must outlive it. Looking up a member an object lacks (or
// a member of what is no object) gives an absent value, which is of no kind at all.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

class ContentValue {
public:
    enum class Kind : unsigned char { Absent, Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    ContentValue() = default;

    Kind kind() const { return kind_; }
    bool Exists() const { return kind_ != Kind::Absent; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    // A whole number, signed or not (a number written with a point or an exponent is none).
    bool IsInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    // A whole number from 0 up, as the parser keeps it.
    bool IsUnsigned() const { return kind_ == Kind::Unsigned; }
    bool IsNumber() const { return IsInteger() || kind_ == Kind::Float; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // Each of these expects its kind (ask first): a number of another kind is converted.
    bool Bool() const;
    double Number() const;
    long long Integer() const;
    unsigned long long Unsigned() const;
    const std::string& String() const;

    // Elements of an array, members of an object; 0 for anything else.
    size_t size() const;
    bool empty() const { return size() == 0; }
    // The array's element `i` (below size()).
    ContentValue operator[](size_t i) const;
    // The object's member `key`, absent when there is none.
    ContentValue operator[](std::string_view key) const;
    bool Has(std::string_view key) const { return (*this)[key].Exists(); }

    // The value written out as compact JSON: for messages ("got 1e+39") and as a key of equal
    // values.
    std::string Text() const;
    // A number as Text() writes it.
    static std::string NumberText(double number);

    // The members of an object, in the order of their names.
    class MemberIterator {
    public:
        const std::string& key() const;
        ContentValue value() const;
        MemberIterator& operator++();
        bool operator==(const MemberIterator& other) const { return std::memcmp(at_, other.at_, sizeof at_) == 0; }
        bool operator!=(const MemberIterator& other) const { return !(*this == other); }

    private:
        friend class ContentValue;
        alignas(void*) unsigned char at_[sizeof(void*)]{};  // the document's own iterator
    };
    // An object's first member and its end; for anything else the two meet.
    MemberIterator begin() const;
    MemberIterator end() const;

private:
    friend class ContentDocument;
    static ContentValue Of(const void* node);
    const void* node_ = nullptr;
    Kind kind_ = Kind::Absent;
};

}  // namespace platform
