// ContentValue over the JSON library's values: a view is a pointer to one of them.
#include "platform/content/ContentValue.h"

#include <nlohmann/json.hpp>
#include <type_traits>

namespace platform {

namespace {

using Json = nlohmann::json;
using Iterator = Json::object_t::const_iterator;
static_assert(sizeof(Iterator) <= sizeof(void*) && std::is_trivially_copyable_v<Iterator>,
              "a member iterator is kept in ContentValue::MemberIterator's bytes");

const Json& J(const void* node) { return *static_cast<const Json*>(node); }

Iterator At(const unsigned char* bytes) {
    Iterator it;
    std::memcpy(static_cast<void*>(&it), bytes, sizeof it);
    return it;
}

void Keep(unsigned char* bytes, Iterator it) { std::memcpy(bytes, static_cast<const void*>(&it), sizeof it); }

}  // namespace

ContentValue ContentValue::Of(const void* node) {
    ContentValue v;
    if (!node) return v;
    v.node_ = node;
    switch (J(node).type()) {
        case Json::value_t::null: v.kind_ = Kind::Null; break;
        case Json::value_t::boolean: v.kind_ = Kind::Bool; break;
        case Json::value_t::number_integer: v.kind_ = Kind::Integer; break;
        case Json::value_t::number_unsigned: v.kind_ = Kind::Unsigned; break;
        case Json::value_t::number_float: v.kind_ = Kind::Float; break;
        case Json::value_t::string: v.kind_ = Kind::String; break;
        case Json::value_t::array: v.kind_ = Kind::Array; break;
        case Json::value_t::object: v.kind_ = Kind::Object; break;
        default: v.kind_ = Kind::Null; break;  // the parser keeps no binary values or discarded ones
    }
    return v;
}

bool ContentValue::Bool() const { return J(node_).get<bool>(); }
double ContentValue::Number() const { return J(node_).get<double>(); }
long long ContentValue::Integer() const { return J(node_).get<long long>(); }
unsigned long long ContentValue::Unsigned() const { return J(node_).get<unsigned long long>(); }
const std::string& ContentValue::String() const { return J(node_).get_ref<const std::string&>(); }

size_t ContentValue::size() const { return IsArray() || IsObject() ? J(node_).size() : 0; }

ContentValue ContentValue::operator[](size_t i) const { return Of(&J(node_)[i]); }

ContentValue ContentValue::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    const Json::object_t& members = J(node_).get_ref<const Json::object_t&>();
    const auto it = members.find(key);
    return it == members.end() ? ContentValue() : Of(&it->second);
}

std::string ContentValue::Text() const { return node_ ? J(node_).dump() : std::string(); }

std::string ContentValue::NumberText(double number) { return Json(number).dump(); }

const std::string& ContentValue::MemberIterator::key() const { return At(at_)->first; }
ContentValue ContentValue::MemberIterator::value() const { return Of(&At(at_)->second); }
ContentValue::MemberIterator& ContentValue::MemberIterator::operator++() {
    Keep(at_, std::next(At(at_)));
    return *this;
}

ContentValue::MemberIterator ContentValue::begin() const {
    MemberIterator it;
    if (IsObject()) Keep(it.at_, J(node_).get_ref<const Json::object_t&>().begin());
    return it;
}

ContentValue::MemberIterator ContentValue::end() const {
    MemberIterator it;
    if (IsObject()) Keep(it.at_, J(node_).get_ref<const Json::object_t&>().end());
    return it;
}

}  // namespace platform
